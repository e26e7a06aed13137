// The text builders of the introduction and the general rules /1 and /2 over a new data set
// and a few answer combinations; golden texts under golden/.
#include <gtest/gtest.h>

#include "chapters/builders.h"
#include "chapters/text_helpers.h"
#include "fixture.h"

namespace chapters_test {
namespace {

using chapters::nybev;
using chapters::nyszab1;
using chapters::nyszab2;

class NewDataSet : public data_set {};

TEST_F(NewDataSet, IntroductionGolden) { expect_golden("intro_new.txt", built(nybev)); }
TEST_F(NewDataSet, GeneralRules1Golden) { expect_golden("rules1_new.txt", built(nyszab1)); }
TEST_F(NewDataSet, GeneralRules2Golden) { expect_golden("rules2_new.txt", built(nyszab2)); }

}  // namespace
}  // namespace chapters_test

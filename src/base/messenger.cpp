/*
 * Provides one shared messenger that swallows messages and declines questions, so callers need no
 * null check when there is nobody to tell.
 */
#include "base/messenger.h"

namespace base {

namespace {

class silent final : public messenger {
 public:
  void uzen1(const std::string&) override {}
  void uzen12(const std::string&, const std::string&) override {}
  void uzen13(const std::string&, const std::string&, const std::string&) override {}
  bool uzen22i(const std::string&, const std::string&) override { return false; }
  bool uzen22h(const std::string&, const std::string&) override { return false; }
  bool uzen23h(const std::string&, const std::string&, const std::string&) override { return false; }
  bool uzen3(const std::string&) override { return false; }
  void warning(const std::string&) override {}
};

}  // namespace

messenger& nobody() {
  // Made on the first call and kept until the program ends; it holds no state, so all callers can
  // share it.
  static silent none;
  return none;
}

}  // namespace base

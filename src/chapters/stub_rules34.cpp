// Placeholder builders of the later chapters until they land: they write nothing.
#include "chapters/builders.h"

namespace chapters {
void nyfb(xbase::session&, const builder_context&, bool) {}
void nyszab3(xbase::session&, const builder_context&, bool) {}
void nyszab4(xbase::session&, const builder_context&, bool) {}
}  // namespace chapters

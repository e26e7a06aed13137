/*
 * Puts error kinds and statuses into words, a failure as its kind, a colon and the message.
 */
#include "xbase/status.h"

namespace xbase {

const char* to_string(error_kind kind) {
  switch (kind) {
    case error_kind::none:
      return "ok";
    case error_kind::busy:
      return "busy";
    case error_kind::locked:
      return "locked";
    case error_kind::missing:
      return "missing";
    case error_kind::damaged:
      return "damaged";
    case error_kind::invalid:
      return "invalid";
    case error_kind::io:
      return "io";
  }
  // Reached only by a value outside the enum; without a default label, compilers can warn about a
  // missing kind.
  return "unknown";
}

std::string status::to_string() const {
  if (is_ok()) return "ok";
  return std::string(xbase::to_string(kind_)) + ": " + message_;
}

}  // namespace xbase

/*
 * Passes a web address to the context's own shell or, without one, to the desktop's; empty
 * addresses are dropped.
 */
#include "maintenance_forms/context.h"

namespace maintenance_forms {

void services_context::open(const std::string& address) const {
  if (address.empty()) return;
  // Static, so one desktop shell serves every context.
  static platform::desktop_shell desktop;
  platform::shell& s = shell != nullptr ? *shell : desktop;
  (void)s.open(QString::fromStdString(address));
}

}  // namespace maintenance_forms

#include "maintenance_forms/context.h"

#include <QDesktopServices>
#include <QUrl>

namespace maintenance_forms {

void services_context::open(const std::string& address) const {
  if (address.empty()) return;
  if (open_link) {
    open_link(address);
    return;
  }
  QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

}  // namespace maintenance_forms

#include "ui/shell.h"

#include <QFile>

// Resources of a static library are registered by hand; this must sit outside any namespace.
static void init_ui_resources() { Q_INIT_RESOURCE(icons); }

namespace ui {

QIcon picture(const QString& name) {
  static const bool registered = [] {
    init_ui_resources();
    return true;
  }();
  (void)registered;
  const QString path = QStringLiteral(":/icons/%1.svg").arg(name);
  if (!QFile::exists(path)) return {};
  return QIcon(path);
}

}  // namespace ui

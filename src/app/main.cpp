// Dalvesto: the program starts in its program folder (the current folder), makes sure the
// settings table and the client register are there, and runs its one event loop.

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QStyleFactory>
#include <filesystem>
#include <memory>

#include "app/cegvalt.h"
#include "app/composition.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "app/menu.h"
#include "app/program.h"
#include "app/services_wiring.h"
#include "app/startup.h"
#include "base/versions.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(base::program_title));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  // Dates, decimal comma and thousands point of the program's environment.
  QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
  // The printer, file and folder dialogs speak Hungarian too.
  (void)app::load_qt_translations();
  QFont font(QStringLiteral("Liberation Sans"), 9);
  font.setStyleHint(QFont::SansSerif);
  QApplication::setFont(font);

  app::reset_main_session(std::filesystem::current_path());
  const std::unique_ptr<app::main_window> window = app::program_window(app::program_forms());
  if (app::foprog_start(app::main_session(), std::filesystem::current_path(), *window, app::messages(),
                        app::program_services()) == app::startup_result::stop)
    return 0;

  // The entry screen; when it cannot open, the program ends.
  if (!app::open_cegvalt(app::program_entry_context())) return 0;
  return QApplication::exec();
}

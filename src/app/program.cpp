/*
 * Keeps the process-wide set of open tables and the chain of dialogs behind free functions, ends
 * the event loop and installs the Hungarian texts of Qt's dialogs. Questions pass from the free
 * functions through messages() to an answer_messenger, which asks the real dialog and copies the
 * reply into the globals before returning it. The session, the dialogs and the record of the
 * loaded translator are function-local statics, so each comes into being at its first use.
 */
#include "app/program.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <memory>

#include "app/composition.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "ui/dialogs.h"

namespace app {

namespace {

// Returns a reference to the owning pointer itself, so that main_session() can fill it and
// reset_main_session() can replace what it holds.
std::unique_ptr<xbase::session>& session_holder() {
  static std::unique_ptr<xbase::session> s;
  return s;
}

}  // namespace

xbase::session& main_session() {
  auto& s = session_holder();
  // The process's folder is read only when the holder is empty; after reset_main_session() the
  // folder given there stands.
  if (!s) s = std::make_unique<xbase::session>(std::filesystem::current_path());
  return *s;
}

void reset_main_session(const std::filesystem::path& current_folder) {
  auto& s = session_holder();
  // The old session is destroyed before the new one is built, so the two never exist together.
  // References obtained earlier from main_session() dangle from here on.
  s.reset();
  s = std::make_unique<xbase::session>(current_folder);
}

bool answer_messenger::uzen22i(const std::string& a, const std::string& b) {
  // The value of the assignment is returned, so caller and global get the same answer. The next
  // question overwrites it.
  return g().pvissza = inner_.uzen22i(a, b);
}
bool answer_messenger::uzen22h(const std::string& a, const std::string& b) {
  return g().pvissza = inner_.uzen22h(a, b);
}
bool answer_messenger::uzen23h(const std::string& a, const std::string& b, const std::string& c) {
  return g().pvissza = inner_.uzen23h(a, b, c);
}
// Goes to vissza, so an answer still waiting in pvissza survives this dialog.
bool answer_messenger::uzen3(const std::string& a) { return g().vissza = inner_.uzen3(a); }

ui::messenger& messages() {
  // Must be declared before the wrapper, which keeps a reference to it; statics are destroyed in
  // reverse order.
  static ui::dialog_messenger dialogs(program_shell());
  static answer_messenger m(dialogs);
  return m;
}

void uzen1(const std::string& a) { messages().uzen1(a); }
void uzen12(const std::string& a, const std::string& b) { messages().uzen12(a, b); }
void uzen13(const std::string& a, const std::string& b, const std::string& c) { messages().uzen13(a, b, c); }
bool uzen22i(const std::string& a, const std::string& b) { return messages().uzen22i(a, b); }
bool uzen22h(const std::string& a, const std::string& b) { return messages().uzen22h(a, b); }
bool uzen23h(const std::string& a, const std::string& b, const std::string& c) {
  return messages().uzen23h(a, b, c);
}
bool uzen3(const std::string& a) { return messages().uzen3(a); }

bool nyithiba(const std::function<xbase::status()>& open) { return ui::nyithiba(open, messages()); }

void quit_program() {
  // Queued, so that the handler that asked for the end finishes first.
  QTimer::singleShot(0, qApp, [] {
    // Comes before quit() because Qt 6 first asks the windows to close, and a refusal cancels the
    // quit.
    if (main_window* w = main_window::instance()) w->allow_close();
    QCoreApplication::quit();
  });
}

namespace {

// The standard dialogs' texts that Qt's Hungarian file leaves in English: the printer dialog's
// double-sided options, its page-list choice with its hint and the advanced page of its
// properties, and the kind of a folder or drive in the file dialogs' lists.
class standard_dialog_texts final : public QTranslator {
 public:
  using QTranslator::QTranslator;

  // With no file loaded the base class would answer true, and installTranslator() would then send
  // no LanguageChange event.
  bool isEmpty() const override { return false; }

  QString translate(const char* context, const char* source, const char* disambiguation,
                    int n) const override {
    (void)disambiguation;
    (void)n;
    struct text {
      const char* context;
      const char* source;
      const char* hungarian;
    };
    static const text texts[] = {
        {"QPrintSettingsOutput", "Double Sided Printing", "Kétoldalas nyomtatás"},
        {"QPrintSettingsOutput", "Off", "Ki"},
        {"QPrintSettingsOutput", "Long side binding", "Kötés a hosszú oldalon"},
        {"QPrintSettingsOutput", "Short side binding", "Kötés a rövid oldalon"},
        {"QPrintSettingsOutput", "Pages", "Oldalak"},
        {"QPrintSettingsOutput",
         "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a "
         "hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
         "Adja meg az oldalakat vagy tartományokat vesszővel elválasztva. A tartomány két, kötőjellel "
         "elválasztott szám. Pl.: 3,5-7,9 a 3., 5., 6., 7. és 9. oldalt nyomtatja."},
        {"QPrintPropertiesWidget", "Advanced", "Speciális"},
        {"QAbstractFileIconProvider", "Folder", "Mappa"},
        {"QAbstractFileIconProvider", "Drive", "Meghajtó"},
        {"QAbstractFileIconProvider", "Unknown", "Ismeretlen"},
    };
    if (context == nullptr || source == nullptr) return {};
    for (const text& t : texts)
      if (qstrcmp(context, t.context) == 0 && qstrcmp(source, t.source) == 0)
        return QString::fromUtf8(t.hungarian);
    // A null string makes Qt ask the next translator. "Off" in QPrintSettingsOutput gives "Ki",
    // but "Off" in another context falls through here.
    return {};
  }
};

}  // namespace

bool load_qt_translations() {
  // Goes with the application that owns it.
  static QPointer<QTranslator> loaded;
  // The pointer clears itself when the application deletes the translator, so a later application
  // loads afresh. It also stays null after a failure, and the next call tries again.
  if (!loaded.isNull()) return true;
  auto* t = new QTranslator(QCoreApplication::instance());
  if (!t->load(QLocale(QLocale::Hungarian, QLocale::Hungary), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(t)) {
    delete t;
    return false;
  }
  loaded = t;
  // It answers only for texts that the file above leaves in English.
  QCoreApplication::installTranslator(new standard_dialog_texts(QCoreApplication::instance()));
  return true;
}

}  // namespace app

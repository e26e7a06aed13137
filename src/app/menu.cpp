#include "app/menu.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QTextEdit>
#include <QTimer>
#include <vector>

#include "app/backup_menu.h"
#include "app/cegvalt.h"
#include "app/chapter_hooks.h"
#include "app/find_replace.h"
#include "app/globals.h"
#include "app/indexel.h"
#include "app/main_window.h"
#include "app/meret.h"
#include "app/output_wiring.h"
#include "app/program.h"
#include "app/services_wiring.h"
#include "app/takeover_menu.h"
#include "store/entry.h"
#include "store/folders.h"
#include "store/messages.h"
#include "store_forms/register_forms.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace app {

namespace {

// What the menu keeps of the bar it built last: the pads, the bars that depend on a form
// being there, and the chapter bars with their marks.
struct menu_state {
  QPointer<QMenuBar> bar;
  std::vector<QPointer<QAction>> locked_pads;                             // every pad but "Szerkesztés"
  std::vector<std::pair<QPointer<QAction>, std::function<bool()>>> bars;  // bar, "its form is there"
  std::array<QPointer<QAction>, 6> chapter_bars;
  std::array<bool, 6> marks{};
};

menu_state& state() {
  static menu_state s;
  return s;
}

bool locked() { return g().menutilt; }

// ---- the edit pad: the commands act on the control that has the focus ----

// The text control behind the focus: a line edit (also inside a spinner) or a memo editor.
QWidget* focused_text_control() {
  QWidget* w = QApplication::focusWidget();
  if (w == nullptr) return nullptr;
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return spin->findChild<QLineEdit*>();
  if (qobject_cast<QLineEdit*>(w) != nullptr || find_replace::is_memo_editor(w)) return w;
  return nullptr;
}

void edit_focused(const char* slot) {
  if (QWidget* w = focused_text_control()) QMetaObject::invokeMethod(w, slot);
}

void clear_focused() {
  QWidget* w = focused_text_control();
  if (auto* line = qobject_cast<QLineEdit*>(w)) {
    if (line->hasSelectedText() && !line->isReadOnly()) line->del();
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    if (!plain->isReadOnly()) plain->textCursor().removeSelectedText();
  } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
    if (!text->isReadOnly()) text->textCursor().removeSelectedText();
  }
}

// ---- the annex popup: the numbers line up ----

// The prompts of annexes 1 to 9 begin with a blank so that their numbers stand under those
// of 10 to 16; in a proportional font a blank is narrower than a digit, so those items draw
// their text further right by the difference.
class annex_style final : public QProxyStyle {
 public:
  annex_style() : QProxyStyle() {}

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_MenuItem) {
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        const int shift = one_digit_shift(*item);
        if (shift > 0) {
          QStyleOptionMenuItem moved(*item);
          // The text starts after the check column, which is as wide as the widest icon.
          const int check_column =
              std::max<int>(int(item->rect.height() * 0.79), std::max(item->maxIconWidth, 21));
          moved.maxIconWidth = check_column + shift;
          QProxyStyle::drawControl(element, &moved, painter, widget);
          return;
        }
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_MenuItem)
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option))
        s.rwidth() += one_digit_shift(*item);
    return s;
  }

 private:
  static int one_digit_shift(const QStyleOptionMenuItem& item) {
    const QString& t = item.text;
    if (t.size() < 2 || t[0] != QLatin1Char(' ') || !t[1].isDigit()) return 0;
    const QFontMetrics fm(item.font);
    return std::max(0, fm.horizontalAdvance(QLatin1Char('0')) - fm.horizontalAdvance(QLatin1Char(' ')));
  }
};

QStyle* annex_menu_style() {
  static QPointer<annex_style> s;
  if (s.isNull()) s = new annex_style;  // owned by qApp through QProxyStyle's parent
  if (s->parent() == nullptr) s->setParent(qApp);
  return s.data();
}

const char* const annex_prompts[16] = {
    " 1.sz. Megbízás (minta) pénztárosi teendők ellátására",
    " 2.sz Megbízás (minta) pénztáros helyettesi teendők ellátására",
    " 3.sz Megbízás (minta) pénztár ellenőri tevékenység ellátására",
    " 4.sz.Pénztáros felelősségvállalási nyilatkozata",
    " 5.sz Pénztáros munkaköri leírása. (minta)",
    " 6.sz Utalványozásra jogosultak nyilvántartása",
    " 7.sz Pénztároló kulcsának kezelési nyilvántartása",
    " 8.sz Jegyzőkönyv a házipénztár átadás-átvételről",
    " 9.sz Jegyzőkönyv a hamis (hamisnak tűnő) bankjegy vagy érme visszatartásáról",
    "10.sz Elismervény hamis (hamisnak tűnő) érme vagy bankjegy átvételéről",
    "11.sz Minta az elszámolási előlegek nyilvántartására",
    "12.sz Kimutatás a házipénztárban elhelyezett letétekről",
    "13.sz Kimutatás a házipénztárban elhelyezett értékpapírokról",
    "14.sz Pénztár ellenőri jegyzőkönyv (minta)",
    "15.sz Nyilvántartás a pénztári ellenőrzésekről",
    "16.sz. Átvételi elismervény elszámolási előlegről",
};

const char* const chapter_prompts[6] = {
    "Bevezetés",
    "Pénzkezelési szabályzat  /  1",
    "Pénzkezelési szabályzat  /  2",
    "Pénzkezelési szabályzat  /  3",
    "Pénzkezelési szabályzat  /  4",
    "Bankszámlák készpénzforgalma",
};

// ---- the steps around the forms ----

// A close that lost buffered writes is said in the program's dialog.
void said_if_lost(const xbase::status& st) {
  if (!st) uzen12(store::write_failed_line, st.message());
}

void close_all() { said_if_lost(main_session().close_all(false)); }

// After a backup or restore: the client-year folder is current again and its database open,
// shared; when it cannot be opened the program ends.
void reopen_database(const menu_context& forms) {
  xbase::session& s = main_session();
  said_if_lost(s.close_all(false));
  s.set_current_folder(g().pkonyv);
  const std::string dbc = (g().pkonyv / "penzab.dbc").string();
  if (!nyithiba([&] { return s.open_database(dbc, xbase::share_mode::shared); })) end_program(forms);
}

// Refreshes the lock's look whenever the pointer or a key may be about to use the menu.
class lock_watch final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseMove:
      case QEvent::Enter:
      case QEvent::HoverEnter:
        if (watched == state().bar.data()) refresh_menu_lock();
        break;
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress: {
        const auto* k = static_cast<QKeyEvent*>(event);
        if ((k->modifiers() & Qt::AltModifier) || k->key() == Qt::Key_Alt || k->key() == Qt::Key_F10)
          refresh_menu_lock();
        break;
      }
      default:
        break;
    }
    return false;
  }
};

lock_watch* watcher() {
  static QPointer<lock_watch> w;
  if (w.isNull()) w = new lock_watch(qApp);
  return w.data();
}

// Runs a bar's action only when the menu is not locked; the lock is shown afresh afterwards.
template <typename F>
auto guarded(F action) {
  return [action]() {
    if (locked()) {
      refresh_menu_lock();
      return;
    }
    action();
    // The form may have set or cleared the lock; show it once the action has returned.
    QTimer::singleShot(0, qApp, [] { refresh_menu_lock(); });
  };
}

// A pad's popup: a locked pad's popup does not stay open while the menu is locked.
QMenu* add_pad(QMenuBar& bar, const char* caption, const char* name, int number, bool lockable) {
  QMenu* pad = bar.addMenu(QString::fromUtf8(caption));
  pad->setObjectName(QString::fromLatin1(name));
  pad->menuAction()->setObjectName(QStringLiteral("pad_%1").arg(number));
  if (lockable) {
    state().locked_pads.emplace_back(pad->menuAction());
    QObject::connect(pad, &QMenu::aboutToShow, pad, [pad] {
      if (locked()) {
        refresh_menu_lock();
        QTimer::singleShot(0, pad, [pad] { pad->close(); });
      }
    });
  }
  return pad;
}

// A bar of a popup; `number` counts the separators before it, as the bars are numbered.
QAction* add_bar(QMenu* pad, const QString& prompt, int number, std::function<bool()> available,
                 std::function<void()> action) {
  QAction* a = pad->addAction(prompt);
  a->setObjectName(QStringLiteral("%1_%2").arg(pad->objectName()).arg(number));
  QObject::connect(a, &QAction::triggered, pad, guarded(std::move(action)));
  a->setEnabled(available());
  state().bars.emplace_back(a, std::move(available));
  return a;
}

void apply_marks() {
  menu_state& st = state();
  for (std::size_t i = 0; i < st.chapter_bars.size(); ++i)
    if (QAction* a = st.chapter_bars[i]) {
      // Only a marked bar is checkable, so an unmarked one shows no empty box.
      a->setCheckable(st.marks[i]);
      a->setChecked(st.marks[i]);
    }
}

}  // namespace

void set_chapter_marks(const std::array<bool, 6>& marks) {
  state().marks = marks;
  apply_marks();
}

void set_chapter_mark(int bar, bool done) {
  if (bar < 1 || bar > 6) return;
  state().marks[static_cast<std::size_t>(bar - 1)] = done;
  apply_marks();
}

std::array<bool, 6> chapter_marks_shown() { return state().marks; }

void unlock_menu() {
  g().menutilt = false;
  refresh_menu_lock();
}

void lock_menu() {
  g().menutilt = true;
  refresh_menu_lock();
}

void set_menu_locked(bool locked) { locked ? lock_menu() : unlock_menu(); }

void refresh_menu_lock() {
  menu_state& st = state();
  const bool open = !locked();
  for (const auto& pad : st.locked_pads)
    if (pad) pad->setEnabled(open);
  for (const auto& [bar, available] : st.bars)
    if (bar) bar->setEnabled(available());
}

void allbe() { said_if_lost(main_session().close_all(true)); }

bool cegnyit() {
  xbase::session& s = main_session();
  if (!s.used("ceg")) {
    nyithiba([&]() -> xbase::status {
      xbase::status st = store::open_register(s, g().pakonyv);
      if (st && s.area("ceg").order().empty())
        st = xbase::status::error(xbase::error_kind::missing, "ceg.cdx: no tag vkod");
      if (!st && s.used("ceg")) (void)s.close("ceg");
      return st;
    });
  }
  g().pvissza = false;
  if (!s.used("ceg")) return false;
  (void)s.select("ceg");
  xbase::table& ceg = s.area("ceg");
  if (!ceg.set_order("vkod")) return false;
  // An exact search: a client deleted or renumbered meanwhile must not be taken for the next one.
  auto found = ceg.seek(xbase::value(g().pvkod));
  if (!found.is_ok() || !*found || ceg.eof()) {
    (void)ceg.go_bottom();
    if (!ceg.eof()) (void)ceg.skip();  // stands on no client
    uzen12("Ilyen kódú ügyfél nincs!", "");
    return false;
  }
  g().pvissza = true;
  return true;
}

void menuall() { set_chapter_marks(store::chapter_marks(main_session(), g().pkonyv)); }

std::string backup_question(const std::string& code, int year) {
  std::string y = std::to_string(year);
  if (y.size() < 4) y.insert(0, 4 - y.size(), ' ');
  return code + " kódú ügyfél " + y + " évi adatainak mentése?";
}

void end_program(const menu_context& forms) {
  if (forms.end_program)
    forms.end_program();
  else
    quit_program();
}

void kilepes(const menu_context& forms) {
  xbase::session& s = main_session();
  const auto folder = g().pkonyv;
  // The entry counter down by one under the record lock; silent when it cannot be had.
  store::lower_entry_counter(s, folder);
  // Every database and table closed.
  said_if_lost(s.close_all(false));
  // Only when nobody else is inside may the data be backed up.
  if (store::nobody_else_inside(s, folder)) {
    const bool backup = uzen22i(backup_question(g().pvkod, g().pev), "");
    said_if_lost(s.close_all(false));
    if (backup && forms.ment) forms.ment('A');
  }
  // The end.
  end_program(forms);
}

void menu(main_window& window, QMenuBar& bar, std::shared_ptr<menu_context> forms) {
  (void)window;
  menu_state& st = state();
  st.bar = &bar;
  st.locked_pads.clear();
  st.bars.clear();
  st.chapter_bars = {};
  st.marks = {};  // a new bar carries no marks
  bar.installEventFilter(watcher());
  const menu_context& h = *forms;
  // The bar's test reads the opener as it is then; the copy of `forms` keeps it alive.
  auto has = [&forms](const auto& hook) { return [keep = forms, &hook] { return static_cast<bool>(hook); }; };

  // 1 "Ugyfelek"
  QMenu* ugyfelek = add_pad(bar, "&Ugyfelek", "ugyfelek", 1, true);
  add_bar(ugyfelek, QStringLiteral("Átlépés másik ügyfélre"), 1, has(h.cegvalt),
          [forms] { forms->cegvalt(); });
  add_bar(ugyfelek, QStringLiteral("Ügyfél adatainak módosítása"), 2, has(h.cegkarb), [forms] {
    allbe();
    if (!cegnyit()) return;
    forms->cegkarb();
    g().menutilt = false;
  });

  // 2 "Előkészítés"
  QMenu* elokeszites = add_pad(bar, "&Előkészítés", "elokeszites", 2, true);
  add_bar(elokeszites, QStringLiteral("Kérdések a szabályzat elkészítéséhez"), 1, has(h.kerdesek), [forms] {
    allbe();
    forms->kerdesek();
  });
  elokeszites->addSeparator();
  add_bar(elokeszites, QStringLiteral("Nyitás"), 3, has(h.nyito), [forms] {
    allbe();
    forms->nyito();
  });
  elokeszites->addSeparator();
  add_bar(elokeszites, QStringLiteral("Módosítások"), 5, has(h.modos), [forms] {
    allbe();
    forms->modos();
  });

  // 3 "Fejezetek": the chapter bars carry the marks.
  QMenu* fejezetek = add_pad(bar, "&Fejezetek", "fejezetek", 3, true);
  for (std::size_t i = 0; i < 6; ++i) {
    QAction* a =
        add_bar(fejezetek, QString::fromUtf8(chapter_prompts[i]), int(i) + 1, has(h.chapters[i]), [forms, i] {
          allbe();
          forms->chapters[i]();
        });
    // Choosing a bar opens its form; the mark follows the chapter, not the click.
    QObject::connect(a, &QAction::triggered, a, [i] { apply_marks(); });
    st.chapter_bars[i] = a;
  }

  // 4 "Mellékletek"
  QMenu* mellekletek = add_pad(bar, "&Mellékletek", "mellekletek", 4, true);
  mellekletek->setStyle(annex_menu_style());
  for (int n = 1; n <= 16; ++n) {
    add_bar(mellekletek, QString::fromUtf8(annex_prompts[n - 1]), n, has(h.mellekl), [forms, n] {
      allbe();
      forms->mellekl(n);
    });
  }

  // 5 "Nyomtatás"
  QMenu* nyomtatas = add_pad(bar, "&Nyomtatás", "nyomtatas", 5, true);
  add_bar(nyomtatas, QStringLiteral("Nyomtatás"), 1, has(h.nyomitt), [forms] {
    allbe();
    forms->nyomitt();
  });
  nyomtatas->addSeparator();
  add_bar(nyomtatas, QStringLiteral("Nyomtatás dokumentumként (rtf formátumban)"), 3, has(h.rtfnyom),
          [forms] {
            allbe();
            forms->rtfnyom();
          });

  // 6 "Szerkesztés": never locked.
  QMenu* szerkesztes = add_pad(bar, "&Szerkesztés", "szerkesztes", 6, false);
  auto edit = [szerkesztes](const char* text, const char* name, const QKeySequence& keys,
                            std::function<void()> act) {
    QAction* a = szerkesztes->addAction(QString::fromUtf8(text));
    a->setObjectName(QString::fromLatin1(name));
    if (!keys.isEmpty()) a->setShortcut(keys);
    QObject::connect(a, &QAction::triggered, szerkesztes, std::move(act));
    return a;
  };
  edit("&Visszavonás", "visszavonas", QKeySequence(QStringLiteral("Ctrl+Z")), [] { edit_focused("undo"); });
  edit("Visszaá&llítás", "visszaallitas", QKeySequence(QStringLiteral("Ctrl+Y")),
       [] { edit_focused("redo"); });
  szerkesztes->addSeparator();
  edit("&Kivágás", "kivagas", QKeySequence(QStringLiteral("Ctrl+X")), [] { edit_focused("cut"); });
  edit("&Másolás", "masolas", QKeySequence(QStringLiteral("Ctrl+C")), [] { edit_focused("copy"); });
  edit("&Beillesztés", "beillesztes", QKeySequence(QStringLiteral("Ctrl+V")), [] { edit_focused("paste"); });
  edit("&Törlés", "torles", QKeySequence(), [] { clear_focused(); });
  szerkesztes->addSeparator();
  edit("Mindent ki&jelöl", "mindent", QKeySequence(), [] { edit_focused("selectAll"); });
  szerkesztes->addSeparator();
  edit("K&eresés", "kereses", QKeySequence(), [] { open_find_replace(false); });
  edit("&Csere", "csere", QKeySequence(), [] { open_find_replace(true); });

  // 7 "Beállítások"
  QMenu* beallitasok = add_pad(bar, "&Beállítások", "beallitasok", 7, true);
  add_bar(beallitasok, QStringLiteral("Ablakok mérete"), 1, has(h.meret), [forms] {
    allbe();
    forms->meret();
  });

  // 8 "Karbantartás"
  QMenu* karbantartas = add_pad(bar, "&Karbantartás", "karbantartas", 8, true);
  add_bar(karbantartas, QStringLiteral("Adatok rendezése"), 1, has(h.indexel), [forms] {
    allbe();
    forms->indexel();
  });
  karbantartas->addSeparator();
  add_bar(karbantartas, QStringLiteral("Aktuális cég adatainak mentése"), 3, has(h.ment), [forms] {
    allbe();
    forms->ment('A');
    reopen_database(*forms);
  });
  add_bar(karbantartas, QStringLiteral("Teljes állomány mentése"), 4, has(h.ment), [forms] {
    allbe();
    close_all();
    forms->ment('T');
    end_program(*forms);
  });
  karbantartas->addSeparator();
  add_bar(karbantartas, QStringLiteral("Adatok visszatöltése"), 6, has(h.visszat), [forms] {
    close_all();
    forms->visszat();
    reopen_database(*forms);
  });
  add_bar(karbantartas, QStringLiteral("Adatok visszatöltése régi mentésből"), 7, has(h.visszatr), [forms] {
    close_all();
    forms->visszatr();
    reopen_database(*forms);
  });
  karbantartas->addSeparator();
  add_bar(karbantartas, QStringLiteral("Névjegy"), 9, has(h.nevj), [forms] {
    allbe();
    forms->nevj();
  });

  // 9 "Kilépés": no popup, the pad itself runs the exit.
  QAction* kilep = bar.addAction(QStringLiteral("&Kilépés"));
  kilep->setObjectName(QStringLiteral("pad_9"));
  QObject::connect(kilep, &QAction::triggered, &bar, guarded([forms] { kilepes(*forms); }));
  st.locked_pads.emplace_back(kilep);

  refresh_menu_lock();
}

main_window::menu_builder menu_builder(std::shared_ptr<menu_context> forms) {
  qApp->installEventFilter(watcher());
  // The forms set and clear the lock themselves; the bar shows it within a moment even when
  // nobody touches the menu.
  static QPointer<QTimer> timer;
  if (timer.isNull()) {
    timer = new QTimer(qApp);
    timer->setInterval(400);
    QObject::connect(timer, &QTimer::timeout, qApp, [] { refresh_menu_lock(); });
    timer->start();
  }
  return [forms = std::move(forms)](main_window& w, QMenuBar& bar) { menu(w, bar, forms); };
}

}  // namespace app

/*
 * Runs the entry screen: it takes a client code and a year, checks the code against the register
 * `ceg`, and enters or repairs that client-year in the main session. open_cegvalt builds the form
 * and lets opening() prepare the session before the form is shown. Keys and focus changes reach
 * eventFilter, which shares tovabb, sorveg and the enabled state of belep with code_check and pick
 * to decide whether the code box may be left. belep_click hands the code and year to the store and
 * acts on its outcome, while repair rebuilds the tables and then ends the program. The window
 * refuses to close until close_screen or end_program has set closing_allowed_.
 */
#include "app/cegvalt.h"

#include <QCloseEvent>
#include <QDate>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "app/globals.h"
#include "app/main_window.h"
#include "app/menu.h"
#include "app/program.h"
#include "app/rebuild_forms.h"
#include "app/startup.h"
#include "maintenance/restore_moves.h"
#include "store/createab.h"
#include "store/entry.h"
#include "store/folders.h"
#include "store/messages.h"
#include "store/settings.h"
#include "store_forms/register_forms.h"
#include "ui/controls.h"
#include "ui/place.h"
#include "ui/shell.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace app {

namespace {

constexpr const char* switch_on_caption = "Frissítések keresésének bekapcsolása";
constexpr const char* switch_off_caption = "Frissítések keresésének kikapcsolása";
constexpr const char* damaged_line = "Az ügyfél adatállománya sérült, a művelet nem sikerült!";

// Holds the screen now open. The QPointer turns null by itself when the widget is destroyed, so it
// cannot dangle.
QPointer<cegvalt>& open_screen() {
  static QPointer<cegvalt> screen;
  return screen;
}

// A code as the register keeps it: digits padded with zeros on the left to three.
std::string padded_code(const QString& text) {
  // "7" becomes "007" and an empty text "000"; a text of three or more characters is only trimmed.
  std::string t = text.trimmed().toStdString();
  while (t.size() < 3) t.insert(t.begin(), '0');
  return t;
}

std::string year_text(int year) { return std::to_string(year); }

bool open_settings(xbase::session& s, const std::filesystem::path& program) {
  return nyithiba([&] { return store::settings::open(s, program); });
}

bool is_focus_move(const QFocusEvent* e) {
  // A dialog or popup taking the focus for a moment is no move of the user's.
  return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

}  // namespace

// Two cases return nullopt, and `opened` tells them apart: false means the settings table could
// not be opened, true means it was opened but gave no value for the switch.
std::optional<bool> read_figyel(xbase::session& s, const std::filesystem::path& program, bool& opened) {
  opened = open_settings(s, program);
  if (!opened) return std::nullopt;
  const std::optional<bool> out = store::settings::update_check(s.area(store::settings::alias));
  store::settings::close(s).is_ok();  // only read
  return out;
}

std::optional<bool> switch_figyel(xbase::session& s, const std::filesystem::path& program) {
  if (!open_settings(s, program)) return std::nullopt;
  const std::optional<bool> out = store::settings::toggle(s.area(store::settings::alias), "figyel");
  // Shared use wrote the switch through already; a failed close loses nothing of it.
  store::settings::close(s).is_ok();
  return out;
}

// The base class is initialised before ctx_, so ui_shell is read from ctx while it is still whole;
// only then is ctx moved.
cegvalt::cegvalt(entry_context ctx, QWidget* parent)
    : ui::kep1(parent, &main_session(), ctx.ui_shell), ctx_(std::move(ctx)) {
  setObjectName(QStringLiteral("cegvalt"));
  setWindowTitle(QString::fromUtf8(ui::program_title));
  setFixedSize(500, 270);

  cim = ui::place<ui::bkoszt::slabel>(this, "cim", 20, 14, 460, 24,
                                      QStringLiteral("Ügyfél és év kiválasztása"));
  QFont big = cim->font();
  big.setPointSize(12);
  cim->setFont(big);
  cim->setAlignment(Qt::AlignCenter);

  ui::place<ui::bkoszt::alsovonal>(this, "alsovonal", 20, 46, 460, 4);

  ui::place<ui::bkoszt::slabel>(this, "Label1", 40, 70, 60, 22, QStringLiteral("Ügyfél:"));
  kodbe = ui::place<QLineEdit>(this, "kodbe", 105, 70, 44, 22);
  kodbe->setMaxLength(3);
  // The pattern also admits fewer than three digits, since the validator sees the text after each
  // key; padded_code fills up a short code later.
  kodbe->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), kodbe));
  nevbe = ui::place<ui::bkoszt::ttext>(this, "nevbe", 158, 70, 302, 22);

  ui::place<ui::bkoszt::slabel>(this, "Label2", 40, 106, 60, 22, QStringLiteral("Év:"));
  evbe = ui::place<QLineEdit>(this, "evbe", 105, 106, 44, 22);
  evbe->setMaxLength(4);
  evbe->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), evbe));
  // vev is set directly because setText does not emit textEdited, the signal that read_year is
  // connected to.
  vev = QDate::currentDate().year();
  evbe->setText(QString::number(vev));

  hint = ui::place<ui::bkoszt::f3>(this, "f3", 170, 106, 200, 22);
  hint->setText(QStringLiteral("F1    -    Ügyfelek"));

  belep = ui::place<ui::bkoszt::nyomo>(this, "belep", 105, 148, 120, 30, QStringLiteral("Belép"));
  // Stays disabled until code_check or pick has accepted a client. The focus handling also reads
  // this state to know whether the code still needs checking.
  belep->setEnabled(false);
  kilep =
      ui::place<ui::bkoszt::nyomo>(this, "kilep", 240, 148, 160, 30, QStringLiteral("Kilép a programból"));

  ui::place<ui::bkoszt::alsovonal>(this, "alsovonal", 20, 196, 460, 4);

  helyreallit = ui::place<QPushButton>(this, "helyreallit", 20, 218, 200, 28,
                                       QStringLiteral("Sérült állomány helyreállítása"));
  // Without focus on click, pressing this button does not send FocusOut to the code box, so repair
  // can start with a code that has not passed code_check.
  helyreallit->setFocusPolicy(Qt::NoFocus);

  figyel_frame = ui::put(ui::frame_shape(this), 228, 214, 256, 36);  // named "Shape1"
  tfigyel = ui::place<QPushButton>(this, "tfigyel", 232, 218, 248, 28, QString::fromUtf8(switch_on_caption));
  tfigyel->setFocusPolicy(Qt::NoFocus);

  ui::tab_chain({kodbe, evbe, belep, kilep});

  // The filter sees these events before the controls do: keys and focus for the two boxes, and for
  // belep the arrival of the focus.
  kodbe->installEventFilter(this);
  evbe->installEventFilter(this);
  belep->installEventFilter(this);
  kilep->installEventFilter(this);
  connect(belep, &QPushButton::clicked, this, [this] { belep_click(); });
  connect(kilep, &QPushButton::clicked, this, [this] { kilep_click(); });
  connect(helyreallit, &QPushButton::clicked, this, [this] { repair(); });
  connect(tfigyel, &QPushButton::clicked, this, [this] { switch_update_check(); });
  connect(evbe, &QLineEdit::textEdited, this, [this] { read_year(); });

  finish_design();
}

cegvalt::~cegvalt() = default;

// The switch is read before close_all, and the register is opened after it, since it would
// otherwise be closed with the rest. A false result leaves the menu locked; open_cegvalt then
// discards the form and ends the program.
bool cegvalt::opening() {
  lock_menu();
  g().patvalt = false;
  xbase::session& s = main_session();

  bool opened = false;
  const std::optional<bool> figyel = read_figyel(s, g().pakonyv, opened);
  if (!opened) return false;
  if (figyel) {
    set_switch_caption(*figyel);
  } else {
    // The settings have no switch to offer, so the button goes together with the frame around it.
    tfigyel->hide();
    figyel_frame->hide();
  }

  // The client-year entered before is left as it is: its counter does not change. What its
  // forms left unwritten is said before it goes.
  if (xbase::status st = s.close_all(false); !st) uzen12(store::write_failed_line, st.message());
  s.set_current_folder(g().pakonyv);
  return nyithiba([&] { return store::open_register(s, g().pakonyv, xbase::share_mode::shared, true); });
}

// The caption names what a click will do, not the present state: while the check is on, it offers
// to turn it off.
void cegvalt::set_switch_caption(bool figyel) {
  tfigyel->setText(QString::fromUtf8(figyel ? switch_off_caption : switch_on_caption));
}

// An empty box gives 0, which repair tests for as a missing year.
void cegvalt::read_year() { vev = evbe->text().trimmed().toInt(); }

// Does nothing when the register is already open. A failure is not returned, so callers look for
// "ceg" afterwards.
void cegvalt::cegny() {
  xbase::session& s = main_session();
  if (s.used("ceg")) return;
  s.set_current_folder(g().pakonyv);
  nyithiba([&] { return store::open_register(s, g().pakonyv, xbase::share_mode::shared, true); });
}

// Reports through tovabb. On success it also stores the padded code and the name and enables
// belep; on failure it clears the name. It does not move the focus, which is left to the callers.
void cegvalt::code_check() {
  const QString text = kodbe->text().trimmed();
  if (text.isEmpty()) {
    uzen12("Adja meg az ügyfél kódját!", "");
    vcnev.clear();
    nevbe->clear();
    tovabb = false;
    return;
  }
  vckod = padded_code(text);
  kodbe->setText(QString::fromStdString(vckod));
  cegny();
  xbase::table* ceg = main_session().find("ceg");
  bool found = false;
  // With the register not open the pointer is null, and the code counts as not found.
  if (ceg != nullptr) {
    (void)ceg->set_order("vkod");
    auto at = ceg->seek(xbase::value(vckod));
    found = at.is_ok() && *at;
  }
  if (!found) {
    uzen12("Ilyen kódú ügyfél nincs!", "");
    vcnev.clear();
    nevbe->clear();
    tovabb = false;
    return;
  }
  vcnev = xbase::rtrim(ceg->str("vnev"));
  nevbe->setText(QString::fromStdString(vcnev));
  tovabb = true;
  belep->setEnabled(true);
}

void cegvalt::pick() {
  const std::string start = padded_code(kodbe->text());
  // Preset to 27, so that a missing picker, or one that leaves the value alone, counts as nothing
  // chosen; only 13 goes on.
  g().billkod = 27;
  xbase::session& s = main_session();
  cegny();
  if (!s.used("ceg")) return;
  if (ctx_.pick_client) ctx_.pick_client(s, start);
  if (g().billkod != 13) return;
  xbase::table* ceg = s.find("ceg");
  if (ceg == nullptr || ceg->eof()) return;
  vckod = xbase::rtrim(ceg->str("vkod"));
  vcnev = xbase::rtrim(ceg->str("vnev"));
  kodbe->setText(QString::fromStdString(vckod));
  nevbe->setText(QString::fromStdString(vcnev));
  // The picked row comes from the register itself, so it is accepted without code_check. With
  // belep enabled, the year box does not check it again when it gets the focus.
  tovabb = true;
  belep->setEnabled(true);
  evbe->setFocus(Qt::TabFocusReason);
}

// Returns true when the key has been dealt with here and must not reach the line edit. Each key
// starts with tovabb true and sorveg false; the branches below then change them.
bool cegvalt::code_key(QKeyEvent* k) {
  xbase::session& s = main_session();
  if (s.used("ceg")) (void)s.select("ceg");
  tovabb = true;
  sorveg = false;
  switch (k->key()) {
    case Qt::Key_Escape:
      end_program();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Down:
      code_check();
      if (tovabb) evbe->setFocus(Qt::TabFocusReason);
      return true;
    case Qt::Key_Backtab:
    case Qt::Key_Up:
      code_check();
      if (tovabb) kilep->setFocus(Qt::BacktabFocusReason);
      return true;
    case Qt::Key_F1:
      pick();
      return true;
    case Qt::Key_Right:
    case Qt::Key_Left:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Backspace:
      // Moving or deleting within the code withdraws its acceptance, so FocusOut will bring the
      // focus back until a check succeeds. The false result lets the line edit carry out the key.
      tovabb = false;
      return false;
    default:
      break;
  }
  const QString typed = k->text();
  if (typed.size() == 1 && typed.at(0).isDigit() && kodbe->cursorPosition() == 2 &&
      !kodbe->hasSelectedText()) {
    // The third digit fills the box, and the focus moves on by itself.
    vckod = padded_code(kodbe->text());
    // Set before the focus moves: FocusOut then disables belep, and the year box, finding it
    // disabled on FocusIn, runs code_check. With "01" in the box and 5 typed, vckod is first
    // "001", the box becomes "015", and the check stores "015".
    sorveg = true;
    kodbe->insert(typed);
    // isDigit also accepts digits outside 0-9, which the validator turns down; the length shows
    // whether the box is really full.
    if (kodbe->text().size() == 3) evbe->setFocus(Qt::TabFocusReason);
    return true;
  }
  return false;
}

bool cegvalt::eventFilter(QObject* watched, QEvent* event) {
  if (watched == kodbe) {
    switch (event->type()) {
      case QEvent::KeyPress:
        return code_key(static_cast<QKeyEvent*>(event));
      case QEvent::FocusIn:
        if (is_focus_move(static_cast<QFocusEvent*>(event))) {
          tovabb = true;
          sorveg = false;
        }
        hint->show();
        break;
      case QEvent::FocusOut:
        if (!is_focus_move(static_cast<QFocusEvent*>(event)) || closing_allowed_) break;
        if (!tovabb) {
          // The code has not been accepted: the focus stays in the box.
          belep->setEnabled(false);
          // Queued, because the focus change is still under way inside FocusOut; the call runs
          // once that has finished.
          QMetaObject::invokeMethod(
              kodbe, [this] { kodbe->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
          break;
        }
        if (sorveg) belep->setEnabled(false);
        hint->hide();
        break;
      default:
        break;
    }
    return false;
  }
  if (watched == evbe) {
    if (event->type() == QEvent::KeyPress) {
      switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Escape:
          end_program();
          return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
          // Enter moves on, as it does from every box of the program's forms.
          if (belep->isEnabled()) belep->setFocus(Qt::TabFocusReason);
          return true;
        case Qt::Key_Up:
          kodbe->setFocus(Qt::BacktabFocusReason);
          return true;
        default:
          break;
      }
    }
    // A disabled belep means that the code has not been accepted since it was last typed, so it is
    // checked on arrival here.
    if (event->type() == QEvent::FocusIn && is_focus_move(static_cast<QFocusEvent*>(event)) &&
        !closing_allowed_ && !belep->isEnabled()) {
      code_check();
      if (!tovabb) kodbe->setFocus(Qt::OtherFocusReason);
    }
    return false;
  }
  // Entering the button takes over the year as it stands; returning false below lets the event go
  // on to the button.
  if (watched == belep && event->type() == QEvent::FocusIn) {
    read_year();
    evbe->update();
  }
  return false;
}

void cegvalt::closeEvent(QCloseEvent* event) {
  // No close box: the screen closes after an entry, or as the program ends.
  if (closing_allowed_) {
    event->accept();
    // Cleared only if it still points to this form, so that closing one screen cannot drop the
    // record of another.
    if (open_screen() == this) open_screen() = nullptr;
  } else {
    event->ignore();
  }
}

void cegvalt::close_screen() {
  // Must come before close(), since closeEvent ignores the request while the flag is false.
  closing_allowed_ = true;
  unlock_menu();
  close();
}

// Unlike close_screen, this leaves the menu locked, as the program is about to end.
void cegvalt::end_program() {
  closing_allowed_ = true;
  close();
  if (ctx_.end_program) ctx_.end_program();
}

void cegvalt::kilep_click() { end_program(); }

void cegvalt::belep_click() {
  read_year();
  xbase::session& s = main_session();
  {
    // An interrupted restore is settled before its client-year is entered; the register is
    // closed meanwhile, since a restore of all data may put it back too.
    (void)s.close("ceg");
    screen_dialogs dialogs(ui_shell());
    if (!maintenance::settle_interrupted_restores(s.environment(), g().pakonyv, dialogs)) {
      // The register was closed above, so it is reopened before the user goes on working in the
      // screen.
      cegny();
      kodbe->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  cegny();
  if (s.used("ceg")) (void)s.select("ceg");

  store::entry_request r;
  r.program = g().pakonyv;
  r.samples = g().pmkonyv;
  r.code = vckod;
  r.year = vev;
  r.pverzio = g().pverzio;
  r.pcver = g().pcver;
  store::entry_result res;
  try {
    screen_dialogs dialogs(ui_shell());
    res = store::belep(s, r, dialogs);
  } catch (const xbase::error& e) {
    // A table of the client-year that does not hold what its layout says: say so, and stay.
    uzen12(damaged_line, e.get_status().message());
    s.close_all(false).is_ok();  // the damage has been said; nothing of this entry was written
    s.set_current_folder(g().pakonyv);
    cegny();
    kodbe->setFocus(Qt::OtherFocusReason);
    return;
  }

  switch (res.outcome) {
    case store::entry_outcome::unknown_client:
      kodbe->setFocus(Qt::OtherFocusReason);
      return;
    case store::entry_outcome::not_created:
      // No folder: the year could not name one.
      if (res.folder.empty())
        evbe->setFocus(Qt::OtherFocusReason);
      else
        kodbe->setFocus(Qt::OtherFocusReason);
      return;
    default:
      break;
  }

  // The client-year was chosen: the globals name it from here on, entered or not.
  g().pvkod = vckod;
  g().pev = vev;
  g().pkonyv = res.folder;
  // Refused: the globals already name the client-year, but the screen stays open and the menu
  // locked.
  if (res.outcome == store::entry_outcome::refused) return;

  // Other outcomes that get this far also close the screen, but leave the caption and the marks
  // alone.
  if (res.outcome == store::entry_outcome::entered) {
    if (ctx_.set_caption) ctx_.set_caption(res.caption);
    if (ctx_.set_marks) ctx_.set_marks(res.marks);
  }
  entered_ = true;
  close_screen();
}

void cegvalt::repair() {
  read_year();
  // The code as it stands in the box, tested or not (a client no longer in the register can
  // be repaired too), but always as three digits.
  if (const QString typed = kodbe->text().trimmed(); !typed.isEmpty()) {
    vckod = padded_code(typed);
    kodbe->setText(QString::fromStdString(vckod));
  }
  if (xbase::alltrim(vckod).empty()) {
    uzen1("Agja meg a helyreállítandó ügyfél kódját!");
    kodbe->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (vev == 0) {
    uzen1("Agja meg a helyreállítandó évet!");
    evbe->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Only a three-digit code and a four-digit year may name a folder.
  auto folder = store::client_year_folder(g().pakonyv, vckod, vev);
  if (!folder) {
    // Finds which half was at fault: with code "015" and year 15 the code is valid, so the year is
    // asked for.
    if (store::valid_client_code(vckod)) {
      uzen1("Agja meg a helyreállítandó évet!");
      evbe->setFocus(Qt::OtherFocusReason);
    } else {
      uzen1("Agja meg a helyreállítandó ügyfél kódját!");
      kodbe->setFocus(Qt::OtherFocusReason);
    }
    return;
  }
  const std::string year = year_text(vev);
  if (!store::has_data(*folder)) {
    uzen12("A " + vckod + " kódú ügyfélnek nincsenek adatai a " + year + " évben!", "");
    return;
  }
  // Both questions come before the current folder is changed, so a no to either leaves the session
  // as it was.
  if (!uzen23h(
          "Biztosan helyre akarja állítani a " + vckod + " kódú ügyfélnek a " + year + " évi adatállományát!",
          "Csak akkor végezze el a műveletet, ha senki nincs a cégben, különben megsérülnek az adatok!",
          "Folytatja?"))
    return;
  if (!uzen23h("SENKI NEM LEHET A CÉG ADATAIBAN!!!!!", "", "Folytatja?")) return;

  xbase::session& s = main_session();
  s.set_current_folder(*folder);
  store::repair_result res;
  try {
    screen_dialogs dialogs(ui_shell());
    res = store::repair_data_set(s, store::data_folders{g().pakonyv, g().pmkonyv, *folder}, dialogs);
  } catch (const xbase::error& e) {
    // Filled in by hand because the exception prevented the assignment to res. With `changed` true
    // the code below ends the program instead of returning to the screen.
    res.ok = false;
    res.changed = true;  // the repair may have taken the data set apart already
    res.line1 = damaged_line;
    res.line2 = e.get_status().message();
  }
  messages().tell(res);
  if (!res.changed) {
    // Refused before anything was touched: the screen stays, with its register.
    s.set_current_folder(g().pakonyv);
    cegny();
    return;
  }
  uzen1("Indítsa újra a programot!");
  end_program();
}

void cegvalt::switch_update_check() {
  xbase::session& s = main_session();
  // Without a new value the caption stays as it was.
  if (auto turned = switch_figyel(s, g().pakonyv)) set_switch_caption(*turned);
  if (s.used("ceg")) (void)s.select("ceg");
}

bool open_cegvalt(entry_context ctx) {
  // The form gets a copy, since ctx.end_program is still needed after a failed opening has deleted
  // the form.
  auto* screen = new cegvalt(ctx);
  if (!screen->opening()) {
    delete screen;
    if (ctx.end_program) ctx.end_program();
    return false;
  }
  // Recorded only after opening() succeeded, so current_cegvalt does not return a form that failed
  // to open.
  open_screen() = screen;
  ui::open_form(screen);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget())) {
    // The screen is left through its own buttons only.
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Changing the window flags hides a widget in Qt, so it has to be shown again.
    sub->show();
  }
  screen->kodbe->setFocus(Qt::OtherFocusReason);
  screen->hint->show();
  return true;
}

cegvalt* current_cegvalt() { return open_screen().data(); }

}  // namespace app

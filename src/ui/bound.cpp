/*
 * Ties form controls to fields of open tables: a control shows the stored value, checks what the
 * user enters and writes it back to the table's current row. A field_ref finds its table by alias
 * at the moment of use, so no table pointer is kept between calls. Controls register with a
 * bindings object, whose refresh() shows stored values again and whose commit() writes pending
 * input, stopping at the first control that refuses. Input is normally checked when the focus
 * leaves a control; the shared flags `closing` and `refocusing` hold that check back while a form
 * closes or a refused box takes the focus back. Failed writes are reported in bindings::write, so
 * the controls only have to restore the stored value.
 */
#include "ui/bound.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "ui/amount_validator.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace ui {

namespace {

// The size is passed on, so a zero byte inside the text does not cut it short.
QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The dynamic property that carries a control's field name; find_bound searches by it.
const char* const field_property = "field";

// Focus that leaves because another window (a message, a menu) comes up is not the user
// leaving the control.
bool user_left(const QFocusEvent* e) {
  return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

// Moves the focus on as Tab (or Shift+Tab, `back`) would from `w`.
void move_on(QWidget* w, bool back = false) {
  // The made-up key passes through the event filters of `w` like a real one, which is why
  // option_pair needs moving_on_ around this call.
  QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                back ? Qt::ShiftModifier : Qt::NoModifier);
  // sendEvent works synchronously: the focus has already moved when it returns.
  QCoreApplication::sendEvent(w, &tab);
}

bool is_enter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// Removes separators from shown text: "1.250.000" gives "1250000" and "2024.03.05" gives
// "20240305".
QString digits_of(const QString& text) {
  QString out;
  for (QChar c : text)
    if (c.isDigit()) out.append(c);
  return out;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month is checked before it indexes the table of days. 2024.02.29 passes, because leap() adds
// a day to the 28; 2023.02.29 does not.
bool possible_date(int y, int m, int d) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || m < 1 || m > 12 || d < 1) return false;
  const int last = days[m - 1] + (m == 2 && leap(y) ? 1 : 0);
  return d <= last;
}

// Decides whether a write is needed at all. Trailing blanks do not count in texts, and numbers may
// differ by less than 1e-9. Values of different types are unequal, so a typed amount (a double) is
// written again to a field that reads as an integer.
bool same_value(const xbase::value& a, const xbase::value& b) {
  if (std::holds_alternative<std::string>(a) && std::holds_alternative<std::string>(b))
    return xbase::rtrim(std::get<std::string>(a)) == xbase::rtrim(std::get<std::string>(b));
  if (std::holds_alternative<double>(a) && std::holds_alternative<double>(b))
    return std::fabs(std::get<double>(a) - std::get<double>(b)) < 1e-9;
  return a == b;
}

}  // namespace

// ---- field_ref ----

xbase::table* field_ref::table() const { return tables != nullptr ? tables->find(alias) : nullptr; }

// 0 when the table is not open or has no such field; field_box then sets no length limit.
int field_ref::width() const {
  const xbase::table* t = table();
  if (t == nullptr) return 0;
  const int i = t->field_index(field);
  return i < 0 ? 0 : t->fields()[static_cast<std::size_t>(i)].width;
}

// Never lets an xbase::error out: without an open table, a current row or a readable field it
// gives a default value. text(), number() and flag() turn whatever is not of their type into empty
// text, 0 or false, so a control can be refreshed at any time.
xbase::value field_ref::get() const {
  const xbase::table* t = table();
  if (t == nullptr || t->eof() || t->bof()) return {};
  try {
    return t->get(field);
  } catch (const xbase::error&) {
    return {};
  }
}

std::string field_ref::text() const {
  const xbase::value v = get();
  if (const auto* s = std::get_if<std::string>(&v)) return xbase::rtrim(*s);
  return {};
}

// Numeric fields can arrive as a double or as a 64-bit integer; both are taken.
double field_ref::number() const {
  const xbase::value v = get();
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  return 0;
}

bool field_ref::flag() const {
  const xbase::value v = get();
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  return false;
}

// Line ends are first brought down to a bare line feed and only then widened to CR LF. Without the
// first step a CR LF already in the text would become CR CR LF.
std::string memo_to_stored(const QString& shown) {
  QString t = shown;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return t.toStdString();
}

// The editor gives its text back with bare line feeds, so the stored text must have the same form
// before text_block::dirty() can compare the two.
QString memo_to_shown(const std::string& stored) {
  QString t = qs(stored);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

// ---- bindings ----

bindings::bindings(QObject* parent, messenger* m) : QObject(parent), messages_(m) {}

bindings::~bindings() = default;

// Called from the constructor of binding, when the derived control does not exist yet: only the
// pointer may be stored here. The list does not own the controls; their destructor takes them out.
void bindings::add(binding* b) { members_.push_back(b); }

void bindings::remove(binding* b) {
  members_.erase(std::remove(members_.begin(), members_.end(), b), members_.end());
}

// Runs over a copy, so the loop stays valid when a control registers meanwhile. The copy still
// holds the pointer of a control deleted during the loop, so a refresh must not delete one.
void bindings::refresh() {
  const std::vector<binding*> now = members_;
  for (binding* b : now) b->refresh();
}

// Goes in order of registration. Controls before the one that refuses have already written their
// input; those after it are not asked.
bool bindings::commit(bool interactive) {
  const std::vector<binding*> now = members_;
  for (binding* b : now)
    if (!b->commit(interactive)) return false;
  return true;
}

// True when the value was stored. On false the user has already seen the reason, so a caller shows
// the stored value again and adds no message of its own.
bool bindings::write(const field_ref& f, const xbase::value& v) {
  xbase::table* t = f.table();
  xbase::status st;
  if (t == nullptr)
    st = xbase::status::error(xbase::error_kind::missing, f.alias + " nincs megnyitva");
  else if (t->eof() || t->bof())
    st = xbase::status::error(xbase::error_kind::missing, f.alias + ": nincs aktuális sor");
  else
    st = t->replace(f.field, v);
  if (st) return true;
  switch (st.kind()) {
    // Both kinds mean that somebody else holds the row, so they share one message. A table that is
    // not open or has no current row ends in the default branch with the text made above.
    case xbase::error_kind::locked:
    case xbase::error_kind::busy:
      msg().uzen12("Az adat módosítása nem sikerült:", "a sort most más felhasználó zárolja.");
      break;
    case xbase::error_kind::invalid:
      msg().uzen12("Az adat módosítása nem sikerült:", "az érték nem fér el a mezőben.");
      break;
    default:
      msg().uzen12("Az adat módosítása nem sikerült:", st.message());
      break;
  }
  return false;
}

binding::binding(bindings& owner) : owner_(&owner) { owner.add(this); }

binding::~binding() {
  if (owner_) owner_->remove(this);
}

// ---- group ----

group::group(std::initializer_list<QWidget*> members) { add(members); }

// A widget added late takes over the group's present state, so the order of add() and set_shown()
// does not matter.
void group::add(QWidget* w) {
  members_.emplace_back(w);
  if (w != nullptr) w->setVisible(shown_);
}

void group::add(std::initializer_list<QWidget*> ws) {
  for (QWidget* w : ws) add(w);
}

// The members are guarded pointers: a widget destroyed in the meantime reads as null and is passed
// over.
void group::set_shown(bool shown) {
  shown_ = shown;
  for (const QPointer<QWidget>& w : members_)
    if (w) w->setVisible(shown);
}

// ---- option_pair ----

option_pair::option_pair(bindings& owner, QWidget* parent, field_ref field, int number,
                         const QStringList& options, apply_on when)
    : QObject(parent), binding(owner), field_(std::move(field)), when_(when) {
  box_ = new QLineEdit(parent);
  box_->setObjectName(QStringLiteral("trad%1").arg(number));
  box_->setProperty(field_property, qs(field_.field));
  box_->setMaxLength(1);
  box_->setAlignment(Qt::AlignCenter);
  // Lets in one digit or nothing, whatever the number of options. With three options a 7 can be
  // typed; valid() rejects it later, so that the user gets the warning with the permitted numbers.
  box_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?")), box_));
  box_->installEventFilter(this);
  // textEdited comes only from the user's typing, not from setText, so refresh() does not look
  // like input.
  connect(box_, &QLineEdit::textEdited, this, &option_pair::typed);

  group_ = new QGroupBox(parent);
  group_->setObjectName(QStringLiteral("radio%1").arg(number));
  group_->setProperty(field_property, qs(field_.field));
  for (int i = 0; i < options.size(); ++i) {
    auto* o = new QRadioButton(options[i], group_);
    o->setObjectName(QStringLiteral("Option%1").arg(i + 1));
    o->setFocusPolicy(Qt::NoFocus);  // the keyboard reaches the answer through the box
    // Answers count from 1, the options' index from 0. setChecked does not emit clicked, so
    // refresh() stores nothing through this connection.
    connect(o, &QRadioButton::clicked, this, [this, i] { chosen(i + 1); });
    options_.push_back(o);
  }
  place(0, 0, 34, 0, 300);
  refresh();
}

// Up to three answers are listed, more are given as a range: 3 gives "1,2,3", 5 gives "1-5".
QString option_pair::warning_text(int count) {
  QString list;
  if (count <= 3) {
    QStringList n;
    for (int i = 1; i <= count; ++i) n << QString::number(i);
    list = n.join(QLatin1Char(','));
  } else {
    list = QStringLiteral("1-%1").arg(count);
  }
  return QStringLiteral("Válasszon a megadott pontok közül ( %1 ) !").arg(list);
}

void option_pair::place(int x, int y, int gx, int gy, int gw, int line, std::vector<int> tall) {
  box_->setGeometry(x, y, 24, 21);
  int top = 6;
  for (int i = 0; i < count(); ++i) {
    const bool two = std::find(tall.begin(), tall.end(), i + 1) != tall.end();
    const int h = two ? 2 * line : line;
    options_[static_cast<std::size_t>(i)]->setGeometry(8, top, gw - 16, h);
    top += h;
  }
  group_->setGeometry(gx, gy, gw, top + 6);
}

// An unreadable field counts as 0, an answer that matches no option.
int option_pair::stored() const { return static_cast<int>(std::lround(field_.number())); }

bool option_pair::valid(const QString& text) const {
  if (text.size() != 1 || !text[0].isDigit()) return false;
  const int n = text.toInt();
  return n >= 1 && n <= count();
}

void option_pair::show_bold(int n) {
  for (int i = 0; i < count(); ++i) {
    QRadioButton* o = options_[static_cast<std::size_t>(i)];
    QFont f = o->font();
    f.setBold(i + 1 == n);
    o->setFont(f);
  }
}

void option_pair::refresh() {
  edited_ = false;
  const int n = stored();
  // The box holds one character, so a stored number outside 0 to 9 is shown as empty.
  box_->setText(n >= 0 && n <= 9 ? QString::number(n) : QString());
  // Qt does not let the checked button of an exclusive set be unchecked. Exclusiveness is
  // therefore off while the marks are set, or a stored 0 could not clear the old answer.
  for (QRadioButton* o : options_) o->setAutoExclusive(false);
  for (int i = 0; i < count(); ++i) options_[static_cast<std::size_t>(i)]->setChecked(i + 1 == n);
  for (QRadioButton* o : options_) o->setAutoExclusive(true);
  show_bold(n);
}

void option_pair::typed(const QString& text) {
  refused_.clear();
  edited_ = true;
  if (when_ != apply_on::change || !valid(text)) return;  // a refused digit is never stored
  chosen(text.toInt());
}

// Reached by a click on an option, which applies at once whatever `when_` says, and by typing when
// answers apply on change. The whole set is refreshed before on_apply runs, so the callback finds
// the controls showing the new state.
void option_pair::chosen(int n) {
  refused_.clear();
  bindings* b = owner();
  if (b == nullptr) return;
  if (!b->write(field_, static_cast<double>(n))) {
    refresh();
    return;
  }
  b->refresh();
  if (on_apply) on_apply(n);
}

void option_pair::refuse() {
  bindings* b = owner();
  // The message takes the focus away from the box; with checking_ set, left() does not start a
  // second check from inside the first.
  checking_ = true;
  // Remembered so that commit() does not warn about the same text again.
  refused_ = box_->text();
  if (b != nullptr) b->msg().warning(warning_text(count()).toStdString());
  // Fetching the focus back makes another control lose it. The flag stops that control from
  // checking its own content and perhaps warning in turn.
  if (b != nullptr) b->refocusing = true;
  box_->setFocus(Qt::OtherFocusReason);
  if (b != nullptr) b->refocusing = false;
  box_->selectAll();
  checking_ = false;
}

// False only for an answer outside the range. After a failed write it is true: the message has
// been shown and the box holds the stored answer again, so the focus may go on.
bool option_pair::left(bool warn) {
  if (checking_) return true;
  bindings* b = owner();
  if (b == nullptr || b->closing || b->refocusing) return true;
  if (!edited_) refresh();  // nothing typed: the stored answer is what is left
  const QString t = box_->text();
  // Holds for an untouched box too: a stored 0 is shown as "0" and refused until a real answer is
  // given.
  if (!valid(t)) {
    if (warn) refuse();
    return false;
  }
  const int n = t.toInt();
  if (n != stored() && !b->write(field_, static_cast<double>(n))) {
    refresh();
    return true;
  }
  // Runs even when the answer is unchanged, so on_apply must bear being called again with the same
  // number.
  if (when_ == apply_on::leave) {
    b->refresh();
    if (on_apply) on_apply(n);
  }
  return true;
}

bool option_pair::commit(bool interactive) {
  const QString t = box_->text();
  const int n = stored();
  // Only what the user typed is pending; a box shows the stored value otherwise.
  if (!edited_ || t == (n >= 0 && n <= 9 ? QString::number(n) : QString())) return true;
  bindings* b = owner();
  if (b == nullptr) return true;
  if (!valid(t)) {
    if (!interactive) {
      refresh();  // dropped: the stored answer stands
      return true;
    }
    // The same text is warned about once; a further commit only puts the focus back in the box and
    // refuses again.
    if (refused_ != t) {
      refused_ = t;
      checking_ = true;
      b->msg().warning(warning_text(count()).toStdString());
      checking_ = false;
    }
    box_->setFocus(Qt::OtherFocusReason);
    return false;
  }
  const int v = t.toInt();
  if (!b->write(field_, static_cast<double>(v))) {
    refresh();
    return true;
  }
  b->refresh();
  if (when_ == apply_on::leave && on_apply) on_apply(v);
  return true;
}

bool option_pair::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_) {
    if (event->type() == QEvent::FocusOut) {
      // A box an answer hid as the focus reached it was only passed through, not left.
      if (!moving_on_ && user_left(static_cast<QFocusEvent*>(event)) && box_->isVisible()) left(true);
    } else if (event->type() == QEvent::FocusIn) {
      // Delayed until the current event is done: a mouse click that gives the focus goes on to
      // place the cursor and would drop a selection made now.
      QTimer::singleShot(0, box_, [box = box_] { box->selectAll(); });
    } else if (event->type() == QEvent::KeyPress && !moving_on_) {
      auto* k = static_cast<QKeyEvent*>(event);
      // Shift and the keypad flag are ignored because Shift+Tab and the keypad's Enter carry them.
      // Combinations with Ctrl or Alt go on to Qt.
      const bool plain = (k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
      const bool back = k->key() == Qt::Key_Backtab;
      if (plain && (is_enter(k) || k->key() == Qt::Key_Tab || back)) {
        // The answer is checked and applied before the focus moves, so that the controls it
        // shows are already in the Tab order and the focus goes on into them.
        // Refused, or the rule put the focus elsewhere: the focus stays where it is now.
        if (!left(true) || box_->window()->focusWidget() != box_) return true;
        // Lets the made-up Tab through this filter and keeps the FocusOut it causes from checking
        // the answer a second time.
        moving_on_ = true;
        move_on(box_, back);
        moving_on_ = false;
        return true;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

// ---- text_source and text_block ----

text_source text_source::sample(std::string key, std::string variant) {
  text_source s;
  s.key = std::move(key);
  s.variant = std::move(variant);
  return s;
}

// The variant is asked for when the sample is loaded, not now, so it follows the answer valid at
// that time.
text_source text_source::by_answer(std::string key, std::function<std::string()> variant) {
  text_source s;
  s.key = std::move(key);
  s.variant_by = std::move(variant);
  return s;
}

text_source text_source::by_rule(std::function<std::pair<std::string, std::string>()> choose) {
  text_source s;
  s.key_and_variant = std::move(choose);
  return s;
}

// Needs no lookup: load_sample() takes this text before it looks at key or variant.
text_source text_source::compose(std::function<std::string()> text) {
  text_source s;
  s.composed = std::move(text);
  return s;
}

text_block::text_block(bindings& owner, QWidget* parent, field_ref memo, const QString& name,
                       std::optional<text_source> source, const QString& hint)
    : QObject(parent), binding(owner), memo_(std::move(memo)), source_(std::move(source)) {
  editor_ = new bkoszt::szovegbe(parent);
  editor_->setObjectName(name);
  // Focus given to the frame goes on to the text editor inside it.
  editor_->setFocusProxy(editor_->Edit1);
  editor_->Edit1->setProperty(field_property, qs(memo_.field));
  editor_->Edit1->setTabChangesFocus(true);
  editor_->Edit1->installEventFilter(this);
  // Without a source there is no take-over button and atvesz_ stays null; the other methods test
  // for that.
  if (source_) {
    atvesz_ = new bkoszt::alap(parent);
    atvesz_->setObjectName(name + QStringLiteral("_atvesz"));
    connect(atvesz_, &QPushButton::clicked, this, [this] {
      load_sample();
      editor_->Edit1->setFocus(Qt::OtherFocusReason);
    });
  }
  torol_ = new bkoszt::alap(parent);
  torol_->setObjectName(name + QStringLiteral("_torol"));
  torol_->set_torol();
  torol_->setToolTip(QString());
  // Emptying is written to the table at once through set_text(), not only when the editor is left.
  connect(torol_, &QPushButton::clicked, this, [this] {
    set_text({});
    editor_->Edit1->setFocus(Qt::OtherFocusReason);
  });
  hint_ = new bkoszt::sszov(hint, parent);
  hint_->setObjectName(name + QStringLiteral("_hint"));
  hint_->setVisible(!hint.isEmpty());
  place(0, 0, 500, 120);
  refresh();
}

// The hint is on top, the editor below it and the buttons in a column at the right. For 0, 0, 500,
// 120 the editor is at 0, 18 with size 404 by 102, the buttons at x 410; the delete button is at y
// 48, or at 18 when there is no take-over button.
void text_block::place(int x, int y, int w, int h) {
  const int hint_h = 16;
  hint_->setGeometry(x, y, w, hint_h);
  const int top = y + hint_h + 2;
  editor_->setGeometry(x, top, w - 96, h - hint_h - 2);
  if (atvesz_ != nullptr) atvesz_->setGeometry(x + w - 90, top, 90, 25);
  torol_->setGeometry(x + w - 90, top + (atvesz_ != nullptr ? 30 : 0), 90, 25);
}

// The targets are kept as guarded pointers: one that has been destroyed reads as null. The key
// then acts as if no target were set.
void text_block::set_keys(QWidget* up, QWidget* enter) {
  QPointer<QWidget> u(up), e(enter);
  up_ = up == nullptr ? std::function<QWidget*()>() : [u] { return u.data(); };
  enter_ = enter == nullptr ? std::function<QWidget*()>() : [e] { return e.data(); };
}

// The functions are called at each key press, so the target can depend on what the form shows just
// then.
void text_block::set_key_targets(std::function<QWidget*()> up, std::function<QWidget*()> enter) {
  up_ = std::move(up);
  enter_ = std::move(enter);
}

void text_block::set_hint(const QString& text) {
  hint_->setText(text);
  // isVisibleTo asks whether the editor itself is hidden, and answers properly even before the
  // form is shown. A new text thus does not bring up the hint of a hidden block.
  hint_->setVisible(!text.isEmpty() && editor_->isVisibleTo(editor_->parentWidget()));
}

QPlainTextEdit* text_block::edit() const { return editor_->Edit1; }

std::vector<QWidget*> text_block::widgets() const {
  std::vector<QWidget*> out{editor_, torol_, hint_};
  if (atvesz_ != nullptr) out.push_back(atvesz_);
  return out;
}

// Unlike field_ref::text() this keeps trailing blanks, which belong to the memo.
std::string text_block::stored() const {
  const xbase::value v = memo_.get();
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}

// True only when the text reached the table. A composed text comes first; otherwise variant_by
// replaces the fixed variant, and key_and_variant replaces both key and variant.
bool text_block::load_sample() {
  if (!source_) return false;
  std::string text;
  if (source_->composed) {
    text = source_->composed();
  } else {
    bindings* b = owner();
    if (b == nullptr || !b->sample_text) return false;
    std::string key = source_->key;
    std::string variant = source_->variant_by ? source_->variant_by() : source_->variant;
    if (source_->key_and_variant) std::tie(key, variant) = source_->key_and_variant();
    std::optional<std::string> t = b->sample_text(key, variant);
    if (!t) return false;  // reported by the lookup; the memo stays as it is
    text = *t;
  }
  return set_text(text);
}

bool text_block::set_text(const std::string& text) {
  bindings* b = owner();
  const bool ok = b != nullptr && b->write(memo_, memo_to_stored(memo_to_shown(text)));
  // Read back from the table whether or not the write succeeded: the editor then shows what is
  // really stored, and the block is not dirty.
  loaded_ = memo_to_shown(stored());
  edit()->setPlainText(loaded_);
  return ok;
}

// Compares contents instead of keeping a flag, so an edit the user has undone by hand is not
// written.
bool text_block::dirty() const { return edit()->toPlainText() != loaded_; }

void text_block::refresh() {
  if (dirty() && edit()->hasFocus()) return;  // the user's edit is written when the editor is left
  loaded_ = memo_to_shown(stored());
  // setPlainText puts the cursor at the start and clears the undo history, so it is avoided when
  // the text is the same.
  if (edit()->toPlainText() != loaded_) edit()->setPlainText(loaded_);
}

// Never refuses, so a memo does not stop bindings::commit. When the write fails the edit is given
// up and the stored text shown.
bool text_block::commit(bool interactive) {
  (void)interactive;
  if (!dirty()) return true;
  bindings* b = owner();
  const QString now = edit()->toPlainText();
  if (b != nullptr && b->write(memo_, memo_to_stored(now)))
    loaded_ = now;
  else {
    loaded_ = memo_to_shown(stored());
    edit()->setPlainText(loaded_);
  }
  return true;
}

bool text_block::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit()) {
    if (event->type() == QEvent::FocusOut) {
      bindings* b = owner();
      // There is no user_left() test here: the memo is also written when a message or a menu takes
      // the focus.
      if (b != nullptr && !b->closing) commit(false);
    } else if (event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(event);
      const bool plain = (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
      const QTextCursor c = edit()->textCursor();
      // Up and Enter move between controls only from the very start of the text with nothing
      // selected. Elsewhere they keep their meaning in the editor: a line up, a new line.
      if (plain && c.position() == 0 && !c.hasSelection()) {
        if (k->key() == Qt::Key_Up && up_) {
          if (QWidget* t = up_()) {
            t->setFocus(Qt::BacktabFocusReason);
            return true;
          }
        }
        if (is_enter(k)) {
          QWidget* t = enter_ ? enter_() : nullptr;
          if (t != nullptr)
            t->setFocus(Qt::TabFocusReason);
          else
            move_on(edit());
          return true;
        }
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

// Runs one key press and undoes its effect on the text if the box refused the input. Otherwise a
// forbidden key pressed over a selection could delete the selected text and put nothing in its
// place.
void keep_text_on_refusal(QLineEdit& edit, const std::function<void()>& press) {
  const QString before = edit.text();
  const int at = edit.cursorPosition();
  const int from = edit.selectionStart();
  const int length = static_cast<int>(edit.selectedText().size());
  bool rejected = false;
  const QMetaObject::Connection seen =
      QObject::connect(&edit, &QLineEdit::inputRejected, [&rejected] { rejected = true; });
  press();
  // The handler writes to a local variable, so the connection must not outlive this call.
  QObject::disconnect(seen);
  if (!rejected || edit.text() == before) return;
  edit.setText(before);
  // selectionStart() is -1 when nothing was selected; then only the cursor is put back.
  if (from >= 0)
    edit.setSelection(from, length);
  else
    edit.setCursorPosition(at);
}

// ---- field_box ----

field_box::field_box(bindings& owner, QWidget* parent, field_ref field, box_kind kind, const QString& mask)
    : QLineEdit(parent), binding(owner), field_(std::move(field)), kind_(kind) {
  setProperty(field_property, qs(field_.field));
  connect(this, &QLineEdit::textEdited, this, [this] { edited_ = true; });
  switch (kind_) {
    case box_kind::text:
    case box_kind::upper:
      if (const int w = field_.width(); w > 0) setMaxLength(w);
      if (kind_ == box_kind::upper)
        connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
          const QString up = t.toUpper();
          if (up == t) return;
          // setText moves the cursor to the end, so its place is kept for typing in the middle of
          // a text. It emits no textEdited, so this handler does not call itself.
          const int at = cursorPosition();
          setText(up);
          setCursorPosition(at);
        });
      break;
    case box_kind::digits: {
      // Every digit position may stay empty while the user types; separators are not stored.
      QString m = mask.isEmpty() ? QStringLiteral("99999999-99999999-99999999") : mask;
      m.replace(QLatin1Char('9'), QLatin1Char('0'));
      setInputMask(m);
      select_on_entry_ = true;
      break;
    }
    case box_kind::amount:
      setValidator(new amount_validator(this));
      setAlignment(Qt::AlignRight);
      select_on_entry_ = true;
      break;
    case box_kind::date:
      setInputMask(QStringLiteral("0000.00.00"));
      break;
  }
  refresh();
}

// A dot goes before a digit when the number of digits from there on is divisible by three: 1234567
// has six left at index 1 and three at index 4, giving "1.234.567". The sign is left out of the
// count and put in front at the end.
QString field_box::amount_text(double v) {
  const long long n = std::llround(std::fabs(v));
  QString digits = QString::number(n);
  QString out;
  for (int i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.append(QLatin1Char('.'));
    out.append(digits[i]);
  }
  return v < 0 ? QStringLiteral("-") + out : out;
}

QString field_box::date_text(const std::optional<xbase::date>& d) {
  if (!d) return {};
  return QStringLiteral("%1.%2.%3")
      .arg(d->year, 4, 10, QLatin1Char('0'))
      .arg(d->month, 2, 10, QLatin1Char('0'))
      .arg(d->day, 2, 10, QLatin1Char('0'));
}

// Nothing means that the input cannot be stored and must be refused. A blank date is different: it
// is a valid, empty value, while a half-filled or impossible one is refused.
std::optional<xbase::value> field_box::value_shown() const {
  switch (kind_) {
    case box_kind::text:
    case box_kind::upper:
      return xbase::value(text().toStdString());
    case box_kind::digits:
      return xbase::value(digits_of(text()).toStdString());
    case box_kind::amount: {
      const QString d = digits_of(text());
      if (d.size() > 8) return std::nullopt;
      return xbase::value(d.isEmpty() ? 0.0 : d.toDouble());
    }
    case box_kind::date: {
      const QString d = digits_of(text());
      if (d.isEmpty()) return xbase::value();
      if (d.size() != 8) return std::nullopt;
      // "20240229" is split into 2024, 2 and 29.
      const int y = d.left(4).toInt(), m = d.mid(4, 2).toInt(), day = d.right(2).toInt();
      if (!possible_date(y, m, day)) return std::nullopt;
      return xbase::value(xbase::date{y, m, day});
    }
  }
  return std::nullopt;
}

QString field_box::shown_for_stored() const {
  switch (kind_) {
    case box_kind::text:
    case box_kind::upper:
    case box_kind::digits:
      return qs(field_.text());
    case box_kind::amount:
      return amount_text(field_.number());
    case box_kind::date: {
      const xbase::value v = field_.get();
      if (const auto* d = std::get_if<xbase::date>(&v)) return date_text(*d);
      return {};
    }
  }
  return {};
}

void field_box::refresh() {
  edited_ = false;
  const QString t = shown_for_stored();
  // Only the digits are handed over; the input mask supplies the dots.
  if (kind_ == box_kind::date)
    setText(digits_of(t));
  else
    setText(t);
  setCursorPosition(0);
}

// False only when the input was refused and the focus taken back. Without `warn`, bad input is
// dropped silently. on_leave runs even if nothing was typed, but not after a failed write.
bool field_box::accept_input(bool warn) {
  bindings* b = owner();
  if (b == nullptr) return true;
  if (!edited_) {
    refresh();
    if (on_leave) on_leave();
    return true;
  }
  const std::optional<xbase::value> v = value_shown();
  if (!v) {
    if (!warn) {
      refresh();
      return true;
    }
    // Content already refused is not warned about again; the focus still returns to the box.
    if (refused_ != text()) {
      refused_ = text();
      checking_ = true;
      b->msg().warning("Hibás dátum!");
      checking_ = false;
    }
    b->refocusing = true;
    setFocus(Qt::OtherFocusReason);
    b->refocusing = false;
    return false;
  }
  refused_.clear();
  // An unchanged value is not written, so merely passing through a box cannot run into another
  // user's lock.
  if (!same_value(*v, field_.get()) && !b->write(field_, *v)) {
    refresh();
    return true;
  }
  // Brings the input into its stored form: a typed 1250 becomes "1.250".
  refresh();
  if (on_leave) on_leave();
  return true;
}

bool field_box::commit(bool interactive) {
  if (!edited_) return true;  // only what the user typed is pending
  const std::optional<xbase::value> v = value_shown();
  if (v && same_value(*v, field_.get())) return true;
  return accept_input(interactive);
}

void field_box::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  if (select_on_entry_) QTimer::singleShot(0, this, [this] { selectAll(); });
}

void field_box::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  bindings* b = owner();
  // The box's own message, a closing form, a refused box taking the focus back, another window
  // coming up and the box being hidden all cause a FocusOut without the user leaving.
  if (checking_ || b == nullptr || b->closing || b->refocusing || !user_left(e) || !isVisible()) return;
  // A repeated refusal of the same content is warned about again when the user leaves.
  refused_.clear();
  accept_input(true);
}

void field_box::keyPressEvent(QKeyEvent* e) {
  if (is_enter(e)) {
    e->accept();
    // The FocusOut this causes runs accept_input(), so Enter needs no check of its own.
    focusNextChild();  // leaving checks and writes
    return;
  }
  keep_text_on_refusal(*this, [&] { QLineEdit::keyPressEvent(e); });
}

// ---- check_box ----

check_box::check_box(bindings& owner, QWidget* parent, field_ref field, const QString& caption)
    : QCheckBox(caption, parent), binding(owner), field_(std::move(field)) {
  setProperty(field_property, qs(field_.field));
  // Qt has already switched the mark when clicked arrives, so a failed write must put it back
  // through refresh(). The other controls are not refreshed here, unlike after an option_pair
  // answer.
  connect(this, &QCheckBox::clicked, this, [this](bool on) {
    bindings* b = this->owner();
    if (b == nullptr || !b->write(field_, on)) {
      refresh();
      return;
    }
    if (on_change) on_change(on);
  });
  refresh();
}

void check_box::refresh() { setChecked(field_.flag()); }

// ---- find_bound ----

QWidget* find_bound(QWidget* root, const QString& field) {
  // Gives the first match among all descendants. For a text_block that is the inner editor, since
  // the property is set there and not on the frame.
  if (root == nullptr) return nullptr;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (w->property(field_property).toString() != field) continue;
    if (qobject_cast<QGroupBox*>(w) != nullptr) continue;  // the box of a pair, not its group
    return w;
  }
  return nullptr;
}

}  // namespace ui

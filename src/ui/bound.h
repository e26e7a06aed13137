#pragma once
// Controls bound to table fields: there is no save step, a control writes into its field as
// soon as a value is accepted. Every working form that edits its tables this way (the
// chapter forms above all) builds its pages from these:
//
//   field_ref        a field of a table in a set of open tables, looked up at each use
//   bindings         what the bound controls of one form share: the messenger, the sample
//                    texts, refresh() of every control and commit() of pending edits
//   option_pair      the one-digit number box `tradN` with its option group `radioN`
//   text_block       the memo editor `szovegbe` with "Átvesz", "Töröl" and the hint
//   field_box        character, masked (digits only), amount and date boxes
//   check_box        a check box over a logical field
//   list_grid        an editable grid over a list table (ui/list_grid.h)
//   group            controls shown and hidden together
//
// Writes: boxes, option pairs and check boxes write when a value is accepted (a digit typed,
// an option chosen, a box left or Enter pressed); memo editors when they are left. A form
// calls bindings::commit() before it changes page, rebuilds, previews or closes, so an edit
// that is still in a control is never lost. A write that fails (the record lock not got
// within the retry time, a value that does not fit) is shown in the program's dialogs and the
// control shows the stored value again.
//
// refresh() shows the stored values and never runs a change handler: handlers run only on a
// user's action, so a refresh never copies a sample text over what the user typed.

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/controls.h"
#include "ui/messenger.h"
#include "xbase/value.h"

class QRadioButton;
class QPlainTextEdit;

namespace xbase {
class session;
class table;
}  // namespace xbase

namespace ui {

// A field of the current row of a table open in `tables` under `alias`. The table is looked
// up by its alias at every use, so a table closed and opened again is found again.
struct field_ref {
  xbase::session* tables = nullptr;
  std::string alias;
  std::string field;

  xbase::table* table() const;  // null when the alias is not open
  // The field's stored width (C: characters, N: digits and point); 0 when unknown.
  int width() const;
  // The stored value; blank when the table is not open or stands on no row.
  xbase::value get() const;
  std::string text() const;  // C and M as UTF-8, right blanks of C removed
  double number() const;
  bool flag() const;
};

// Memo texts are kept with CR LF line ends in the tables, whatever the editor uses.
std::string memo_to_stored(const QString& shown);
QString memo_to_shown(const std::string& stored);

class binding;

class bindings : public QObject {
  Q_OBJECT

 public:
  explicit bindings(QObject* parent = nullptr, messenger* m = nullptr);
  ~bindings() override;

  messenger& msg() const { return messages_ != nullptr ? *messages_ : dialogs(); }
  void set_messenger(messenger* m) { messages_ = m; }

  // Every control shows its stored value again; no change handler runs.
  void refresh();
  // Writes every edit still pending in a control. `interactive`: a value that cannot be
  // accepted (a digit outside the options, an impossible date) is warned about, its control
  // takes the focus and false is returned, so the caller stays where it is. Otherwise such a
  // value is dropped without a word (the form is closing) and the stored value stands.
  bool commit(bool interactive = true);

  // Writes `v` into the field of the current row. A failure is shown and false returned.
  bool write(const field_ref& f, const xbase::value& v);

  // The sample text of `key` in variant `variant` ("sz1" …), for "Átvesz" and the answers'
  // rules. Set by the form; it reports a missing key itself and returns nothing then.
  std::function<std::optional<std::string>(const std::string& key, const std::string& variant)> sample_text;

  // True while the form closes: leaving a control then checks and warns about nothing.
  bool closing = false;
  // True while a refused control takes the focus back: the control the focus had already
  // reached was not left by the user, so it checks nothing and runs no leave rule.
  bool refocusing = false;

  void add(binding* b);
  void remove(binding* b);

 private:
  messenger* messages_;
  std::vector<binding*> members_;
};

class binding {
 public:
  explicit binding(bindings& owner);
  virtual ~binding();
  binding(const binding&) = delete;
  binding& operator=(const binding&) = delete;

  virtual void refresh() = 0;
  virtual bool commit(bool interactive) {
    (void)interactive;
    return true;
  }
  bindings* owner() const { return owner_.data(); }

 private:
  QPointer<bindings> owner_;
};

// Controls shown and hidden together by an answer; hiding keeps the fields' contents.
class group {
 public:
  group() = default;
  group(std::initializer_list<QWidget*> members);
  void add(QWidget* w);
  void add(std::initializer_list<QWidget*> ws);
  void set_shown(bool shown);
  bool shown() const { return shown_; }

 private:
  std::vector<QPointer<QWidget>> members_;
  bool shown_ = true;
};

// When the number box of an option pair applies its answer.
enum class apply_on {
  change,  // on every change of its content: the digit is written, then the answer applied
  leave,   // each time the box is left (or Enter pressed), also when the digit did not change
};

// The option pair: a one-digit number box `tradN` and an option group `radioN` with 2 to 5
// options `Option1` …, bound to the same numeric field. The box takes only the numbers of
// its options; anything else (0, an empty box) is refused with the warning box "Hibás adat!"
// when the box is left, the focus stays, and nothing is written or applied. The options
// take no tab stop; the chosen one is bold. Choosing an option writes its number, shows the
// stored values of the form again and applies the answer.
class option_pair : public QObject, public binding {
  Q_OBJECT

 public:
  option_pair(bindings& owner, QWidget* parent, field_ref field, int number, const QStringList& options,
              apply_on when);

  // The warning of a box with `count` options: "Válasszon a megadott pontok közül ( 1,2 ) !"
  // for two and three, "( 1-4 )" and "( 1-5 )" for four and five.
  static QString warning_text(int count);

  // Puts the box at x, y (24 × 21) and the group at gx, gy, gw wide, one option per line of
  // `line` height (captions that need two lines get two: `tall` lists their numbers).
  void place(int x, int y, int gx, int gy, int gw, int line = 20, std::vector<int> tall = {});

  int count() const { return static_cast<int>(options_.size()); }
  int stored() const;  // the field's value
  QLineEdit* box() const { return box_; }
  QGroupBox* options_group() const { return group_; }
  QRadioButton* option(int n) const { return options_.at(static_cast<std::size_t>(n - 1)); }

  // The answer's rule; runs with a valid number after it has been written.
  std::function<void(int)> on_apply;

  void refresh() override;
  bool commit(bool interactive) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool valid(const QString& text) const;
  void typed(const QString& text);
  // The box is left: false when its content was refused (the focus is put back).
  bool left(bool warn);
  void chosen(int n);
  void refuse();
  void show_bold(int n);

  field_ref field_;
  apply_on when_;
  QLineEdit* box_;
  QGroupBox* group_;
  std::vector<QRadioButton*> options_;
  bool checking_ = false;
  bool edited_ = false;     // the user typed since the stored value was shown
  QString refused_;         // the content last warned about, so one refusal is not warned twice
  bool moving_on_ = false;  // Tab or Enter has applied the answer and moves the focus on
};

// Where "Átvesz" of a text block takes its text from.
struct text_source {
  std::string key;                          // sample key, "04"
  std::string variant;                      // fixed variant, "sz1"
  std::function<std::string()> variant_by;  // or the variant an answer chooses
  std::function<std::string()> composed;    // or a text composed from the answers
  // or key and variant both chosen by the answers
  std::function<std::pair<std::string, std::string>()> key_and_variant;

  static text_source sample(std::string key, std::string variant = "sz1");
  static text_source by_answer(std::string key, std::function<std::string()> variant);
  static text_source by_rule(std::function<std::pair<std::string, std::string>()> choose);
  static text_source compose(std::function<std::string()> text);
};

// The standard hint beside a text block.
inline constexpr const char* standard_hint = "Módosítsa  a szöveget a kívánt tartalomra ( törölheti is) !";

// A text block: the memo editor `name` (class szovegbe, its edit box Edit1 bound to the memo),
// the button "Átvesz" (when the block has a source), the button "Töröl" and a hint. Both
// buttons are out of the tab order; after either the block shows its memo and the editor
// takes the focus. The memo is written when the editor is left. In the editor, Up and Enter
// while the cursor stands at the very start of the text move the focus to the block's
// previous and next control (set_keys); elsewhere they edit.
class text_block : public QObject, public binding {
  Q_OBJECT

 public:
  text_block(bindings& owner, QWidget* parent, field_ref memo, const QString& name,
             std::optional<text_source> source, const QString& hint = QString::fromUtf8(standard_hint));

  // The hint on the first line, the editor below it (w − 96 wide), the buttons to its right.
  void place(int x, int y, int w, int h);
  // `up` null: Up has no special meaning; `enter` null: Enter at the start goes to the next
  // control in the tab order. Either may be given as a function, for a target that depends
  // on what is shown.
  void set_keys(QWidget* up, QWidget* enter);
  void set_key_targets(std::function<QWidget*()> up, std::function<QWidget*()> enter);
  void set_hint(const QString& text);

  // "Átvesz": copies the source's text into the memo. False when nothing was copied (a
  // missing sample key, which has been reported, or a block without source).
  bool load_sample();
  // Writes `text` into the memo and shows it; an edit pending in the editor is replaced.
  bool set_text(const std::string& text);
  std::string stored() const;

  bkoszt::szovegbe* editor() const { return editor_; }
  QPlainTextEdit* edit() const;
  bkoszt::alap* atvesz() const { return atvesz_; }
  bkoszt::alap* torol() const { return torol_; }
  bkoszt::sszov* hint() const { return hint_; }
  // Every control of the block, for a visibility group.
  std::vector<QWidget*> widgets() const;

  void refresh() override;
  bool commit(bool interactive) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool dirty() const;

  field_ref memo_;
  std::optional<text_source> source_;
  bkoszt::szovegbe* editor_;
  bkoszt::alap* atvesz_ = nullptr;
  bkoszt::alap* torol_;
  bkoszt::sszov* hint_;
  QString loaded_;  // what the editor showed last from the table
  std::function<QWidget*()> up_;
  std::function<QWidget*()> enter_;
};

// Runs `press`, a line edit's own handling of a key, and keeps what the line edit showed when
// its mask or validator refused the typed character: the line edit would already have dropped
// the selected text (all of it, in a box that selects its content on entry) before it found
// the character refused. The selection or the cursor is put back too.
void keep_text_on_refusal(QLineEdit& edit, const std::function<void()>& press);

// What a field box edits.
enum class box_kind {
  text,    // a character field, at most its width
  upper,   // the same, turned to upper case as it is typed
  digits,  // digits under an input mask such as "99999999-99999999-99999999"; only the digits are stored
  amount,  // a whole number of at most eight digits shown with the thousands dot ("12.345.678")
  date,    // YYYY.MM.DD, may be empty; an impossible date is refused
};

// A one-line box bound to a field. It writes when Enter is pressed or the box is left;
// Enter then moves to the next control. An amount and a digits box select their whole
// content when they get the focus (a text box when select_on_entry is set).
class field_box : public QLineEdit, public binding {
  Q_OBJECT

 public:
  field_box(bindings& owner, QWidget* parent, field_ref field, box_kind kind, const QString& mask = {});

  void set_select_on_entry(bool select) { select_on_entry_ = select; }
  // Runs after the box was left with an accepted value (written or unchanged).
  std::function<void()> on_leave;

  box_kind kind() const { return kind_; }
  // What the box would store now; nullopt while its content cannot be accepted.
  std::optional<xbase::value> value_shown() const;
  // The texts the box shows for a stored value.
  static QString amount_text(double v);
  static QString date_text(const std::optional<xbase::date>& d);

  void refresh() override;
  bool commit(bool interactive) override;

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool accept_input(bool warn);
  QString shown_for_stored() const;

  field_ref field_;
  box_kind kind_;
  bool select_on_entry_ = false;
  bool checking_ = false;
  bool edited_ = false;  // the user typed since the stored value was shown
  QString refused_;
};

// A check box over a logical field; a click writes it and runs on_change.
class check_box : public QCheckBox, public binding {
  Q_OBJECT

 public:
  check_box(bindings& owner, QWidget* parent, field_ref field, const QString& caption);
  std::function<void(bool)> on_change;
  void refresh() override;

 private:
  field_ref field_;
};

// Finds the bound control (option box, memo editor, field box) of `field` under `root`;
// each carries the field's name in its property "field".
QWidget* find_bound(QWidget* root, const QString& field);

}  // namespace ui

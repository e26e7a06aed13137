/*
 * Shows short texts and questions in modal boxes and asks for the name of a file to save. The
 * messenger methods and the free functions of the same names meet in show_message(), which builds
 * a message_dialog on the stack, runs it and hands back the answer stored in it. Warnings about
 * field contents go through a plain message box instead. The save dialog completes the typed name
 * before the stock dialog examines it. The caller is held until the box closes.
 */
#include "ui/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <algorithm>

#include "ui/controls.h"
#include "ui/shell.h"

namespace ui {

namespace {

// The count drives the layout: the constructor pads or cuts the texts to it and places the buttons
// below that many rows. A kind without a case here gets a single row.
int line_count(message_kind k) {
  switch (k) {
    case message_kind::uzen1:
    case message_kind::uzen3:
      return 1;
    case message_kind::uzen12:
    case message_kind::uzen22i:
    case message_kind::uzen22h:
      return 2;
    case message_kind::uzen13:
    case message_kind::uzen23h:
      return 3;
  }
  return 1;
}

// The text is read as UTF-8 by its length, so a zero byte inside does not end it.
QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

void dialog_messenger::uzen1(const std::string& a) { show_message(message_kind::uzen1, {qs(a)}, shell_); }
void dialog_messenger::uzen12(const std::string& a, const std::string& b) {
  show_message(message_kind::uzen12, {qs(a), qs(b)}, shell_);
}
void dialog_messenger::uzen13(const std::string& a, const std::string& b, const std::string& c) {
  show_message(message_kind::uzen13, {qs(a), qs(b), qs(c)}, shell_);
}
bool dialog_messenger::uzen22i(const std::string& a, const std::string& b) {
  return show_message(message_kind::uzen22i, {qs(a), qs(b)}, shell_);
}
bool dialog_messenger::uzen22h(const std::string& a, const std::string& b) {
  return show_message(message_kind::uzen22h, {qs(a), qs(b)}, shell_);
}
bool dialog_messenger::uzen23h(const std::string& a, const std::string& b, const std::string& c) {
  return show_message(message_kind::uzen23h, {qs(a), qs(b), qs(c)}, shell_);
}
bool dialog_messenger::uzen3(const std::string& a) {
  return show_message(message_kind::uzen3, {qs(a)}, shell_);
}
// This does not pass through message_dialog, so shell_ and its zoom have no part in it.
void dialog_messenger::warning(const std::string& text) {
  hibas_adat(QApplication::activeWindow(), qs(text));
}

// The object is made at the first call and shared by later callers.
messenger& dialogs() {
  static dialog_messenger m;  // the defaults: nothing in it to replace
  return m;
}

// Runs the open once, without a retry. On failure the user sees the fixed text with an empty
// second line; the status itself is dropped, so a caller that needs the cause must keep it inside
// `open`.
bool nyithiba(const std::function<xbase::status()>& open, messenger& m) {
  const xbase::status st = open();
  if (st.is_ok()) return true;
  m.uzen12(open_error_text, "");
  return false;
}

message_dialog::message_dialog(message_kind kind, const QStringList& lines, QWidget* parent,
                               shell_services shell)
    : sform(parent, nullptr, /*base_steps=*/false, std::move(shell)), kind_(kind) {
  const int n = line_count(kind);
  // uzen13 given two texts gets an empty third row; uzen12 given three drops the last. From here
  // on lines_ holds exactly n entries, which the loop over the boxes relies on.
  for (int i = 0; i < n; ++i) lines_.append(i < lines.size() ? lines[i] : QString());
  setObjectName(QString::fromLatin1([kind] {
    switch (kind) {
      case message_kind::uzen1:
        return "uzen1";
      case message_kind::uzen12:
        return "uzen12";
      case message_kind::uzen13:
        return "uzen13";
      case message_kind::uzen22i:
        return "uzen22i";
      case message_kind::uzen22h:
        return "uzen22h";
      case message_kind::uzen23h:
        return "uzen23h";
      case message_kind::uzen3:
        return "uzen3";
    }
    return "uzen1";
  }()));
  setModal(true);
  // With CustomizeWindowHint the window gets just the hints named here, which is how the close box
  // is left out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  if (kind == message_kind::uzen3) setWindowTitle(QStringLiteral("Figyelem!"));

  const bool question = is_question();
  auto* pic = new QLabel(this);
  pic->setObjectName(QStringLiteral("Image1"));
  pic->setPixmap(picture(question ? QStringLiteral("kerd") : QStringLiteral("misc02")).pixmap(32, 32));
  pic->setScaledContents(true);  // the picture grows with the zoom
  pic->setGeometry(18, 18, 32, 32);

  constexpr int box_left = 64, box_top = 14, box_height = 24;
  QFont text_font = font();
  text_font.setPointSize(10);
  text_font.setBold(true);
  // Wide enough for the longest line, so that no message is cut off.
  int box_width = 380;
  // Measured in the bold font the boxes use, as the form's own font would give other widths. A
  // text 500 pixels wide makes the boxes 516, a short one leaves them at 380.
  const QFontMetrics metrics(text_font);
  for (const QString& l : lines_) box_width = std::max(box_width, metrics.horizontalAdvance(l) + 16);
  box_width = std::min(box_width, 1000);
  for (int i = 0; i < n; ++i) {
    auto* box = new QLineEdit(lines_[i], this);
    box->setObjectName(QStringLiteral("Text%1").arg(i + 1));
    box->setFont(text_font);
    box->setFrame(false);
    // A disabled box cannot be typed into or selected from, but would be drawn grey; the palette
    // below gives it black text on the window's own colour, so it looks like a label.
    box->setEnabled(false);
    box->setFocusPolicy(Qt::NoFocus);
    box->setCursorPosition(0);
    QPalette p = box->palette();
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0, 0, 0));
    p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Active, QPalette::Window));
    box->setPalette(p);
    // Rows stand 26 pixels apart, with their tops at 14, 40 and 66.
    box->setGeometry(box_left, box_top + i * (box_height + 2), box_width, box_height);
  }

  // With two rows and the narrowest box, buttons_top is 14 + 52 + 16 = 82, the width 64 + 380 + 16
  // = 460 and the final height 82 + 28 + 16 = 126.
  const int buttons_top = box_top + n * (box_height + 2) + 16;
  const int width = box_left + box_width + 16;
  constexpr int bw = 86, bh = 28;
  QFont button_font = font();
  button_font.setPointSize(9);
  button_font.setBold(true);
  auto make_button = [&](const QString& caption, const char* name, int left) {
    auto* b = new focus_button(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(button_font);
    b->setGeometry(left, buttons_top, bw, bh);
    b->setAutoDefault(true);
    return b;
  };
  if (!question) {
    focus_button* ok = make_button(QStringLiteral("OK"), "ok", (width - bw) / 2);
    ok->set_focus_colour(QColor(0, 0, 0));  // the OK buttons keep their colour
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    ok->setFocus();
  } else {
    const bool nem_first = kind == message_kind::uzen3;
    // The pair stands 8 pixels to either side of the middle: at a width of 460 the left edges are
    // 136 and 238.
    const int left1 = width / 2 - bw - 8, left2 = width / 2 + 8;
    focus_button* igen = make_button(QStringLiteral("Igen"), "igen", nem_first ? left2 : left1);
    focus_button* nem = make_button(QStringLiteral("Nem"), "nem", nem_first ? left1 : left2);
    // Tab order follows creation, and "Igen" is created first; where "Nem" stands on the left, the
    // order is turned to match.
    if (nem_first) setTabOrder(nem, igen);
    const QColor fc = kind == message_kind::uzen3 ? focus_dark_red : focus_red;
    igen->set_focus_colour(fc);
    nem->set_focus_colour(fc);
    connect(igen, &QPushButton::clicked, this, [this] { choose(true); });
    connect(nem, &QPushButton::clicked, this, [this] { choose(false); });
    // The answer that a slip of Enter gives should be the harmless one, except for the
    // question whose "Igen" is the usual answer (the backup question at exit).
    focus_button* first = kind == message_kind::uzen22i ? igen : nem;
    // Default and focus go to the same button: an auto-default button takes Enter while it has the
    // focus, so focus on the other one would override the default.
    first->setDefault(true);
    first->setFocus();
  }
  setFixedSize(width, buttons_top + bh + 16);

  set_esc_closes(kind == message_kind::uzen12 || kind == message_kind::uzen13 || question);
  // is_question() counts uzen3 too, so the line above has just allowed Esc for it; this takes it
  // back and must stay second.
  if (kind == message_kind::uzen3) set_esc_closes(false);
  // Comes last, since it zooms and centres the form with the controls and size it has by now.
  finish_design();
}

bool message_dialog::is_question() const {
  return kind_ == message_kind::uzen22i || kind_ == message_kind::uzen22h || kind_ == message_kind::uzen23h ||
         kind_ == message_kind::uzen3;
}

// Counts from 1; a number outside the kind's rows gives an empty text.
QString message_dialog::line(int n) const { return n >= 1 && n <= lines_.size() ? lines_[n - 1] : QString(); }

void message_dialog::choose(bool yes) {
  // Stored before the dialog ends, because show_message() reads this and not the result code of
  // exec().
  answer_ = yes;
  if (yes)
    accept();
  else
    reject();
}

void message_dialog::escape() {
  answer_ = false;
  reject();
}

bool show_message(message_kind kind, const QStringList& lines, const shell_services& shell) {
  message_dialog dialog(kind, lines, QApplication::activeWindow(), shell);
  // Blocks until a button or an allowed Esc ends the dialog; the object is still alive then, so
  // its answer can be read.
  dialog.exec();
  return dialog.answer();
}

// These run with default services, while the messenger's methods pass on shell_.
void uzen1(const QString& a) { show_message(message_kind::uzen1, {a}); }
void uzen12(const QString& a, const QString& b) { show_message(message_kind::uzen12, {a, b}); }
void uzen13(const QString& a, const QString& b, const QString& c) {
  show_message(message_kind::uzen13, {a, b, c});
}
bool uzen22i(const QString& a, const QString& b) { return show_message(message_kind::uzen22i, {a, b}); }
bool uzen22h(const QString& a, const QString& b) { return show_message(message_kind::uzen22h, {a, b}); }
bool uzen23h(const QString& a, const QString& b, const QString& c) {
  return show_message(message_kind::uzen23h, {a, b, c});
}
bool uzen3(const QString& a) { return show_message(message_kind::uzen3, {a}); }

void hibas_adat(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Hibás adat!"), text, QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("hibas_adat"));
  box.exec();
}

namespace {

class typed_save_dialog final : public QFileDialog {
 public:
  typed_save_dialog(QWidget* parent, const QString& prompt, const QString& proposed, const QString& type,
                    const QString& filter)
      : QFileDialog(parent, prompt, proposed, filter), type_(type) {}

 protected:
  void accept() override {
    // The name box is found by the object name Qt gives it in its own dialog. If it is not found,
    // the name goes on unchanged.
    if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
      const QString typed = name->text().trimmed();
      // An empty name is left to the base class. A relative name is looked up in the folder the
      // dialog shows, so "docs" gets no type when a folder of that name is there.
      if (!typed.isEmpty() && !QFileInfo(directory(), typed).isDir()) name->setText(with_type(typed, type_));
    }
    QFileDialog::accept();
  }

 private:
  QString type_;
};

}  // namespace

QString ask_save_name(QWidget* parent, const QString& prompt, const QString& proposed, const QString& type,
                      const QString& filter) {
  typed_save_dialog dialog(parent, prompt, proposed, type, filter);
  // The dialog's own name box is where the type is added.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(type);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

// Case does not count: with type "rtf", "level.RTF" stays as it is, while "level.txt" becomes
// "level.txt.rtf".
QString with_type(const QString& path, const QString& type) {
  const QString ending = QLatin1Char('.') + type;
  return path.endsWith(ending, Qt::CaseInsensitive) ? path : path + ending;
}

}  // namespace ui

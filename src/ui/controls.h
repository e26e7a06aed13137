#pragma once
// The styled controls the windows are built from. Each control carries its class name as
// its objectName (the window renames it where a form needs its own name); members of the
// composite controls carry theirs ("ki", "ment", "Edit1", "Option1").
//
// Two families, as the program has always had them: `bkoszt` for the working forms and
// `dravel` for the dialogs and maintenance forms. Their buttons share the focus colour: the
// caption is red (255, 0, 0) while the button has the focus and black otherwise. The dravel
// buttons also release their window when Esc is pressed on them.

#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class QFrame;
class QPlainTextEdit;
class QRadioButton;

namespace ui {

inline const QColor focus_red{255, 0, 0};
inline const QColor focus_dark_red{128, 0, 0};

// A push button whose caption turns `focus colour` while it has the focus.
class focus_button : public QPushButton {
  Q_OBJECT

 public:
  explicit focus_button(const QString& caption = {}, QWidget* parent = nullptr);
  void set_focus_colour(const QColor& c);
  // Esc pressed on the button closes its own form: a dialog is rejected, a form on the
  // program's screen closes with its sub-window, never the program's main window.
  void set_esc_closes(bool closes) { esc_closes_ = closes; }
  bool esc_closes() const { return esc_closes_; }
  // Picture by the program's picture name ("print", "close" ...).
  void set_picture(const QString& name);
  const QString& picture_name() const { return picture_; }

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void set_caption_colour(const QColor& c);
  void close_own_form();
  QColor focus_colour_ = focus_red;
  bool esc_closes_ = false;
  QString picture_;
};

// A frame shape: the thin sunken border that the composite controls draw around themselves.
QFrame* frame_shape(QWidget* parent);

namespace bkoszt {

// Buttons of the working forms; the window sets caption and, for print buttons, the picture
// "print" or "preview".
class nyomo : public focus_button {
  Q_OBJECT
 public:
  explicit nyomo(const QString& caption = {}, QWidget* parent = nullptr);
};

// The sample-text button beside a memo editor: "Átvesz" reloads the sample text; as "Töröl"
// it empties the memo. Out of the tab order.
class alap : public focus_button {
  Q_OBJECT
 public:
  explicit alap(QWidget* parent = nullptr);
  void set_torol();   // "Töröl" with the picture "delete"
  void set_atvesz();  // back to "Átvesz" with "import"
};

// The memo editor of the chapter pages: a frame and the edit box `Edit1`.
class szovegbe : public QWidget {
  Q_OBJECT
 public:
  explicit szovegbe(QWidget* parent = nullptr);
  QPlainTextEdit* Edit1;  // NOLINT: the control's own name
 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QFrame* frame_;
};

// Exit button of the working forms: a frame and the button `ki` ("Kilépés").
class kilep : public QWidget {
  Q_OBJECT
 public:
  explicit kilep(QWidget* parent = nullptr);
  focus_button* ki;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QFrame* frame_;
};

// Save button: a frame and the button `ment` ("Mentés").
class mentes : public QWidget {
  Q_OBJECT
 public:
  explicit mentes(QWidget* parent = nullptr);
  focus_button* ment;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QFrame* frame_;
};

// An option group of two options, the first selected; value() is 1 or 2.
class radio : public QGroupBox {
  Q_OBJECT
 public:
  explicit radio(const QString& first = {}, const QString& second = {}, QWidget* parent = nullptr);
  int value() const;
  void set_value(int v);
  QRadioButton* Option1;  // NOLINT
  QRadioButton* Option2;  // NOLINT
};

// A display-only text box: disabled, cannot take the focus, text kept readable.
class ttext : public QLineEdit {
  Q_OBJECT
 public:
  explicit ttext(QWidget* parent = nullptr);
};

// Labels: hints and questions, field labels and headings, section titles and subtitles.
class sszov : public QLabel {
  Q_OBJECT
 public:
  explicit sszov(const QString& text = {}, QWidget* parent = nullptr);
};
class slabel : public QLabel {
  Q_OBJECT
 public:
  explicit slabel(const QString& text = {}, QWidget* parent = nullptr);
};
class cim : public QLabel {
  Q_OBJECT
 public:
  explicit cim(const QString& text = {}, QWidget* parent = nullptr);
};
class alcim : public QLabel {
  Q_OBJECT
 public:
  explicit alcim(const QString& text = {}, QWidget* parent = nullptr);
};

// Key hint "F1    -    Keresés", hidden until a window shows it.
class f3 : public QLabel {
  Q_OBJECT
 public:
  explicit f3(QWidget* parent = nullptr);
};

// Separator of two lines.
class alsovonal : public QWidget {
  Q_OBJECT
 public:
  explicit alsovonal(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace bkoszt

namespace dravel {

// Exit button of the maintenance forms: "Kilép", Esc closes.
class kilep : public focus_button {
  Q_OBJECT
 public:
  explicit kilep(QWidget* parent = nullptr);
};

// Start button of the backup forms: "Mentés", Esc closes.
class mentes : public focus_button {
  Q_OBJECT
 public:
  explicit mentes(QWidget* parent = nullptr);
};

// A button without caption, Esc closes.
class ures : public focus_button {
  Q_OBJECT
 public:
  explicit ures(QWidget* parent = nullptr);
};

class kisszov : public QLabel {
  Q_OBJECT
 public:
  explicit kisszov(const QString& text = {}, QWidget* parent = nullptr);
};
class szov : public QLabel {
  Q_OBJECT
 public:
  explicit szov(const QString& text = {}, QWidget* parent = nullptr);
};

class ttext : public QLineEdit {
  Q_OBJECT
 public:
  explicit ttext(QWidget* parent = nullptr);
};

// Key hint of two labels "F1" and "-  Keresés", hidden until a window shows it.
class f3 : public QWidget {
  Q_OBJECT
 public:
  explicit f3(QWidget* parent = nullptr);
  QLabel* key;
  QLabel* text;
};

class vonal : public bkoszt::alsovonal {
  Q_OBJECT
 public:
  explicit vonal(QWidget* parent = nullptr);
};

}  // namespace dravel

}  // namespace ui

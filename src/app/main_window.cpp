#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>

#include "base/versions.h"
#include "ui/shell.h"

namespace app {

namespace {

// Returned by reference so that the constructor and destructor can write the same pointer
// instance() reads.
main_window*& current() {
  static main_window* w = nullptr;
  return w;
}

// The editing commands act on the control that has the focus, whatever kind of text
// control it is.
void edit_focused(const char* slot) {
  // The three editor classes have no common text base class, but undo, redo, cut, copy, paste and
  // selectAll are slots of the same name in each, so one call by name serves them all. Other
  // widgets are left alone.
  QWidget* w = QApplication::focusWidget();
  if (w == nullptr) return;
  if (qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QPlainTextEdit*>(w) != nullptr ||
      qobject_cast<QTextEdit*>(w) != nullptr)
    QMetaObject::invokeMethod(w, slot);
}

void clear_focused() {
  // Without a focused widget every cast gives null and nothing happens. textCursor() returns a
  // copy, yet removing through it changes the document itself, so the cursor need not be set back.
  QWidget* w = QApplication::focusWidget();
  if (auto* line = qobject_cast<QLineEdit*>(w)) {
    line->del();
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    plain->textCursor().removeSelectedText();
  } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
    text->textCursor().removeSelectedText();
  }
}

// The screen: a calm background with the program's name in its lower right corner, under
// the working forms.
class screen_widget final : public QMdiArea {
 public:
  explicit screen_widget(QWidget* parent) : QMdiArea(parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QMdiArea::paintEvent(event);
    // A scroll area draws its content on the viewport, so the painter must be opened there and not
    // on the widget. The base class paints first, or its background would cover the texts.
    QPainter p(viewport());
    p.setRenderHint(QPainter::TextAntialiasing);
    // Keeps the texts 36 pixels from the right edge and 28 from the bottom: a 1000 by 700 viewport
    // leaves 964 by 672.
    const QRect room = viewport()->rect().adjusted(0, 0, -36, -28);
    QFont title = font();
    title.setPointSize(30);
    title.setBold(true);
    QFont subtitle = font();
    subtitle.setPointSize(13);
    const int sub_height = QFontMetrics(subtitle).height();
    p.setPen(QColor(255, 255, 255, 70));
    p.setFont(subtitle);
    p.drawText(room, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Pénzkezelési szabályzat"));
    p.setPen(QColor(255, 255, 255, 90));
    p.setFont(title);
    // The name's bottom edge is raised by the subtitle's height and 2 more pixels; with a height
    // of 20 it ends 22 above the subtitle's bottom edge.
    p.drawText(room.adjusted(0, 0, 0, -sub_height - 2), Qt::AlignRight | Qt::AlignBottom,
               QString::fromUtf8(base::program_title));
  }
};

}  // namespace

// The order matters: placeholder_menu() picks out "Szerkesztés" by index 5 and "Kilépés" by index
// 8.
const char* const pad_captions[9] = {"&Ugyfelek",    "&Előkészítés",  "&Fejezetek",
                                     "&Mellékletek", "&Nyomtatás",    "&Szerkesztés",
                                     "&Beállítások", "&Karbantartás", "&Kilépés"};

void placeholder_menu(main_window& window, QMenuBar& bar) {
  (void)window;
  for (int i = 0; i < 9; ++i) {
    const QString caption = QString::fromUtf8(pad_captions[i]);
    if (i == 8) {
      // "Kilépés" has no popup: choosing it runs the exit.
      QAction* exit = bar.addAction(caption);
      exit->setObjectName(QStringLiteral("pad_kilepes"));
      exit->setEnabled(false);
      continue;
    }
    QMenu* pad = bar.addMenu(caption);
    // Object names count from 1, so index 5 becomes pad_6.
    pad->menuAction()->setObjectName(QStringLiteral("pad_%1").arg(i + 1));
    if (i != 5) {
      pad->menuAction()->setEnabled(false);
      continue;
    }
    pad->setObjectName(QStringLiteral("szerkesztes"));
    auto add = [pad](const char* text, const QKeySequence& keys, std::function<void()> act) {
      QAction* a = pad->addAction(QString::fromUtf8(text));
      if (!keys.isEmpty()) a->setShortcut(keys);
      QObject::connect(a, &QAction::triggered, pad, std::move(act));
      return a;
    };
    add("&Visszavonás", QKeySequence(QStringLiteral("Ctrl+Z")), [] { edit_focused("undo"); });
    add("Visszaá&llítás", QKeySequence(QStringLiteral("Ctrl+Y")), [] { edit_focused("redo"); });
    pad->addSeparator();
    add("&Kivágás", QKeySequence(QStringLiteral("Ctrl+X")), [] { edit_focused("cut"); });
    add("&Másolás", QKeySequence(QStringLiteral("Ctrl+C")), [] { edit_focused("copy"); });
    add("&Beillesztés", QKeySequence(QStringLiteral("Ctrl+V")), [] { edit_focused("paste"); });
    add("&Törlés", QKeySequence(), [] { clear_focused(); });
    pad->addSeparator();
    add("Mindent ki&jelöl", QKeySequence(), [] { edit_focused("selectAll"); });
    pad->addSeparator();
    add("K&eresés", QKeySequence(), [] {})->setEnabled(false);
    add("&Csere", QKeySequence(), [] {})->setEnabled(false);
  }
}

main_window::main_window(menu_builder builder, QWidget* parent)
    : QMainWindow(parent), builder_(std::move(builder)) {
  setObjectName(QStringLiteral("main_window"));
  // No close box: the program is left only through its own exits.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
  setWindowIcon(ui::picture(QStringLiteral("key")));
  setWindowTitle(QString::fromUtf8(ui::program_title));
  screen_ = new screen_widget(this);
  screen_->setObjectName(QStringLiteral("screen"));
  screen_->setBackground(QColor(0x4a, 0x6f, 0x8f));
  screen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  screen_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(screen_);
  menuBar()->setObjectName(QStringLiteral("menu_bar"));
  // The window made last is the one instance() returns.
  current() = this;
}

main_window::~main_window() {
  // Clears the pointer only if it still means this window; a newer window's entry is kept.
  if (current() == this) current() = nullptr;
}

main_window* main_window::instance() { return current(); }

void main_window::rebuild_menu() {
  QMenuBar* bar = menuBar();
  // Takes only the actions off the bar; popups made with addMenu() remain its children and would
  // pile up at each rebuild. They are deleted later, not at once, since a rebuild may be running
  // from an action of one of them.
  bar->clear();
  // The popups of the old bar go with it.
  for (QMenu* old : bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) old->deleteLater();
  if (builder_)
    builder_(*this, *bar);
  else
    placeholder_menu(*this, *bar);
}

void main_window::prepare_main_window() {
  // The whole screen also where no window manager maximises windows.
  if (QScreen* sc = QWidget::screen()) setGeometry(sc->availableGeometry());
  showMaximized();
}

void main_window::set_caption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

void main_window::closeEvent(QCloseEvent* event) {
  // An ignored event leaves the window open, so an exit that closes it must call allow_close()
  // first.
  if (closing_allowed_)
    event->accept();
  else
    event->ignore();
}

}  // namespace app

#pragma once
// Finding and working the controls of an open chapter form, for the chapter forms' tests.

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStyledItemDelegate>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "chapter_forms/context.h"
#include "chapter_forms/frame.h"
#include "fixture.h"
#include "support/files.h"
#include "support/other_process.h"
#include "ui/bound.h"
#include "ui/list_grid.h"
#include "xbase/table.h"

namespace chapter_forms_test::form_helpers {

using chapter_forms::chapter_form;

inline QString q(const std::string& s) { return QString::fromStdString(s); }
inline std::string s(const char* t) { return t; }

// Opens a chapter form as the active window, the way the program brings it to the front.
inline QPointer<chapter_form> open_in_front(const chapter_forms::chapter_description& desc,
                                            const chapter_forms::chapter_context& ctx) {
  chapter_form* f = chapter_forms::open_chapter(desc, ctx);
  if (f != nullptr) {
    f->activateWindow();
    QApplication::setActiveWindow(f);
  }
  return f;
}

inline void close_form(QPointer<chapter_form>& f) {
  if (f) f->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline QLineEdit* box_of(chapter_form* f, const char* field) {
  return qobject_cast<QLineEdit*>(ui::find_bound(f, QString::fromLatin1(field)));
}

inline QPlainTextEdit* editor_of(chapter_form* f, const char* field) {
  return qobject_cast<QPlainTextEdit*>(ui::find_bound(f, QString::fromLatin1(field)));
}

inline QCheckBox* check_of(chapter_form* f, const char* field) {
  return f->findChild<QCheckBox*>(QStringLiteral("chk_") + QString::fromLatin1(field));
}

inline ui::list_grid* grid_of(chapter_form* f, const char* alias) {
  return f->findChild<ui::list_grid*>(QStringLiteral("Grid_") + QString::fromLatin1(alias));
}

// The button `which` beside the box bound to `field`.
inline QPushButton* button_of(chapter_form* f, const char* field, const char* which) {
  QWidget* edit = ui::find_bound(f, QString::fromLatin1(field));
  if (edit == nullptr) return nullptr;
  const QString name = edit->parentWidget()->objectName() + QLatin1Char('_') + QString::fromLatin1(which);
  return edit->parentWidget()->parentWidget()->findChild<QPushButton*>(name);
}

// The number of the page a control stands on; 0 when on none.
inline int page_of(QWidget* w) {
  for (QWidget* p = w; p != nullptr; p = p->parentWidget())
    if (p->objectName().startsWith(QLatin1String("Page"))) return p->objectName().mid(4).toInt();
  return 0;
}

// Whether a control would be seen on its page.
inline bool shown(QWidget* w) {
  QWidget* page = w;
  while (page != nullptr && !page->objectName().startsWith(QLatin1String("Page")))
    page = page->parentWidget();
  return w != nullptr && page != nullptr && w->isVisibleTo(page);
}

// A form just opened on a new client-year: its caption, the menu locked, the tabs of the
// `pages` question pages "1.oldal" … and the preview's "Nyomt.kép".
inline void verify_new_form(chapter_form* f, const chapter_forms_test::data_set& ds, const QString& caption,
                            int pages) {
  QCOMPARE(f->windowTitle(), caption);
  QVERIFY(ds.locked);
  QCOMPARE(f->lp()->count(), pages + 1);
  for (int p = 1; p <= pages; ++p) QCOMPARE(f->tab_caption(p), QStringLiteral("%1.oldal").arg(p));
  QCOMPARE(f->tab_caption(pages + 1), QStringLiteral("Nyomt.kép"));
}

// Types into a box and leaves it with Tab (unless told not to).
inline void type_into(chapter_form* f, QLineEdit* box, const QString& text, bool leave = true) {
  QVERIFY(box != nullptr);
  f->show_page(page_of(box));
  box->setFocus();
  box->selectAll();
  bool ascii = true;
  for (QChar c : text) ascii = ascii && c.unicode() < 128;
  if (ascii)
    QTest::keyClicks(box, text);
  else
    box->insert(text);  // the test's key mapping knows no accented letters
  if (leave) QTest::keyClick(box, Qt::Key_Tab);
}

// Types a digit into the number box of an option answer.
inline void answer(chapter_form* f, const char* field, const QString& digit, bool leave = true) {
  type_into(f, box_of(f, field), digit, leave);
}

// Runs `during` while another process holds the table `file` exclusively, as another user
// with the same chapter open does; false when that process could not take the table.
inline bool while_held(const std::filesystem::path& file, const std::function<void()>& during) {
  support::other_process other([&file](const support::other_process::stepper& step) {
    xbase::open_options o;
    o.mode = xbase::share_mode::exclusive;
    auto t = xbase::table::open(file, o);
    step(t ? 'y' : 'n');
  });
  if (other.wait() != 'y') return false;
  during();
  other.finish();
  return true;
}

// The one message of a form that a table held by another user kept from opening.
inline const std::vector<std::string> held_message{
    "Jelenleg másik felhasználó is használja az ügyfél adatait!|"};

// What such a form leaves: no form, that message, the menu unlocked, no print text of the
// chapter `prefix`.
inline void verify_kept_closed(const QPointer<chapter_form>& f, const chapter_forms_test::data_set& ds,
                               const std::string& prefix) {
  QVERIFY(!f);
  QCOMPARE(ds.messages.lines, held_message);
  QVERIFY(!ds.locked);
  QCOMPARE(ds.csopfej_rows(prefix), 0);
}

// The support tool, built beside the tests.
inline std::string tool_path() { return DALVESTO_BINARY_DIR "/bin/dalvesto-tool"; }

// What a python3 script prints, given `arg`.
inline support::process_result python(const char* script, const std::string& arg) {
  return support::run_process({"/usr/bin/python3", "-c", script, arg}, support::gather::standard_output);
}

// The text of chapter `code` (its print text with `print`) as `dalvesto-tool text` writes it.
inline support::process_result tool_text(const chapter_forms_test::data_set& ds, const char* code,
                                         bool print) {
  std::vector<std::string> argv{tool_path(), "text", ds.program().string(), "001", "2015", code};
  if (print) argv.emplace_back("--print");
  return support::run_process(argv, support::gather::standard_output);
}

// What `read_back` (a dbfread script) prints: first `head`, then the print text of chapter
// `code` that the tool writes, line for line.
inline void verify_read_back(const support::process_result& read_back, const std::string& head,
                             const chapter_forms_test::data_set& ds, const char* code) {
  QCOMPARE(read_back.exit_code, 0);
  QCOMPARE(q(read_back.out.substr(0, head.size())), q(head));
  const support::process_result print = tool_text(ds, code, true);
  QCOMPARE(print.exit_code, 0);
  QCOMPARE(q(read_back.out.substr(head.size())), q(print.out));
}

// One cell of a grid, written as the cell editor writes it.
inline void set_cell(ui::list_grid* g, int row, int column, const QString& text) {
  QVERIFY(g->list()->setData(g->list()->index(row, column), text, Qt::EditRole));
}

inline QString cell(ui::list_grid* g, int row, int column) {
  return g->list()->data(g->list()->index(row, column), Qt::DisplayRole).toString().trimmed();
}

// What a cell shows the user: its text as the column's delegate draws it.
inline QString shown_text(ui::list_grid* g, int row, int column) {
  const QModelIndex i = g->model()->index(row, column);
  auto* d = qobject_cast<QStyledItemDelegate*>(g->itemDelegateForIndex(i));
  return d != nullptr ? d->displayText(i.data(Qt::DisplayRole), QLocale()) : QString();
}

// Types `text` (ASCII) with real keys into a cell of a grid: the first key opens the cell's
// editor, the others go to that editor, which is left open.
inline void type_in_cell(chapter_form* f, ui::list_grid* g, int row, int column, const QString& text) {
  g->setFocus();
  g->setCurrentIndex(g->model()->index(row, column));
  for (QChar c : text) {
    QWidget* w = f->focusWidget() != nullptr ? f->focusWidget() : g;
    QTest::keyClick(w, c.toLatin1());
  }
}

// Types a digit into the number box of an option answer and leaves the box with `key` (Tab or
// Enter); where the focus went.
inline QWidget* focus_after_answer(chapter_form* f, QLineEdit* box, const QString& digit, int key) {
  if (box == nullptr) return nullptr;
  f->show_page(page_of(box));
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, digit);
  QTest::keyClick(box, static_cast<Qt::Key>(key));
  return f->focusWidget();
}

// Shows page `page` of the form and saves its picture as
// WHERE/NAME-ZOOM-pagePP[SUFFIX].png (the screenshot cases of the chapter-form tests).
inline bool save_page_shot(chapter_form* f, const QByteArray& where, const char* name, double zoom, int page,
                           const QString& suffix = {}) {
  f->show_page(page);
  QCoreApplication::processEvents();
  const QString file = QStringLiteral("%1/%2-%3-page%4%5.png")
                           .arg(QString::fromLocal8Bit(where), QString::fromLatin1(name),
                                zoom == 1.0 ? QStringLiteral("1.0") : QStringLiteral("1.5"))
                           .arg(page, 2, 10, QLatin1Char('0'))
                           .arg(suffix);
  return f->grab().save(file);
}

// Opens the form by `open` and saves its question pages `pages` at `zoom` (see save_page_shot).
inline void save_shots(const std::function<QPointer<chapter_form>()>& open, const QByteArray& where,
                       const char* name, double zoom, const std::vector<int>& pages,
                       const QString& suffix = {}) {
  QPointer<chapter_form> f = open();
  QVERIFY(f);
  for (int p : pages) QVERIFY(save_page_shot(f, where, name, zoom, p, suffix));
  close_form(f);
}

// Pages 1 … n.
inline std::vector<int> pages_to(int n) {
  std::vector<int> out;
  for (int p = 1; p <= n; ++p) out.push_back(p);
  return out;
}

// Every question page 1 … n of the form at the design size and at 1.5 (see save_shots).
inline void save_shots_at_both_zooms(data_set& ds, const std::function<QPointer<chapter_form>()>& open,
                                     const QByteArray& where, const char* name, int n) {
  for (double zoom : {1.0, 1.5}) {
    ds.ui_shell.zoom_factor = [zoom] { return zoom; };
    save_shots(open, where, name, zoom, pages_to(n));
  }
}

}  // namespace chapter_forms_test::form_helpers

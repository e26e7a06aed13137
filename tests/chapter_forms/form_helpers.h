#pragma once
// Finding and working the controls of an open chapter form, for the chapter forms' tests.

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QtTest>
#include <string>

#include "chapter_forms/context.h"
#include "chapter_forms/frame.h"
#include "ui/bound.h"
#include "ui/list_grid.h"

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

// One cell of a grid, written as the cell editor writes it.
inline void set_cell(ui::list_grid* g, int row, int column, const QString& text) {
  QVERIFY(g->list()->setData(g->list()->index(row, column), text, Qt::EditRole));
}

inline QString cell(ui::list_grid* g, int row, int column) {
  return g->list()->data(g->list()->index(row, column), Qt::DisplayRole).toString().trimmed();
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

}  // namespace chapter_forms_test::form_helpers

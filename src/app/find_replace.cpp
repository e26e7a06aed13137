/*
 * Searches and replaces text in a plain-text or rich-text editor from a modeless dialog. Small
 * accessors hide which of the two editor classes is in use, and the searching runs on its
 * QTextDocument. The editor's own selection carries the state between single steps: find_next()
 * selects a hit, and replace_one() replaces it if it still matches, then moves on. replace_all()
 * walks the document with separate cursors and leaves that selection out of account.
 */
#include "app/find_replace.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>

namespace app {

find_replace::find_replace(QWidget* editor, bool replacing, QWidget* parent)
    : QDialog(parent), editor_(editor) {
  setObjectName(replacing ? QStringLiteral("csere_dialog") : QStringLiteral("kereses_dialog"));
  setWindowTitle(replacing ? QStringLiteral("Csere") : QStringLiteral("Keresés"));
  // Closing deletes the dialog, so it must be created with new, and a pointer kept to it is dead
  // after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Keresett szöveg:"), this), 0, 0);
  keresett = new QLineEdit(this);
  keresett->setObjectName(QStringLiteral("keresett"));
  grid->addWidget(keresett, 0, 1);
  auto* csere_label = new QLabel(QStringLiteral("Csere erre:"), this);
  grid->addWidget(csere_label, 1, 0);
  csere = new QLineEdit(this);
  csere->setObjectName(QStringLiteral("csere"));
  grid->addWidget(csere, 1, 1);
  kisnagy = new QCheckBox(QStringLiteral("Kis- és nagybetű megkülönböztetése"), this);
  kisnagy->setObjectName(QStringLiteral("kisnagy"));
  grid->addWidget(kisnagy, 2, 0, 1, 2);
  allapot = new QLabel(this);
  allapot->setObjectName(QStringLiteral("allapot"));
  grid->addWidget(allapot, 3, 0, 1, 2);

  auto* buttons = new QHBoxLayout;
  kovetkezo = new QPushButton(QStringLiteral("Következő"), this);
  kovetkezo->setObjectName(QStringLiteral("kovetkezo"));
  kovetkezo->setDefault(true);
  cserel = new QPushButton(QStringLiteral("Csere"), this);
  cserel->setObjectName(QStringLiteral("cserel"));
  mindet = new QPushButton(QStringLiteral("Mindet"), this);
  mindet->setObjectName(QStringLiteral("mindet"));
  bezar = new QPushButton(QStringLiteral("Bezár"), this);
  bezar->setObjectName(QStringLiteral("bezar"));
  for (QPushButton* b : {kovetkezo, cserel, mindet, bezar}) buttons->addWidget(b);
  grid->addLayout(buttons, 4, 0, 1, 2);

  if (!replacing) {
    csere_label->hide();
    csere->hide();
    cserel->hide();
    mindet->hide();
  } else if (read_only()) {
    csere->setEnabled(false);
    cserel->setEnabled(false);
    mindet->setEnabled(false);
  }

  // The selected text of the editor is the first thing looked for.
  const QString selected = cursor().selectedText();
  // Qt marks a paragraph break in selectedText() with a separator character. A selection that
  // spans paragraphs is not taken over, as the one-line box could not hold it.
  if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) keresett->setText(selected);
  keresett->selectAll();

  connect(kovetkezo, &QPushButton::clicked, this, [this] { find_next(); });
  connect(cserel, &QPushButton::clicked, this, [this] { replace_one(); });
  connect(mindet, &QPushButton::clicked, this, [this] { replace_all(); });
  connect(bezar, &QPushButton::clicked, this, &QDialog::close);
}

bool find_replace::is_memo_editor(const QWidget* w) {
  return qobject_cast<const QPlainTextEdit*>(w) != nullptr || qobject_cast<const QTextEdit*>(w) != nullptr;
}

QTextDocument* find_replace::document() const {
  if (auto* p = qobject_cast<QPlainTextEdit*>(editor_.data())) return p->document();
  if (auto* t = qobject_cast<QTextEdit*>(editor_.data())) return t->document();
  return nullptr;
}

// Returns a copy: changes of position or selection reach the editor only through set_cursor().
// Without a usable editor the cursor is null and its selected text empty.
QTextCursor find_replace::cursor() const {
  if (auto* p = qobject_cast<QPlainTextEdit*>(editor_.data())) return p->textCursor();
  if (auto* t = qobject_cast<QTextEdit*>(editor_.data())) return t->textCursor();
  return {};
}

void find_replace::set_cursor(const QTextCursor& c) {
  if (auto* p = qobject_cast<QPlainTextEdit*>(editor_.data())) {
    p->setTextCursor(c);
    p->ensureCursorVisible();
  } else if (auto* t = qobject_cast<QTextEdit*>(editor_.data())) {
    t->setTextCursor(c);
    t->ensureCursorVisible();
  }
}

// A disabled editor counts as read-only, and so does a missing one.
bool find_replace::read_only() const {
  if (auto* p = qobject_cast<QPlainTextEdit*>(editor_.data())) return p->isReadOnly() || !p->isEnabled();
  if (auto* t = qobject_cast<QTextEdit*>(editor_.data())) return t->isReadOnly() || !t->isEnabled();
  return true;
}

int find_replace::flags() const { return kisnagy->isChecked() ? int(QTextDocument::FindCaseSensitively) : 0; }

// The whole selection must equal the search text: with "alma" sought, a selected "Alma" matches
// only while `kisnagy` is unticked. An empty search text never matches.
bool find_replace::selection_matches() const {
  const QString sel = cursor().selectedText();
  const Qt::CaseSensitivity cs = kisnagy->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
  return !keresett->text().isEmpty() && sel.compare(keresett->text(), cs) == 0;
}

bool find_replace::find_next() {
  QTextDocument* doc = document();
  const QString what = keresett->text();
  if (doc == nullptr || what.isEmpty()) {
    allapot->clear();
    return false;
  }
  const auto options = QTextDocument::FindFlags(flags());
  // The search starts at the end of the current selection, so repeated calls advance: in "abab",
  // "ab" is found at 0, then at 2, then at 0 again after the wrap.
  QTextCursor at = doc->find(what, cursor(), options);
  if (at.isNull()) at = doc->find(what, QTextCursor(doc), options);  // round to the start once
  if (at.isNull()) {
    allapot->setText(QStringLiteral("Nem található: ") + what);
    return false;
  }
  allapot->clear();
  set_cursor(at);
  return true;
}

// When the selection is not a hit, nothing is replaced and the call only moves to the next one.
// The result tells whether a further hit was found, not whether text was replaced.
bool find_replace::replace_one() {
  if (read_only() || document() == nullptr) return false;
  if (selection_matches()) {
    QTextCursor c = cursor();
    c.insertText(csere->text());
    set_cursor(c);
  }
  return find_next();
}

int find_replace::replace_all() {
  QTextDocument* doc = document();
  const QString what = keresett->text();
  if (read_only() || doc == nullptr || what.isEmpty()) return 0;
  const auto options = QTextDocument::FindFlags(flags());
  int count = 0;
  QTextCursor edit(doc);
  // The edit block joins all replacements into a single undo step.
  edit.beginEditBlock();
  QTextCursor at = doc->find(what, QTextCursor(doc), options);
  while (!at.isNull()) {
    at.insertText(csere->text());
    ++count;
    // After insertText() the cursor stands behind the new text, so inserted text is not searched
    // again: "a" to "aa" turns "aba" into "aabaa" with a count of 2. There is no wrap here, which
    // lets the loop end.
    at = doc->find(what, at, options);
  }
  edit.endEditBlock();
  allapot->setText(QStringLiteral("%1 helyen cserélve.").arg(count));
  return count;
}

find_replace* open_find_replace(bool replacing) {
  // The focus must be read before the dialog is shown, since activating it takes the focus from
  // the editor. With no focused widget the type test fails and null is returned.
  QWidget* w = QApplication::focusWidget();
  if (!find_replace::is_memo_editor(w)) return nullptr;
  auto* d = new find_replace(w, replacing, w->window());
  // Set before show(), because changing window flags hides a widget that is already visible.
  d->setWindowFlag(Qt::Tool);
  d->show();
  d->raise();
  d->activateWindow();
  d->keresett->setFocus();
  return d;
}

}  // namespace app

/*
 * Flattens paragraphs and table cells to plain text: runs join directly, a cell's paragraphs with
 * line feeds between them.
 */
#include "platform/word/document.h"

#include <QStringList>

namespace platform::word {

QString paragraph::text() const {
  QString out;
  for (const auto& r : runs) out += r.text;
  return out;
}

QString table_cell::text() const {
  QStringList parts;
  for (const auto& p : paragraphs) parts << p.text();
  return parts.join(QLatin1Char('\n'));
}

}  // namespace platform::word

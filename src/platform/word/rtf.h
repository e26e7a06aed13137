#pragma once
// Saving a document model as RTF, for the readers that take RTF only (the annexes' RTF file of
// the sample folder). The text is written as Unicode escapes, so every letter survives
// whatever code page the reader assumes; characters an RTF reader cannot show are dropped as in
// the OOXML writer.

#include <QByteArray>
#include <QString>

#include "platform/word/document.h"

namespace platform::word {

QByteArray rtf_text(const document& doc);

// Writes the RTF file; the file appears whole or not at all. Returns an empty text on success,
// else the reason (naming the file).
QString save_rtf(const document& doc, const QString& path);

}  // namespace platform::word

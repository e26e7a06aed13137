#pragma once
// Saving a document model as an OOXML word-processing package: a .docx document or a .dotx
// template (the same parts; only the main part's content type differs). The XML is written by
// QXmlStreamWriter, so every text is escaped; characters XML cannot hold are dropped first.

#include <QByteArray>
#include <QString>

#include "platform/word/document.h"

namespace platform::word {

enum class package_kind { document, template_file };

// Writes the package; the file appears whole or not at all. Returns an empty text on success,
// else the reason (naming the file).
QString save(const document& doc, const QString& path, package_kind kind);

// The kind that a file name asks for: ".dotx" a template, anything else a document.
package_kind kind_for_path(const QString& path);

// The main part (word/document.xml) alone, for tests that look at the XML itself.
QByteArray document_xml(const document& doc);

// `text` without the characters an XML 1.0 document cannot hold: C0 controls other than tab,
// line feed and carriage return, C1 controls, lone surrogates, U+FFFE and U+FFFF.
QString xml_safe(const QString& text);

}  // namespace platform::word

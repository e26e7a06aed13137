#pragma once
// A zip package (the container of .docx and .dotx files) read or written whole, through libzip.
// Documents and templates are small, so every part is held in memory.

#include <vector>

#include <QByteArray>
#include <QString>

namespace platform {

struct package_part {
  QString name;  // "word/document.xml"
  QByteArray data;
};

struct package_read {
  bool ok = false;
  std::vector<package_part> parts;  // in the order stored
  QString error;
};

// Reads every part of the package at `path`. Refuses a file that is not a zip archive, and
// one whose parts together exceed `max_bytes` (a damaged or hostile file must not exhaust
// memory).
package_read read_package(const QString& path, qint64 max_bytes = 256LL * 1024 * 1024);

// Writes the parts, in their order, as a new package at `path`, compressed. The file appears
// whole or not at all: libzip writes a temporary file beside it and renames it into place.
// Returns an empty text on success, else the reason.
QString write_package(const QString& path, const std::vector<package_part>& parts);

}  // namespace platform

/*
 * Turns a zip archive into a list of in-memory parts and back, through libzip. Reading takes the
 * entries in index order, holds each declared size against the cap before making room for it, and
 * stops at the first failure, so the caller gets either all parts or an error text. Writing only
 * registers the caller's buffers; libzip reads and compresses them at the closing call. Once an
 * archive is open, every early return discards it first.
 */
#include "platform/package.h"

#include <zip.h>

#include <QFile>

namespace platform {

namespace {

// When zip_open fails there is no archive to ask, only a code. The message belongs to the error
// object, so it is converted before zip_error_fini releases it.
QString zip_error_text(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  QString text = QString::fromUtf8(zip_error_strerror(&error));
  zip_error_fini(&error);
  return text;
}

QString archive_error_text(zip_t* archive) { return QString::fromUtf8(zip_strerror(archive)); }

}  // namespace

package_read read_package(const QString& path, qint64 max_bytes) {
  package_read result;
  const QByteArray native = QFile::encodeName(path);
  int code = 0;
  zip_t* archive = zip_open(native.constData(), ZIP_RDONLY, &code);
  if (archive == nullptr) {
    result.error = QStringLiteral("%1: %2").arg(path, zip_error_text(code));
    return result;
  }
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  std::vector<package_part> parts;
  qint64 total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, i, 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0 ||
        (st.valid & ZIP_STAT_NAME) == 0) {
      result.error = QStringLiteral("%1: %2").arg(path, archive_error_text(archive));
      zip_discard(archive);
      return result;
    }
    total += static_cast<qint64>(st.size);
    // The entry is first checked alone, as unsigned, so a size beyond qint64 is caught whatever
    // its cast did to the total. With a cap of 100, parts of 60 and 50 bytes stop at the second
    // (110 > 100); exactly 100 passes.
    if (st.size > static_cast<zip_uint64_t>(max_bytes) || total > max_bytes) {
      result.error = QStringLiteral("%1: túl nagy csomag").arg(path);
      zip_discard(archive);
      return result;
    }
    package_part part;
    part.name = QString::fromUtf8(st.name);
    part.data.resize(static_cast<qsizetype>(st.size));
    zip_file_t* file = zip_fopen_index(archive, i, 0);
    zip_int64_t got = file ? zip_fread(file, part.data.data(), st.size) : -1;
    if (file) zip_fclose(file);
    if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
      result.error = QStringLiteral("%1: sérült tag: %2").arg(path, part.name);
      zip_discard(archive);
      return result;
    }
    parts.push_back(std::move(part));
  }
  zip_discard(archive);
  // Parts are handed out only when all of them could be read.
  result.parts = std::move(parts);
  result.ok = true;
  return result;
}

QString write_package(const QString& path, const std::vector<package_part>& parts) {
  const QByteArray native = QFile::encodeName(path);
  int code = 0;
  zip_t* archive = zip_open(native.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (archive == nullptr) return QStringLiteral("%1: %2").arg(path, zip_error_text(code));
  for (const auto& part : parts) {
    // The buffers stay alive until zip_close below, so libzip may refer to them without copying.
    zip_source_t* source =
        zip_source_buffer(archive, part.data.constData(), static_cast<zip_uint64_t>(part.data.size()), 0);
    if (source == nullptr) {
      QString error = archive_error_text(archive);
      zip_discard(archive);
      return error;
    }
    const QByteArray name = part.name.toUtf8();
    const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      QString error = archive_error_text(archive);
      // zip_file_add takes over the source only on success, so a refused one must still be freed
      // here.
      zip_source_free(source);
      zip_discard(archive);
      return error;
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
  }
  // A failed zip_close leaves the archive open, so its error can still be read and it must then be
  // discarded.
  if (zip_close(archive) != 0) {
    QString error = QStringLiteral("%1: %2").arg(path, archive_error_text(archive));
    zip_discard(archive);
    return error;
  }
  return {};
}

}  // namespace platform

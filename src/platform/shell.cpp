/*
 * Decides which targets may go to the desktop, and makes new documents from templates. An "Open"
 * passes through url_for_open, whose empty URL means refusal, and only a non-empty one reaches the
 * launcher. A "New" reads the whole template into memory, then claims a free numbered name, then
 * fills that file, so an unreadable template leaves nothing behind in the folder. desktop_shell
 * adds the launcher to both paths.
 */
#include "platform/shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/package.h"

namespace platform {

namespace {

// Main-part content types of the OOXML word-processing templates and of the documents they make.
struct content_type_pair {
  const char* template_type;
  const char* document_type;
};
constexpr content_type_pair ooxml_types[] = {
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
     "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"},
    {"application/vnd.ms-word.template.macroEnabledTemplate.main+xml",
     "application/vnd.ms-word.document.macroEnabled.main+xml"},
};

// A .dot file is not matched here, so content_from_template copies it byte for byte.
bool is_ooxml_template(const QString& suffix) {
  return suffix.compare(QLatin1String("dotx"), Qt::CaseInsensitive) == 0 ||
         suffix.compare(QLatin1String("dotm"), Qt::CaseInsensitive) == 0;
}

// What the new document is made of: the template's bytes as they are, or for an OOXML
// template its package with the document's content type.
struct document_content {
  QByteArray bytes;                 // a plain copy, when `parts` is empty
  std::vector<package_part> parts;  // a package to write
  QString error;
};

// An empty error means success. On success `parts` is filled only for an OOXML template and is
// then never empty, which lets make_document_from_template tell a package from a plain copy by it.
document_content content_from_template(const QString& template_path) {
  document_content out;
  const QString suffix = QFileInfo(template_path).suffix();
  if (!is_ooxml_template(suffix)) {
    QFile in(template_path);
    if (in.open(QIODevice::ReadOnly)) out.bytes = in.readAll();
    // Covers a failed open and a failed read alike. Empty bytes are not an error: an empty file is
    // copied as an empty document.
    if (in.error() != QFileDevice::NoError)
      out.error = QStringLiteral("%1: %2").arg(template_path, in.errorString());
    return out;
  }
  package_read read = read_package(template_path);
  if (!read.ok) {
    out.error = read.error;
    return out;
  }
  bool found = false;
  for (auto& part : read.parts) {
    if (part.name != QLatin1String("[Content_Types].xml")) continue;
    for (const auto& pair : ooxml_types) {
      // The type is swapped as text in the raw XML, without parsing it; the other parts pass
      // through unchanged.
      if (part.data.contains(pair.template_type)) {
        part.data.replace(pair.template_type, pair.document_type);
        found = true;
      }
    }
  }
  // A .docx merely renamed to .dotx ends here, since its content types already name a document and
  // no template type matches.
  if (!found) {
    out.error = QStringLiteral("%1: nem szövegszerkesztő-sablon").arg(template_path);
    return out;
  }
  out.parts = std::move(read.parts);
  return out;
}

}  // namespace

QUrl url_for_open(const QString& target) {
  const QString text = target.trimmed();
  if (text.isEmpty()) return {};
  // A drive-less absolute path, or a relative one, is a file; anything with a scheme is an
  // address. Only the schemes a browser or mail program takes are opened: an address from a
  // table must not start an arbitrary handler.
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
    return url.host().isEmpty() ? QUrl() : url;
  }
  if (url.isValid() && scheme == QLatin1String("mailto"))
    return url.path().contains(QLatin1Char('@')) ? url : QUrl();
  if (scheme == QLatin1String("file")) {
    const QString local = url.toLocalFile();
    // Folders and missing files are refused. The URL is rebuilt from the absolute path, so a query
    // or fragment in the given address is dropped.
    return QFileInfo(local).isFile() ? QUrl::fromLocalFile(QFileInfo(local).absoluteFilePath()) : QUrl();
  }
  if (!scheme.isEmpty() && url.isValid() && scheme.size() > 1) return {};
  const QFileInfo file(text);
  if (!file.isFile()) return {};
  return QUrl::fromLocalFile(file.absoluteFilePath());
}

// The three template suffixes match in any case and give a lower-case result; another suffix keeps
// its case, so "a.RTF" gives "RTF". No suffix gives an empty text, and the new name then has no
// dot.
QString document_suffix_for(const QString& template_path) {
  const QString suffix = QFileInfo(template_path).suffix();
  const QString lower = suffix.toLower();
  if (lower == QLatin1String("dotx")) return QStringLiteral("docx");
  if (lower == QLatin1String("dotm")) return QStringLiteral("docm");
  if (lower == QLatin1String("dot")) return QStringLiteral("doc");
  return suffix;
}

new_document make_document_from_template(const QString& template_path, const QString& folder) {
  new_document result;
  const QFileInfo info(template_path);
  if (!info.isFile()) {
    result.error = QStringLiteral("A megadott fájl nem található! (%1)").arg(template_path);
    return result;
  }
  const document_content content = content_from_template(template_path);
  if (!content.error.isEmpty()) {
    result.error = content.error;
    return result;
  }
  if (!QDir().mkpath(folder)) {
    result.error = QStringLiteral("%1: a mappa nem hozható létre").arg(folder);
    return result;
  }
  const QString suffix = document_suffix_for(template_path);
  // Only the last suffix is cut: "a.b.dotx" gives "a.b", so the first document tried is "a.b
  // 1.docx".
  const QString base = info.completeBaseName();
  for (int n = 1; n < 10000; ++n) {
    const QString name = suffix.isEmpty() ? QStringLiteral("%1 %2").arg(base).arg(n)
                                          : QStringLiteral("%1 %2.%3").arg(base).arg(n).arg(suffix);
    const QString path = QDir(folder).filePath(name);
    // The empty file claims the name (O_EXCL); a second program making a document at the same
    // moment moves on to the next number.
    QFile claim(path);
    if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      // Only a taken name is worth another number. A different failure, such as a folder that
      // cannot be written, would repeat for each number, so it ends the search.
      if (QFileInfo::exists(path)) continue;
      result.error = QStringLiteral("%1: %2").arg(path, claim.errorString());
      return result;
    }
    QString error;
    if (content.parts.empty()) {
      // The flush brings out a write error of buffered data here, where it can still be reported.
      if (claim.write(content.bytes) != content.bytes.size() || !claim.flush()) {
        error = QStringLiteral("%1: %2").arg(path, claim.errorString());
      }
      claim.close();
    } else {
      // The claim is closed first because write_package opens the path by name and replaces the
      // empty file.
      claim.close();
      error = write_package(path, content.parts);
    }
    if (!error.isEmpty()) {
      // Removes the claimed file, so that no empty or partial document stays and the number is
      // free again.
      QFile::remove(path);
      result.error = error;
      return result;
    }
    result.ok = true;
    result.path = path;
    return result;
  }
  result.error = QStringLiteral("%1: nincs szabad fájlnév").arg(folder);
  return result;
}

QString default_documents_folder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QFileInfo info(documents);
  if (!documents.isEmpty() && info.isDir() && info.isWritable()) return documents;
  return QDir::tempPath();
}

desktop_shell::desktop_shell(launcher launch, QString documents_folder)
    : launch_(std::move(launch)), documents_folder_(std::move(documents_folder)) {
  // Calling an empty std::function throws, so the default is put in here and the methods can call
  // launch_ without a check.
  if (!launch_) launch_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool desktop_shell::open(const QString& target) {
  const QUrl url = url_for_open(target);
  if (url.isEmpty()) return false;
  return launch_(url);
}

new_document desktop_shell::create_from_template(const QString& template_path) {
  const QString folder = documents_folder_.isEmpty() ? default_documents_folder() : documents_folder_;
  new_document made = make_document_from_template(template_path, folder);
  if (!made.ok) return made;
  // The document stays on disk when nothing opens it, and `path` stays set beside the error, so
  // the caller can still say where it is.
  if (!launch_(QUrl::fromLocalFile(made.path))) {
    made.ok = false;
    made.error = QStringLiteral("%1: nincs program, amely megnyitná").arg(made.path);
  }
  return made;
}

}  // namespace platform

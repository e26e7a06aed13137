/*
 * Runs outside programs and turns their output into values the tests can compare. Everything goes
 * through run_program: read_docx parses the JSON that a Python script prints, convert_to_pdf
 * drives LibreOffice, and the PDF readers take text from pdftotext. The PDF text then passes
 * through squeeze, so phrases and pages are compared in the same form. The readers record a test
 * failure themselves and return an empty value, while convert_to_pdf shows a failure only by a
 * shorter list, which the caller has to check.
 */
#include "support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace platform_test {

// A program that crashes also gives -1, but its output is still handed over. When it does not
// start or runs out of time, out and err stay untouched.
int run_program(const QString& program, const QStringList& args, QByteArray* out, QByteArray* err,
                int timeout_ms, const QStringList& env) {
  QProcess p;
  if (!env.isEmpty()) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // Each entry is NAME=value and is split at the first equals sign, so "A=b=c" sets A to "b=c".
    // The entries are added to the inherited environment and replace variables of the same name.
    for (const QString& kv : env)
      e.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(e);
  }
  p.start(program, args);
  if (!p.waitForStarted(30000)) return -1;
  // Closes the program's standard input, so that one that reads it sees the end at once and does
  // not wait until the timeout.
  p.closeWriteChannel();
  if (!p.waitForFinished(timeout_ms)) {
    // The second wait lets the killed process end before the QProcess is destroyed.
    p.kill();
    p.waitForFinished(5000);
    return -1;
  }
  if (out) *out = p.readAllStandardOutput();
  if (err) *err = p.readAllStandardError();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QJsonObject read_docx(const QString& path) {
  const QString script = QStringLiteral(DALVESTO_SOURCE_DIR "/tests/platform/read_docx.py");
  QByteArray out, err;
  const int rc = run_program(QStringLiteral("/usr/bin/python3"), {script, path}, &out, &err, 120000);
  if (rc != 0) {
    ADD_FAILURE() << "python-docx cannot read " << path.toStdString() << ": " << err.toStdString();
    return {};
  }
  QJsonParseError perr;
  QJsonDocument json = QJsonDocument::fromJson(out, &perr);
  if (!json.isObject()) {
    ADD_FAILURE() << "unreadable answer of read_docx.py: " << perr.errorString().toStdString();
    return {};
  }
  return json.object();
}

bool office_available() {
  return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QStringList convert_to_pdf(const QStringList& files, const QString& out_dir, QString* log) {
  // Has to live until run_program returns, since the profile and HOME lie in it. A profile of its
  // own also keeps this run apart from a LibreOffice that is already open.
  QTemporaryDir home;
  QStringList args{
      QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(home.path() + "/profile").toString(),
      QStringLiteral("--headless"),
      QStringLiteral("--norestore"),
      QStringLiteral("--convert-to"),
      QStringLiteral("pdf"),
      QStringLiteral("--outdir"),
      out_dir};
  args += files;
  QByteArray out, err;
  // The exit code is not used: success is judged for each file below, by a PDF that exists and is
  // not empty.
  run_program(QStringLiteral("soffice"), args, &out, &err, 280000, {QStringLiteral("HOME=") + home.path()});
  if (log) *log = QString::fromUtf8(out + err);
  QStringList pdfs;
  for (const QString& f : files) {
    // Only the last suffix is replaced, so "a.b.docx" is looked for as "a.b.pdf".
    const QString pdf = QDir(out_dir).filePath(QFileInfo(f).completeBaseName() + ".pdf");
    if (QFileInfo(pdf).isFile() && QFileInfo(pdf).size() > 0) pdfs << pdf;
  }
  return pdfs;
}

QString squeeze(const QString& text) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  // replace works in place, so it is done on a copy and the caller's text stays as it was.
  return QString(text).replace(blanks, QStringLiteral(" ")).trimmed();
}

QStringList pdf_pages(const QString& pdf) {
  QByteArray out;
  if (run_program(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")}, &out) != 0) {
    ADD_FAILURE() << "pdftotext cannot read " << pdf.toStdString();
    return {};
  }
  QStringList pages;
  // pdftotext ends each page with a form feed, so the split leaves an empty entry after the last
  // page.
  for (const QString& page : QString::fromUtf8(out).split(QLatin1Char('\f'))) pages << squeeze(page);
  return pages;
}

QString pdf_text(const QString& pdf) {
  QByteArray out;
  if (run_program(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")}, &out) != 0) {
    ADD_FAILURE() << "pdftotext cannot read " << pdf.toStdString();
    return {};
  }
  // The form feeds between pages are white space as well, so a phrase is also found across a page
  // break.
  return squeeze(QString::fromUtf8(out));
}

}  // namespace platform_test

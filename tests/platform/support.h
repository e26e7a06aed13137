#pragma once
// Test support: independent readers of the documents the platform layer writes.

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace platform_test {

// What python-docx reads from a .docx or .dotx (see read_docx.py); an empty object, with a test
// failure recorded, when it cannot read the file.
QJsonObject read_docx(const QString& path);

// Whether LibreOffice and pdftotext are there; the office tests are skipped without them.
bool office_available();

// Converts each file to a PDF in `out_dir` with LibreOffice headless (a temporary HOME, so the
// user's profile is never touched). Returns the PDFs' paths in the order of `files`; a file that
// did not convert is missing from the answer. `log` receives LibreOffice's output.
QStringList convert_to_pdf(const QStringList& files, const QString& out_dir, QString* log = nullptr);

// The text of a PDF by pdftotext, every run of white space made one blank, so that a phrase is
// found wherever the lines break.
QString pdf_text(const QString& pdf);

// The pages of a PDF, each normalised as pdf_text does.
QStringList pdf_pages(const QString& pdf);

// The same normalising for a phrase to look for.
QString squeeze(const QString& text);

// Runs a program to its end; returns its exit code (-1 when it could not start or timed out).
int run_program(const QString& program, const QStringList& args, QByteArray* out = nullptr,
                QByteArray* err = nullptr, int timeout_ms = 240000, const QStringList& env = {});

}  // namespace platform_test

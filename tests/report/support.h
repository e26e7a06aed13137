#pragma once
// Shared pieces of the report tests: a QGuiApplication for fonts, temporary folders, the
// text of a PDF by pdftotext, and rows of nyom held in memory.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <vector>

#include "report/data_source.h"
#include "report/layout.h"

namespace report_test {

// The text of each page of a PDF (pdftotext -layout), split at form feeds. With a
// `fixed_pitch` (points per character) pdftotext maps x positions to columns by it, so the
// blanks inside a line of a monospaced font come out exactly.
QStringList pdf_pages(const QString& pdf, double fixed_pitch = 0);

// Points per character of DejaVu Sans Mono 9.5 pt (advance 1233/2048 em), the print lines' font.
inline constexpr double print_line_pitch = 9.5 * 1233.0 / 2048.0;
int pdf_page_count(const QString& pdf);

// Finds `expected` lines in `text_lines` in order, each as the whole line after one common
// left indentation; returns an empty string when all are found, else what went wrong.
std::string find_in_order(const QStringList& text_lines, const std::vector<QString>& expected);

// A layout from text; the test fails when it does not parse.
report::layout parse_or_die(const QString& text, const std::string& name = "test");

std::filesystem::path shipped_reports();  // data/reports of the source tree

// A justified-looking 80-column line numbered n, with runs of blanks inside.
QString sample_line(const std::string& cskod, int n);
std::vector<report::memory_source::row> nyom_rows(const std::vector<std::pair<std::string, int>>& chapters);

}  // namespace report_test

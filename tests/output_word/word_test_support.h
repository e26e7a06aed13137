#pragma once
// What the Word document tests share: a program folder with the shipped templates built from
// data/templates, and the body of a .docx as python-docx reads it.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <filesystem>
#include <string>

#include "platform/templates/render.h"

namespace word_test {

namespace fs = std::filesystem;

// pszab.dotx, mellm.dotx and the other templates into `samples`.
inline void build_templates(const fs::path& samples) {
  fs::create_directories(samples);
  auto r = platform::templates::build_templates(
      QString::fromStdString((fs::path(DALVESTO_SOURCE_DIR) / "data" / "templates").string()),
      QString::fromStdString(samples.string()));
  ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
  ASSERT_TRUE(fs::exists(samples / "pszab.dotx"));
  ASSERT_TRUE(fs::exists(samples / "mellm.dotx"));
}

// The body of the document in order: {"p": text, "align", "runs": [{"t", "b", "sz"}]} or
// {"table": [[cell texts]], "widths": [points], "lines", "shaded", "sizes", "aligns"}.
inline QJsonArray read_docx(const fs::path& file) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          {QString::fromStdString(
               (fs::path(DALVESTO_SOURCE_DIR) / "tests" / "output_word" / "read_docx.py").string()),
           QString::fromStdString(file.string())});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << "python-docx could not read " << file << ": " << p.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

inline std::string str(const QJsonValue& v) { return v.toString().toStdString(); }

}  // namespace word_test

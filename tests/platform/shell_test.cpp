// The shell's "Open" and "New" with a launcher that records instead of starting programs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include "platform/package.h"
#include "platform/recording_shell.h"
#include "platform/shell.h"
#include "platform/word/builder.h"
#include "platform/word/docx.h"
#include "support.h"

namespace {

using platform::desktop_shell;
using platform::recording_shell;

// A file that cannot be opened gives an empty array. That differs from the digest of any readable
// file, even an empty one, which still has 32 bytes.
QByteArray digest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The QFile is closed when the function returns, so the bytes are written out before the caller
// uses the path. Returning the path lets the call stand inside a table row.
QString write_file(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

// Writes a Word template with a single bold text, which the tests can look for in the documents
// made from it.
QString make_template(const QTemporaryDir& dir, const QString& name, const QString& text) {
  platform::word::document doc;
  platform::word::builder b(doc);
  b.write(text, {.bold = true});
  const QString path = dir.filePath(name);
  EXPECT_TRUE(platform::word::save(doc, path, platform::word::package_kind::template_file).isEmpty());
  return path;
}

// Plain files only, sorted by name. A folder that does not exist gives an empty list.
QStringList files_in(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

// Stands in for the desktop: it records each URL and gives the answer the test has set. The URL is
// recorded even when the answer is false, so a test can tell a refused target from a launcher that
// failed.
struct recorded_launcher {
  std::vector<QUrl> urls;
  bool answer = true;
  desktop_shell::launcher get() {
    // The function holds a pointer to this object, so the recorded_launcher has to outlive the
    // shell and stay where it is. The answer is read at each call, not when get() runs.
    return [this](const QUrl& url) {
      urls.push_back(url);
      return answer;
    };
  }
};

TEST(ShellOpen, WhatEachTargetBecomes) {
  QTemporaryDir dir;
  // The blank and the accented letter in the name make the path and its URL differ in encoding,
  // which the path rows and the URL row below have to survive.
  const QString file = write_file(dir.filePath("szabályzat 2015.rtf"), "{\\rtf1 }");
  struct row {
    QString target;
    QString url;  // empty: refused
  };
  // Accepted are an existing file, given as a path or as a file URL, and http, https and mailto
  // targets that name something. Blanks around a path are cut off. A scheme with nothing after it,
  // other schemes, folders, missing files and an empty target are refused.
  const std::vector<row> rows = {
      {file, QUrl::fromLocalFile(file).toString()},
      {QStringLiteral("  ") + file + QStringLiteral(" "), QUrl::fromLocalFile(file).toString()},
      {QUrl::fromLocalFile(file).toString(), QUrl::fromLocalFile(file).toString()},
      {dir.filePath("nincs.rtf"), {}},
      {dir.path(), {}},  // a folder is not a document
      {QStringLiteral("https://example.org/vax3letoltesek"),
       QStringLiteral("https://example.org/vax3letoltesek")},
      {QStringLiteral("http://example.org/megrendel.php?a=1&b=2"),
       QStringLiteral("http://example.org/megrendel.php?a=1&b=2")},
      {QStringLiteral("mailto:iroda@example.org"), QStringLiteral("mailto:iroda@example.org")},
      {QStringLiteral("http://"), {}},
      {QStringLiteral("mailto:"), {}},
      {QStringLiteral("javascript:alert(1)"), {}},
      {QStringLiteral("ftp://example.org/x"), {}},
      {QStringLiteral("smb://server/share/x.doc"), {}},
      {QString(), {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.target.toStdString());
    // A fresh launcher for each row, so that the count of URLs begins at zero.
    recorded_launcher launcher;
    desktop_shell shell(launcher.get(), dir.path());
    const bool opened = shell.open(r.target);
    EXPECT_EQ(opened, !r.url.isEmpty());
    if (r.url.isEmpty()) {
      // Refusing means more than returning false: the launcher must not have been called at all.
      EXPECT_TRUE(launcher.urls.empty());
    } else {
      // The ASSERT guards the index in the next line.
      ASSERT_EQ(launcher.urls.size(), 1u);
      EXPECT_EQ(launcher.urls[0].toString(), r.url);
    }
  }
}

TEST(ShellOpen, ALauncherThatFailsIsReported) {
  QTemporaryDir dir;
  const QString file = write_file(dir.filePath("a.docx"), "x");
  recorded_launcher launcher;
  launcher.answer = false;
  desktop_shell shell(launcher.get(), dir.path());
  EXPECT_FALSE(shell.open(file));
  // One call shows that the target itself was accepted and that the failure came from the
  // launcher, without a second try.
  EXPECT_EQ(launcher.urls.size(), 1u);
}

TEST(ShellNew, ATemplateMakesANewDocumentAndStaysUnchanged) {
  QTemporaryDir dir;
  const QString tmpl =
      make_template(dir, QStringLiteral("smell8.dotx"), QStringLiteral("Jegyzőkönyv átadás-átvételről"));
  // This folder is not made beforehand, so the first document can be made only if the shell
  // creates it.
  const QString documents = dir.filePath("Dokumentumok");
  const QByteArray before = digest(tmpl);
  recorded_launcher launcher;
  desktop_shell shell(launcher.get(), documents);

  // The same template is used twice in a row: the second document must get a name of its own and
  // not replace the first.
  const auto first = shell.create_from_template(tmpl);
  ASSERT_TRUE(first.ok) << first.error.toStdString();
  const auto second = shell.create_from_template(tmpl);
  ASSERT_TRUE(second.ok) << second.error.toStdString();

  // The name is the template's base name, a blank and a number counted from 1, and .dotx becomes
  // .docx. With "smell8 1.docx" taken, the second call gives "smell8 2.docx".
  EXPECT_EQ(first.path, QDir(documents).filePath("smell8 1.docx"));
  EXPECT_EQ(second.path, QDir(documents).filePath("smell8 2.docx"));
  ASSERT_EQ(launcher.urls.size(), 2u);
  EXPECT_EQ(launcher.urls[0], QUrl::fromLocalFile(first.path));
  EXPECT_EQ(launcher.urls[1], QUrl::fromLocalFile(second.path));
  // Equal digests before and after show that making two documents did not change a byte of the
  // template.
  EXPECT_EQ(digest(tmpl), before);

  // The new file is a document, not a template, with the template's content.
  const QJsonObject made = platform_test::read_docx(first.path);
  EXPECT_EQ(made.value("kind").toString(), QStringLiteral("document"));
  EXPECT_EQ(made.value("body").toArray()[0].toObject().value("paragraph").toObject().value("text").toString(),
            QStringLiteral("Jegyzőkönyv átadás-átvételről"));
  EXPECT_EQ(platform_test::read_docx(tmpl).value("kind").toString(), QStringLiteral("template"));
}

TEST(ShellNew, FailuresStartNothingAndLeaveNoFile) {
  QTemporaryDir dir;
  const QString documents = dir.filePath("docs");
  // The folder is made first, so that an empty listing means that no file was left in it and not
  // that the folder is missing.
  QDir().mkpath(documents);
  struct row {
    const char* what;
    QString path;
  };
  const std::vector<row> rows = {
      {"missing template", dir.filePath("mell3.dotx")},
      {"a folder", dir.path()},
      {"not a zip", write_file(dir.filePath("hibas.dotx"), "ez nem sablon")},
      {"a zip without a word document",
       [&] {
         // The package is a well-formed zip with one part, so the row gets past the zip reader and
         // fails for want of a Word document. The lambda builds the file while the table is being
         // filled.
         const QString p = dir.filePath("ures.dotx");
         platform::write_package(p, {{QStringLiteral("[Content_Types].xml"), "<Types/>"}});
         return p;
       }()},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    recorded_launcher launcher;
    desktop_shell shell(launcher.get(), documents);
    const auto made = shell.create_from_template(r.path);
    EXPECT_FALSE(made.ok);
    EXPECT_FALSE(made.error.isEmpty());
    EXPECT_TRUE(launcher.urls.empty());
    // All rows share this folder, so a file left by one row would also make the rows after it
    // fail.
    EXPECT_TRUE(files_in(documents).isEmpty()) << files_in(documents).join(", ").toStdString();
  }
}

TEST(ShellNew, NoApplicationForTheDocumentIsReported) {
  QTemporaryDir dir;
  const QString tmpl = make_template(dir, QStringLiteral("kerdes.dotx"), QStringLiteral("Kérdések"));
  recorded_launcher launcher;
  launcher.answer = false;
  desktop_shell shell(launcher.get(), dir.filePath("docs"));
  const auto made = shell.create_from_template(tmpl);
  EXPECT_FALSE(made.ok);
  // The launcher was reached, so the document had been made and only the opening failed.
  // create_from_template reports that as a failure too.
  EXPECT_EQ(launcher.urls.size(), 1u);
}

TEST(ShellNew, OtherTemplatesAreCopiedAsTheyAre) {
  QTemporaryDir dir;
  // Both contents are mere stubs, so these templates have to be copied without being read as
  // documents. The digests below confirm that the copies are the same byte for byte.
  const QString rtf = write_file(dir.filePath("mellm.rtf"), "{\\rtf1\\ansi Mellékletek}");
  const QString dot = write_file(dir.filePath("pszab.dot"), "\xD0\xCF\x11\xE0 régi sablon");
  recorded_launcher launcher;
  desktop_shell shell(launcher.get(), dir.filePath("docs"));
  const auto from_rtf = shell.create_from_template(rtf);
  const auto from_dot = shell.create_from_template(dot);
  ASSERT_TRUE(from_rtf.ok && from_dot.ok);
  // An .rtf keeps its extension while .dot becomes .doc. The numbers are counted for each base
  // name, so both files get 1 in the same folder.
  EXPECT_TRUE(from_rtf.path.endsWith("mellm 1.rtf"));
  EXPECT_TRUE(from_dot.path.endsWith("pszab 1.doc"));
  EXPECT_EQ(digest(from_rtf.path), digest(rtf));
  EXPECT_EQ(digest(from_dot.path), digest(dot));
}

TEST(ShellNew, RecordingShellRemembersWhatWouldBeOpened) {
  QTemporaryDir dir;
  const QString tmpl = make_template(dir, QStringLiteral("mell1.dotx"), QStringLiteral("Megbízás"));
  const QByteArray before = digest(tmpl);
  // Without a folder the recording shell makes no document but still judges the target: a missing
  // template and a javascript address fail.
  recording_shell plain;
  EXPECT_TRUE(plain.create_from_template(tmpl).ok);
  EXPECT_FALSE(plain.create_from_template(dir.filePath("mell2.dotx")).ok);
  EXPECT_TRUE(plain.open(tmpl));
  EXPECT_FALSE(plain.open(QStringLiteral("javascript:x")));
  // Failed calls are recorded as well: two creates and then two opens, in the order they were
  // made. The failed create at index 1 has an empty made path.
  ASSERT_EQ(plain.calls().size(), 4u);
  EXPECT_EQ(plain.calls()[0].what, recording_shell::call::verb::create);
  EXPECT_EQ(plain.calls()[0].target, tmpl);
  EXPECT_TRUE(plain.calls()[1].made.isEmpty());
  EXPECT_EQ(plain.calls()[2].what, recording_shell::call::verb::open);

  // Given a folder, the recording shell does make the document, and the recorded call carries the
  // same path as the result.
  recording_shell making(dir.filePath("docs"));
  const auto made = making.create_from_template(tmpl);
  ASSERT_TRUE(made.ok);
  EXPECT_EQ(making.calls()[0].made, made.path);
  EXPECT_TRUE(QFile::exists(made.path));
  EXPECT_EQ(digest(tmpl), before);
}

// Two programs making documents from one template at the same moment never share a name and
// never leave a half-written file.
TEST(ShellNew, TwoProcessesMakingDocumentsAtOnceGetNamesOfTheirOwn) {
  QTemporaryDir dir;
  const QString tmpl = make_template(dir, QStringLiteral("mellm.dotx"), QStringLiteral("Mellékletek"));
  const QString documents = dir.filePath("docs");
  QDir().mkpath(documents);
  // Two processes with 15 documents each make 30 files, which gives the two many chances to reach
  // for the same number.
  constexpr int per_process = 15;
  std::vector<pid_t> children;
  for (int c = 0; c < 2; ++c) {
    // Each child inherits the template path and the folder and runs at the same time as its
    // sibling. Failures are counted and passed on in the exit code, because a gtest failure
    // recorded in the child would not reach the parent.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failures = 0;
      for (int i = 0; i < per_process; ++i) {
        if (!platform::make_document_from_template(tmpl, documents).ok) ++failures;
      }
      // _exit ends the child here. Returning would run the destructor of its copy of dir, which
      // removes the shared folder, and would go on with the remaining tests in the child. Skipping
      // the exit handlers also keeps output buffered before the fork from being printed twice.
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  // Both children have to be finished before the folder is listed. WIFEXITED comes first because
  // the exit status means nothing for a child ended by a signal.
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const QStringList made = files_in(documents);
  // If both processes had taken the same name, one file would have replaced the other and the
  // folder would hold fewer than 30.
  EXPECT_EQ(made.size(), 2 * per_process);
  std::set<QString> distinct(made.begin(), made.end());
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(2 * per_process));
  for (const QString& name : made) {
    // Reading each package back finds a file that was cut short or mixed from two writers, which
    // the count alone would not show.
    const auto read = platform::read_package(QDir(documents).filePath(name));
    EXPECT_TRUE(read.ok) << name.toStdString() << ": " << read.error.toStdString();
  }
}

// Runs against the real account of whoever starts the tests, so it asks only for a folder that
// exists and not for a certain path.
TEST(ShellNew, DocumentsGoToAFolderThatExists) {
  const QString folder = platform::default_documents_folder();
  EXPECT_FALSE(folder.isEmpty());
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

}  // namespace

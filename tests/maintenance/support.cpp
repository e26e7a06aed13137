/*
 * Runs a local HTTP server as a child process, writes one-row tables for the tests and reads
 * fields back through a separate Python reader. Test and server share a temporary folder: the test
 * writes the mode file there and reads the logged requests from it. The table writers create a
 * file, reopen it exclusively, fill the row and close it, so a session can open it afterwards. One
 * Qt application object is set up around the whole test run.
 */
#include "support.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QStringList>

#include "store/layouts.h"
#include "support/files.h"
#include "xbase/table.h"

namespace maintenance_test {

maker_server::maker_server() : process_(std::make_unique<QProcess>()) {
  // Written before the start, so the script has a mode from its first request on.
  set_mode("missing");
  process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const QString script = QStringLiteral(DALVESTO_SOURCE_DIR "/tests/maintenance/maker_server.py");
  process_->start(QString::fromLatin1(python), {script, QString::fromStdString(folder_.path().string())});
  // A failed start leaves port_ at 0, which makes running() false; the test itself goes on unless
  // it checks that.
  if (!process_->waitForStarted(5000) || !process_->waitForReadyRead(10000)) {
    ADD_FAILURE() << "the test server did not start";
    return;
  }
  // The script's first output line is its port number; text that is no number gives 0.
  port_ = process_->readLine().trimmed().toInt();
}

maker_server::~maker_server() {
  if (process_->state() != QProcess::NotRunning) {
    process_->terminate();
    if (!process_->waitForFinished(3000)) {
      process_->kill();
      process_->waitForFinished(3000);
    }
  }
}

void maker_server::set_mode(const std::string& mode) const {
  support::write_file(folder_.path() / "mode", mode);
}

std::vector<std::string> maker_server::requests() const {
  std::vector<std::string> out;
  const std::string all = support::read_file(folder_.path() / "requests");
  std::size_t start = 0;
  // Only lines already ended by LF are returned: "/a\n/b" yields just "/a", so a half-written
  // entry is left out.
  for (std::size_t nl; (nl = all.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(all.substr(start, nl - start));
  return out;
}

void write_version_table(const fs::path& file, const std::string& vpenzkez, const std::string& vpenzkez2) {
  // A failed ASSERT leaves only this function; the calling test continues.
  ASSERT_TRUE(xbase::table::create(file, {xbase::C("vpenzkez", 3), xbase::C("vpenzkez2", 30)}));
  xbase::open_options o;
  o.mode = xbase::share_mode::exclusive;
  auto t = xbase::table::open(file, o);
  ASSERT_TRUE(t);
  ASSERT_TRUE((*t)->append_blank());
  ASSERT_TRUE((*t)->replace("vpenzkez", vpenzkez));
  ASSERT_TRUE((*t)->replace("vpenzkez2", vpenzkez2));
  ASSERT_TRUE((*t)->close());
}

void write_settings(const fs::path& program, bool figyel, bool modkell, const std::string& verzio) {
  std::vector<xbase::field_def> fields = store::beall_layout().fields;
  fields.push_back(store::beall_figyel_field());
  const fs::path file = program / "beall.dbf";
  ASSERT_TRUE(xbase::table::create(file, fields));
  xbase::open_options o;
  o.mode = xbase::share_mode::exclusive;
  auto t = xbase::table::open(file, o);
  ASSERT_TRUE(t);
  xbase::table& b = **t;
  ASSERT_TRUE(b.append_blank());
  ASSERT_TRUE(b.replace("verzio", verzio));
  ASSERT_TRUE(b.replace("modkell", modkell));
  ASSERT_TRUE(b.replace("mentm", "C:\\MENTPENZ"));
  ASSERT_TRUE(b.replace("mentpr", 1));
  ASSERT_TRUE(b.replace("meghajt", "A:"));
  ASSERT_TRUE(b.replace("novel", 1));
  ASSERT_TRUE(b.replace("figyel", figyel));
  ASSERT_TRUE(b.close());
}

// The value comes back as Python's repr, so a logical field reads True or False and text would
// carry quotes. Names must be given in lower case because of lowernames. An empty table makes the
// script fail, which is reported through the exit code.
std::string dbfread_field(const fs::path& table, const std::string& field) {
  const std::string code =
      "import dbfread, sys\n"
      "t = dbfread.DBF(sys.argv[1], lowernames=True)\n"
      "print(repr(next(iter(t))[sys.argv[2]]))\n";
  support::process_result r = support::run_process({python, "-c", code, table.string(), field});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  std::string out = r.out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace maintenance_test

namespace {

// The download runs Qt's event loop and the printout needs fonts: one application object for
// the whole test executable.
class qt_environment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QCoreApplication::instance() != nullptr) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QGuiApplication keeps a reference to argc and uses argv for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "maintenance_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QGuiApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QGuiApplication> app_;
};

// Registered during static initialisation, before the tests run; googletest owns the object and
// deletes it.
[[maybe_unused]] ::testing::Environment* const qt_env =
    ::testing::AddGlobalTestEnvironment(new qt_environment);

}  // namespace

// The platform layer stays below the user interface: no widget, no clipboard; the table
// engine stays free of Qt altogether.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

// The search goes line by line, so a pattern has to match within a single line. Each hit keeps its
// path and the trimmed line, which the tests print as the failure message.
QStringList offending_includes(const QString& folder, const QRegularExpression& forbidden) {
  QStringList found;
  // CMakeLists.txt is searched along with the sources, because a dependency on Qt shows there as a
  // link target such as Qt6::Widgets and not as an include.
  QDirIterator it(folder, {"*.h", "*.cpp", "CMakeLists.txt"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    for (const auto& line : text.split(QLatin1Char('\n'))) {
      if (forbidden.match(line).hasMatch()) found << path + ": " + line.trimmed();
    }
  }
  return found;
}

TEST(Layering, PlatformHasNoWidgetsAndNoClipboard) {
  // The class names have no closing bracket, so they match as beginnings: QDialog also catches
  // <QDialogButtonBox>, and QtWidgets catches <QtWidgets/QLabel>.
  const QRegularExpression forbidden(QStringLiteral(
      "#\\s*include\\s*<(QtWidgets|QWidget|QApplication|QClipboard|QDialog|QMessageBox)|Qt6::Widgets"));
  const QStringList found =
      offending_includes(QStringLiteral(DALVESTO_SOURCE_DIR "/src/platform"), forbidden);
  EXPECT_TRUE(found.isEmpty()) << found.join("\n").toStdString();
}

TEST(Layering, TableEngineHasNoQt) {
  // Stricter than the platform pattern: any angle-bracket include that begins with a capital Q
  // counts, and so does any Qt6 target.
  const QRegularExpression forbidden(QStringLiteral("#\\s*include\\s*<Q|Qt6::"));
  const QStringList found = offending_includes(QStringLiteral(DALVESTO_SOURCE_DIR "/src/xbase"), forbidden);
  EXPECT_TRUE(found.isEmpty()) << found.join("\n").toStdString();
}

}  // namespace

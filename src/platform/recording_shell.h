#pragma once
// A shell that starts nothing and remembers what it was asked, for the tests of the forms that
// open documents and templates. "New" still checks the template as the desktop shell does, so a
// missing template fails here too; with a folder given it also makes the new document there.

#include <vector>

#include <QString>

#include "platform/shell.h"

namespace platform {

class recording_shell final : public shell {
 public:
  struct call {
    enum class verb { open, create };
    verb what;
    QString target;  // the path or address given
    QString made;    // for "New": the document made, when one was made
  };

  // `documents_folder` empty: "New" makes no file and reports the template's path.
  explicit recording_shell(QString documents_folder = {}) : documents_folder_(std::move(documents_folder)) {}

  bool open(const QString& target) override;
  new_document create_from_template(const QString& template_path) override;

  const std::vector<call>& calls() const { return calls_; }
  void clear() { calls_.clear(); }
  // What "Open" answers for a target it accepts (the desktop's launcher succeeding or not).
  bool launch_result = true;

 private:
  QString documents_folder_;
  std::vector<call> calls_;
};

}  // namespace platform

/*
 * Logs each request and answers it through the same target check and document-making function as
 * the desktop shell, with launch_result deciding where a launcher would.
 */
#include "platform/recording_shell.h"

#include <QFileInfo>

namespace platform {

bool recording_shell::open(const QString& target) {
  calls_.push_back({call::verb::open, target, {}});
  return !url_for_open(target).isEmpty() && launch_result;
}

new_document recording_shell::create_from_template(const QString& template_path) {
  new_document result;
  if (!documents_folder_.isEmpty()) {
    result = make_document_from_template(template_path, documents_folder_);
  } else if (QFileInfo(template_path).isFile()) {
    result.ok = true;
    result.path = template_path;
  } else {
    result.error = QStringLiteral("A megadott fájl nem található! (%1)").arg(template_path);
  }
  // Logged before launch_result is applied, so a document that was made but not opened still has
  // its path in the call.
  calls_.push_back({call::verb::create, template_path, result.ok ? result.path : QString()});
  if (result.ok && !launch_result) {
    result.ok = false;
    result.error = QStringLiteral("%1: nincs program, amely megnyitná").arg(result.path);
  }
  return result;
}

}  // namespace platform

#pragma once
// The desktop shell's two verbs as the program uses them: "Open" a document or a web address
// in the application the desktop associates with it, and "New": a new untitled document made
// from a template, opened for the user to edit, the template itself left as it was.
//
// Forms hold a `shell&` so that tests put a recorder (recording_shell.h) in its place.

#include <functional>

#include <QString>
#include <QUrl>

namespace platform {

// What "New" produced: the new document's path when it worked, the reason when it did not.
struct new_document {
  bool ok = false;
  QString path;
  QString error;
};

class shell {
 public:
  virtual ~shell() = default;

  // "Open": a local file (a path) or a web address (http, https or mailto). Returns whether
  // an application could be asked to take it; a missing file or any other kind of address is
  // refused without starting anything.
  virtual bool open(const QString& target) = 0;

  // "New": makes a new untitled document from the template and opens it. A missing or
  // unreadable template reports failure and starts nothing.
  virtual new_document create_from_template(const QString& template_path) = 0;
};

// What "Open" hands to the desktop: the URL of a file or web address, or an empty URL when the
// target is not one the program may open (missing file, unknown scheme, blank text).
QUrl url_for_open(const QString& target);

// The document kind a template makes: ".dotx" gives ".docx", ".dotm" ".docm", ".dot" ".doc";
// any other file (an .rtf, say) makes a document of its own kind.
QString document_suffix_for(const QString& template_path);

// Writes a new document made from the template into `folder`, under a name nobody else holds
// ("<template name> 1.docx", "<template name> 2.docx", ...; claimed atomically, so two
// programs making documents at the same moment never share one). An OOXML template becomes
// the same package with the document's content type; other files are copied as they are.
new_document make_document_from_template(const QString& template_path, const QString& folder);

// The folder that new documents go to: the user's documents folder when it exists and can be
// written, else the system's temporary folder.
QString default_documents_folder();

// The shell of the desktop the program runs on (QDesktopServices). The launcher and the
// folder are given only by tests; the defaults are the desktop's and default_documents_folder().
class desktop_shell final : public shell {
 public:
  using launcher = std::function<bool(const QUrl&)>;
  explicit desktop_shell(launcher launch = {}, QString documents_folder = {});

  bool open(const QString& target) override;
  new_document create_from_template(const QString& template_path) override;

 private:
  launcher launch_;
  QString documents_folder_;
};

}  // namespace platform

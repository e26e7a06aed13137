// dalvesto-tool text PROGRAMFOLDER CODE YEAR CHAPTER [--print] [--show-blanks]: shows a
// chapter's text of a client-year as the chapter form would build it (screen text, or with
// --print the numbered print lines), so that a chapter can be looked at without the forms.
//
// The print lines are shown with their numbers and without the blanks that fill the
// 80-character field on the right. The client-year's own folder is never written: its table
// files are copied into a temporary folder, the chapter's text is rebuilt there, and the copy
// is removed again.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "chapters/builders.h"
#include "chapters/rebuild.h"
#include "client_year_args.h"
#include "command.h"
#include "store/createab.h"
#include "store/folders.h"
#include "store/layouts.h"
#include "store/register_table.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* usage_line =
    "Használat: dalvesto-tool text PROGRAMMAPPA KÓD ÉV FEJEZET [--print] [--show-blanks]";

// A folder under the system's temporary folder, removed with its contents at the end.
class scratch_folder {
 public:
  scratch_folder() {
    std::string pattern = (fs::temp_directory_path() / "dalvesto-text-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~scratch_folder() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;
  bool ok() const { return !path_.empty(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Copies the regular files at the top of the client-year folder (tables, memos, indexes,
// container); links and sub-folders are left alone, so nothing outside the folder is read.
bool copy_data_files(const fs::path& from, const fs::path& to, std::ostream& err) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(from, ec)) {
    if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
    fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
    if (ec) {
      err << "Nem sikerült átmásolni: " << entry.path().string() << " (" << ec.message() << ")\n";
      return false;
    }
  }
  if (ec) {
    err << "Nem olvasható mappa: " << from.string() << " (" << ec.message() << ")\n";
    return false;
  }
  return true;
}

// Opens the register read-only and positions it on the client. Returns false when the
// client is not there (the company lines then stay empty); the register stays open either
// way when it could be opened, standing past its last row for a missing client.
bool position_register(xbase::session& s, const fs::path& program, const std::string& code,
                       std::ostream& err) {
  const fs::path file = store::register_path(s.environment(), program);
  if (!fs::exists(file)) {
    err << "Figyelem: nincs ügyfélnyilvántartás (" << file.string() << "); a cég adatai üresen maradnak.\n";
    return false;
  }
  if (auto st =
          store::open_register(s, program, store::register_open{xbase::share_mode::shared, false, true});
      !st) {
    err << "Figyelem: az ügyfélnyilvántartás nem nyitható meg (" << st.to_string()
        << "); a cég adatai üresen maradnak.\n";
    return false;
  }
  xbase::table& ceg = s.area("ceg");
  const bool found = store::seek_client(ceg, code);
  if (!found) {
    (void)ceg.go_bottom();
    if (!ceg.eof()) (void)ceg.skip(1);
    err << "Figyelem: a(z) " << code
        << " kódú ügyfél nincs a nyilvántartásban; a cég adatai üresen maradnak.\n";
  }
  return found;
}

std::string show(const std::string& line, bool show_blanks) {
  if (!show_blanks) return line;
  std::string out;
  for (char c : line) out += c == ' ' ? std::string("·") : std::string(1, c);
  return out;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  bool print = false;
  bool show_blanks = false;
  std::vector<std::string> positional;
  for (const auto& a : args) {
    if (a == "--print") {
      print = true;
    } else if (a == "--show-blanks") {
      show_blanks = true;
    } else if (a.rfind("--", 0) == 0) {
      err << "Ismeretlen kapcsoló: " << a << "\n" << usage_line << "\n";
      return 2;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 4) {
    err << usage_line << "\n";
    return 2;
  }
  const fs::path program = tool::program_folder_argument(positional[0]);
  const std::string& code = positional[1];
  const std::string& year_text = positional[2];
  const std::string& prefix = positional[3];
  const chapters::chapter_info* chapter = chapters::find_chapter(prefix);
  if (chapter == nullptr) {
    err << "Ismeretlen fejezet: " << prefix << " (11, 12, 13, 21, 31 vagy 41)\n";
    return 2;
  }
  int arg_rc = 0;
  auto cy = tool::client_year_argument(program, code, year_text, err, arg_rc);
  if (!cy) return arg_rc;

  scratch_folder scratch;
  if (!scratch.ok()) {
    err << "Nem hozható létre ideiglenes mappa.\n";
    return 1;
  }
  if (!copy_data_files(cy->folder, scratch.path(), err)) return 1;

  int rc = 0;
  {
    xbase::session s(scratch.path());
    position_register(s, program, code, err);
    // Every table of the data set is opened, so that any chapter's builder finds its own.
    for (const auto& t : store::data_set_tables()) {
      if (t.name == "cegall") continue;
      if (auto st = s.use(t.name, xbase::share_mode::exclusive, t.name); !st) {
        err << "Nem nyitható meg: " << t.name << " (" << st.to_string() << ")\n";
        return 1;
      }
    }
    chapters::builder_context ctx;
    xbase::status st =
        print ? chapters::rebuild_print_text(s, ctx, prefix) : chapters::rebuild_screen_text(s, ctx, prefix);
    if (!st) {
      err << "A fejezet szövege nem készült el: " << st.to_string() << "\n";
      return 1;
    }
    try {
      if (print) {
        xbase::table& nyom = s.area("nyom");
        (void)nyom.set_order("");
        for (auto step = nyom.go_top(); step && !nyom.eof(); step = nyom.skip(1)) {
          if (nyom.str("cskod").rfind(prefix, 0) != 0) continue;
          std::string number = std::to_string(static_cast<long>(nyom.num("sor")));
          out << std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') << number << " "
              << show(xbase::rtrim(nyom.str("szov1")), show_blanks) << "\n";
        }
      } else {
        xbase::table& preview = s.area(chapter->preview_table);
        (void)preview.go_top();
        std::string text = preview.eof() ? std::string() : preview.str(chapter->preview_memo);
        std::size_t start = 0;
        while (start < text.size()) {
          std::size_t end = text.find("\r\n", start);
          if (end == std::string::npos) end = text.size();
          out << show(text.substr(start, end - start), show_blanks) << "\n";
          start = end + 2;
        }
      }
    } catch (const xbase::error& e) {
      err << "A fejezet szövege nem olvasható: " << e.what() << "\n";
      rc = 1;
    }
  }
  return rc;
}

tool::command_registrar reg(
    {"text", "text PROGRAMMAPPA KÓD ÉV FEJEZET [--print] [--show-blanks]",
     "egy fejezet szövegét mutatja úgy, ahogy a program összeállítja (FEJEZET: 11, 12, 13, "
     "21, 31, 41; --print: a nyomtatási sorok; --show-blanks: a szóközök ·-tal); az "
     "ügyfél adatait nem változtatja meg",
     run});

}  // namespace

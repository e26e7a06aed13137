/*
 * Runs external archive programs to pack, unpack, list and test archives, and turns their printed
 * listings into member records. An archiver kind selects a row of one table, from which come the
 * program's name and extension; the builder functions make an argument list for that kind without
 * starting anything. The caller finds the program with the locator, builds a command, and hands
 * both to the runner, which writes the list file if one is needed, starts the process and gathers
 * its output. Listing output then goes to the parser of the same kind, where an empty optional
 * means the text was not understood, while an empty list means an archive without members.
 */
#include "platform/archiver.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <array>
#include <fstream>
#include <regex>
#include <sstream>

namespace platform {

namespace {

// The kind is looked up by value, not by position, but the first row doubles as the fallback of
// describe. Two kinds share "rar" and ".rar", so neither program name nor extension leads back to
// a single kind.
constexpr std::array<archiver_desc, 4> archivers{{
    {archiver_kind::seven_zip, "7za", ".7z"},
    {archiver_kind::winrar, "rar", ".rar"},
    {archiver_kind::winrar95, "rar", ".rar"},
    {archiver_kind::arj, "arj", ".arj"},
}};

QString q(const std::string& s) { return QString::fromStdString(s); }
QString q(const fs::path& p) { return QString::fromStdString(p.string()); }
// The length is passed along, so output holding zero bytes is not cut at the first one.
std::string s(const QByteArray& b) { return std::string(b.constData(), static_cast<std::size_t>(b.size())); }

// Strips blanks, tabs and carriage returns but not line feeds; a text of nothing else gives an
// empty string.
std::string trim(const std::string& t) {
  const auto b = t.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = t.find_last_not_of(" \t\r");
  return t.substr(b, e - b + 1);
}

bool starts_with(const std::string& t, const std::string& p) { return t.rfind(p, 0) == 0; }

// Splits at line feeds and drops one carriage return before each, so "a\r\nb\n" gives "a" and "b"
// with no empty line at the end. The ARJ parser does its own splitting because there a carriage
// return may belong to a name.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// The kind from a Unix mode string ("drwxr-xr-x", "-rw-r--r--", "lrwxrwxrwx").
member_kind kind_of_mode(char c) {
  switch (c) {
    case '-':
      return member_kind::file;
    case 'd':
      return member_kind::folder;
    case 'l':
      return member_kind::link;
    // Devices, pipes, sockets and unknown letters land here, so they are not taken for regular
    // files.
    default:
      return member_kind::other;
  }
}

// Reads the leading digits; an empty text, one without a number or one too large for 64 bits gives
// 0 instead of an exception. A caller therefore cannot tell a failed reading from a true 0.
std::uint64_t number_of(const std::string& t) {
  try {
    return t.empty() ? 0 : std::stoull(t);
  } catch (...) {
    return 0;
  }
}

// 7-Zip's technical listing (`l -slt`): a block of "Key = value" lines per member after the
// line of dashes.
std::optional<std::vector<member>> parse_7z(const std::string& output) {
  std::vector<member> out;
  bool in_members = false, seen_dashes = false, have = false;
  member cur;
  // Stores the member being collected, if it has a path, and closes it. Calling it twice in a row
  // adds nothing the second time, so a blank line followed by the next "Path" does no harm.
  auto flush = [&] {
    if (have && !cur.path.empty()) out.push_back(cur);
    have = false;
  };
  // Several lines speak of the kind: the one that says least plain wins (a file whose mode
  // or link line says link is a link, whatever the attributes say).
  auto mark = [&](member_kind k) {
    // The order is file, folder, other, link, and a kind is replaced only by a higher one. The
    // result therefore does not depend on the order in which 7-Zip prints the lines of a block.
    auto rank = [](member_kind x) {
      return x == member_kind::file ? 0 : x == member_kind::folder ? 1 : x == member_kind::other ? 2 : 3;
    };
    if (rank(k) > rank(cur.kind)) cur.kind = k;
  };
  for (const std::string& raw : lines_of(output)) {
    const std::string line = trim(raw);
    if (line == "----------") {
      seen_dashes = in_members = true;
      continue;
    }
    // What stands before the dashes describes the archive itself and has a "Path" line too, which
    // would otherwise be counted as a member.
    if (!in_members) continue;
    if (line.empty()) {
      flush();
      continue;
    }
    // A line with an empty value has lost its last blank to the trimming: "Mode = " arrives as
    // "Mode =", holds no " = ", and gives key "Mode" with an empty value. The split is at the
    // first " = ", so a name containing the same characters stays whole in the value.
    const auto eq = line.find(" = ");
    const std::string key =
        eq == std::string::npos ? trim(line.substr(0, line.find('='))) : line.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 3);
    if (key == "Path") {
      flush();
      cur = member{value, member_kind::file, 0};
      have = true;
    } else if (!have) {
      // Lines outside a block begun by "Path" have no member to belong to and are skipped.
      continue;
    } else if (key == "Folder") {
      if (value == "+") mark(member_kind::folder);
    } else if (key == "Size") {
      cur.size = number_of(value);
    } else if (key == "Attributes") {
      // "A -rw-r--r--", "D drwxr-xr-x", "D_ drwxr-xr-x": the Unix part decides when present.
      const auto blank = value.find(' ');
      // For "A -rw-r--r--" the blank is at index 1, so the mode letter is "-" at index 2. Without
      // a Unix part, as in "D", the leading letter decides.
      if (blank != std::string::npos && blank + 1 < value.size())
        mark(kind_of_mode(value[blank + 1]));
      else if (!value.empty() && value[0] == 'D')
        mark(member_kind::folder);
    } else if (key == "Mode") {
      // Tar and other Unix archives: "-rw-r--r--", "lrwxrwxrwx", "crw-r--r--".
      if (!value.empty()) mark(kind_of_mode(value[0]));
    } else if (key == "Symbolic Link" || key == "Hard Link" || key == "Link") {
      if (!value.empty()) mark(member_kind::link);
    }
  }
  // The last block may end with the output and not with a blank line, so its member is still
  // waiting here.
  flush();
  if (!seen_dashes) return std::nullopt;
  return out;
}

// RAR's technical listing (`lt`): "Name: …", "Type: File|Directory|…", "Size: …" per member.
std::optional<std::vector<member>> parse_rar(const std::string& output) {
  std::vector<member> out;
  bool any = false;
  for (const std::string& raw : lines_of(output)) {
    const std::string line = trim(raw);
    if (starts_with(line, "Name: ")) {
      // A member starts as a file of size 0; the "Type" and "Size" lines that follow amend the
      // latest entry, and such lines before the first name are ignored.
      out.push_back(member{line.substr(6), member_kind::file, 0});
      any = true;
    } else if (!out.empty() && starts_with(line, "Type: ")) {
      const std::string t = line.substr(6);
      // The exact words come first; every other type that speaks of a link, in either
      // capitalisation, becomes a link, and the rest become other.
      out.back().kind = t == "File"        ? member_kind::file
                        : t == "Directory" ? member_kind::folder
                        : (t.find("link") != std::string::npos || t.find("Link") != std::string::npos)
                            ? member_kind::link
                            : member_kind::other;
    } else if (!out.empty() && starts_with(line, "Size: ")) {
      out.back().size = number_of(line.substr(6));
    }
  }
  // An archive without members still prints its "Archive:" heading and gives an empty list. Output
  // with neither a name nor that heading is not a listing.
  if (!any && output.find("Archive:") == std::string::npos) return std::nullopt;
  return out;
}

// ARJ's verbose listing (`v`). Between two lines of dashes each member is a line "001) path",
// numbered in sequence, a details line whose eighth column is the Unix mode, the DTA and DTC
// lines and, for a link, a line naming its target; after them the count of files. ARJ prints
// a name as it is stored, line breaks included: a name that runs on over further lines
// before its details line is kept whole, line breaks and all (which no member name may
// hold), and a listing whose lines do not add up - a line that belongs to no member, a
// member out of sequence, more members than the count - is not understood at all, since
// a name may carry lines that look like the listing's own.
std::optional<std::vector<member>> parse_arj(const std::string& output) {
  // "[\s\S]": a "." would stop at a carriage return in the name.
  static const std::regex numbered(R"(^(\d{3,})\) ([\s\S]*)$)");
  // Group 1 is the original size, group 2 the optional century digits of a two- or four-digit
  // year, and group 3 the mode. Adding a group before the mode would shift the numbers used below.
  static const std::regex details(
      R"(^ *\d+ +[A-Z0-9 /-]*? +(\d+) +\d+ +\d+\.\d{3} +\d\d(\d\d)?-\d\d-\d\d \d\d:\d\d:\d\d +(\S+)( .*)?$)");
  static const std::regex stamp(R"(^ +(DTA|DTC) +\S.*$)");
  static const std::regex link_target(R"(^ +(HardLink|SymLink) -> .*$)");
  static const std::regex count(R"(^ *(\d+) files( .*)?$)");
  std::vector<member> out;
  // The normal path is header, members, then in_name and after_details in turn for each member,
  // footer at the closing dashes, and done after the count. An archive without members goes from
  // members straight to footer.
  enum { header, members, in_name, after_details, footer, done } state = header;
  // Lines end at line feeds only: a carriage return is part of a name.
  std::size_t start = 0;
  while (start <= output.size()) {
    auto end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    start = end + 1;
    std::smatch m;
    switch (state) {
      case header:
        if (starts_with(line, "------------")) state = members;
        break;
      case in_name:
        // While a name is open, this is the one test made: dashes, numbers or stamps seen here are
        // part of the name until a details line ends it.
        if (std::regex_match(line, m, details)) {
          out.back().size = number_of(m[1].str());
          out.back().kind = kind_of_mode(m[3].str()[0]);
          state = after_details;
        } else {
          // The line feed removed by the splitting is put back, so the stored name equals the
          // printed one.
          out.back().path += "\n" + line;
        }
        break;
      case members:
      case after_details:
        if (starts_with(line, "------------")) {
          state = footer;
        } else if (std::regex_match(line, m, numbered)) {
          // With two members stored the next line must be numbered 3; "003)" passes and "005)"
          // rejects the whole listing.
          if (number_of(m[1].str()) != out.size() + 1) return std::nullopt;
          out.push_back(member{m[2].str(), member_kind::file, 0});
          // The link line, when there is one, comes after the details, so it overrides the kind
          // taken from the mode.
          state = in_name;
        } else if (state == after_details && std::regex_match(line, stamp)) {
        } else if (state == after_details && std::regex_match(line, link_target)) {
          out.back().kind = member_kind::link;
        } else {
          return std::nullopt;
        }
        break;
      case footer:
        // The count must follow the closing dashes directly and equal the number of members
        // collected.
        if (!std::regex_match(line, m, count) || number_of(m[1].str()) != out.size()) return std::nullopt;
        state = done;
        break;
      case done:
        // Blank lines may follow the count; any other text rejects the listing.
        if (!trim(line).empty()) return std::nullopt;
        break;
    }
    if (end == output.size()) break;
  }
  // Output that breaks off before the count is refused, so a partial listing is not passed on as a
  // full one.
  if (state != done) return std::nullopt;
  return out;
}

}  // namespace

// The reference points into the static table and stays valid for the whole run.
const archiver_desc& describe(archiver_kind kind) {
  for (const auto& a : archivers)
    if (a.kind == kind) return a;
  return archivers[0];
}

// The two numberings disagree: 2 is RAR here but 7-Zip in the legacy one, so a stored number must
// be read by the function of its own scheme. ARJ has no number here.
std::optional<archiver_kind> from_current_number(int number) {
  switch (number) {
    case 1:
      return archiver_kind::seven_zip;
    case 2:
      return archiver_kind::winrar;
    case 3:
      return archiver_kind::winrar95;
    default:
      return std::nullopt;
  }
}

std::optional<archiver_kind> from_legacy_number(int number) {
  switch (number) {
    case 1:
      return archiver_kind::arj;
    case 2:
      return archiver_kind::seven_zip;
    case 3:
      return archiver_kind::winrar;
    case 4:
      return archiver_kind::winrar95;
    default:
      return std::nullopt;
  }
}

std::string not_found_message(archiver_kind kind) {
  return std::string("A \"") + describe(kind).program + "\" program nem található!";
}

std::optional<fs::path> archiver_locator::find(archiver_kind kind) const {
  // A path set for the kind is binding: if it is no regular file the answer is empty, with no
  // search elsewhere. An absent or empty entry leads to the search in PATH by program name.
  if (auto it = programs.find(kind); it != programs.end() && !it->second.empty()) {
    std::error_code ec;
    if (fs::is_regular_file(it->second, ec)) return it->second;
    return std::nullopt;
  }
  const QString found = QStandardPaths::findExecutable(QString::fromLatin1(describe(kind).program));
  if (found.isEmpty()) return std::nullopt;
  return fs::path(found.toStdString());
}

// Accepts relative names with forward slashes, free of control characters, backslashes and
// wildcards. "a/b.txt" passes; "/a", "a//b", "a/" and "../a" do not.
bool plain_member_name(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '\\' || c == '*' || c == '?') return false;
  std::size_t start = 0;
  // The bound includes the full length, so that after a final slash one more, empty part is
  // examined and refused.
  while (start <= name.size()) {
    const auto slash = name.find('/', start);
    const std::string part =
        name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

// Only builds the command; run writes the list text to the file later, so both must be given the
// same list_file path. The members are relative names, resolved against the working folder given
// to run.
command add_command(archiver_kind kind, const fs::path& archive, const std::vector<std::string>& members,
                    const fs::path& list_file, std::size_t budget) {
  command c;
  c.program = describe(kind).program;
  std::size_t total = 0;
  bool needs_list = false;
  for (const auto& m : members) {
    // One extra byte stands for the separator. Two names of five bytes total 12: with a budget of
    // 12 they stay on the command line, with 11 they go to the list file. The program, switches
    // and archive path are not counted.
    total += m.size() + 1;
    // ARJ reads a name beginning with "!" as a list file even after "--".
    if (kind == archiver_kind::arj && !m.empty() && m.front() == '!') needs_list = true;
  }
  c.uses_list_file = needs_list || total > budget;
  if (c.uses_list_file)
    for (const auto& m : members) c.list_file_text += m + "\n";

  switch (kind) {
    case archiver_kind::seven_zip:
      // -spd: names are names, never wildcards; the list is read as UTF-8.
      c.arguments = {"a", "-t7z", "-y", "-bd", "-spd"};
      // The list option is a switch and must stand before "--", after which 7-Zip takes the
      // arguments as names.
      if (c.uses_list_file) {
        c.arguments.push_back("-scsUTF-8");
        c.arguments.push_back("-i@" + list_file.string());
      }
      c.arguments.push_back("--");
      c.arguments.push_back(archive.string());
      if (!c.uses_list_file) c.arguments.insert(c.arguments.end(), members.begin(), members.end());
      break;
    case archiver_kind::winrar:
    case archiver_kind::winrar95:
      // "-scfl" tells RAR that the list file is UTF-8, and "-idq" keeps it quiet.
      c.arguments = {"a", "-y", "-idq", "-scfl", "--", archive.string()};
      if (c.uses_list_file)
        c.arguments.push_back("@" + list_file.string());
      else
        c.arguments.insert(c.arguments.end(), members.begin(), members.end());
      break;
    case archiver_kind::arj:
      c.arguments = {"a", "-y", "--", archive.string()};
      if (c.uses_list_file)
        c.arguments.push_back("!" + list_file.string());
      else
        c.arguments.insert(c.arguments.end(), members.begin(), members.end());
      break;
  }
  return c;
}

// All three programs use "x", which restores the stored folders, and answer questions with yes,
// since nobody can reply to a prompt.
command extract_command(archiver_kind kind, const fs::path& archive, const fs::path& into) {
  command c;
  c.program = describe(kind).program;
  std::string folder = into.string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  switch (kind) {
    case archiver_kind::seven_zip:
      // 7-Zip wants the folder joined to "-o" without a blank. No quotes are needed around a path
      // with blanks, because each argument is passed to the process separately.
      c.arguments = {"x", "-y", "-bd", "-o" + into.string(), "--", archive.string()};
      break;
    case archiver_kind::winrar:
    case archiver_kind::winrar95:
      // The slash at the end is what makes RAR take the last argument as the destination folder
      // and not as a member to extract.
      c.arguments = {"x", "-y", "-idq", "-o+", "--", archive.string(), folder};
      break;
    case archiver_kind::arj:
      c.arguments = {"x", "-y", "--", archive.string(), folder};
      break;
  }
  return c;
}

// The listing formats chosen here are the ones the parsers above expect, so a change of command
// needs a matching change of parser. The RAR command leaves out "-idq", because its output is the
// result.
command list_command(archiver_kind kind, const fs::path& archive) {
  command c;
  c.program = describe(kind).program;
  switch (kind) {
    case archiver_kind::seven_zip:
      c.arguments = {"l", "-slt", "--", archive.string()};
      break;
    case archiver_kind::winrar:
    case archiver_kind::winrar95:
      c.arguments = {"lt", "--", archive.string()};
      break;
    case archiver_kind::arj:
      c.arguments = {"v", "--", archive.string()};
      break;
  }
  return c;
}

command test_command(archiver_kind kind, const fs::path& archive) {
  command c;
  c.program = describe(kind).program;
  switch (kind) {
    case archiver_kind::seven_zip:
      c.arguments = {"t", "-bd", "--", archive.string()};
      break;
    case archiver_kind::winrar:
    case archiver_kind::winrar95:
      c.arguments = {"t", "-idq", "--", archive.string()};
      break;
    case archiver_kind::arj:
      c.arguments = {"t", "--", archive.string()};
      break;
  }
  return c;
}

// The kind must be the one the list command was built for, since the formats share nothing.
std::optional<std::vector<member>> parse_listing(archiver_kind kind, const std::string& output) {
  switch (kind) {
    case archiver_kind::seven_zip:
      return parse_7z(output);
    case archiver_kind::winrar:
    case archiver_kind::winrar95:
      return parse_rar(output);
    case archiver_kind::arj:
      return parse_arj(output);
  }
  return std::nullopt;
}

// Blocks the caller until the process ends, calling tick between waits; a tick that returns false
// cancels the run. An empty tick means no cancelling.
run_result run(const fs::path& program, const command& c, const fs::path& working_folder,
               const fs::path& list_file, const std::function<bool()>& tick) {
  run_result r;
  if (program.empty()) {
    r.how = run_result::outcome::not_found;
    return r;
  }
  if (c.uses_list_file) {
    std::ofstream out(list_file, std::ios::binary | std::ios::trunc);
    out << c.list_file_text;
    // Closing first forces buffered text out, so that a full disk shows in the stream's state
    // before the archiver reads the file.
    out.close();
    if (!out) return r;  // not started
  }
  QProcess p;
  p.setProgram(q(program));
  QStringList args;
  for (const auto& a : c.arguments) args << q(a);
  p.setArguments(args);
  p.setWorkingDirectory(q(working_folder));
  // The archivers translate file names by the locale: make it UTF-8 whatever we were given.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // LC_ALL outranks LANG, so LANG counts only when LC_ALL is unset. With LC_ALL "C" and LANG
  // "hu_HU.UTF-8" the value is "C", and LC_ALL is replaced for the child process alone.
  const QString lang = env.value(QStringLiteral("LC_ALL"), env.value(QStringLiteral("LANG")));
  if (!lang.contains(QStringLiteral("UTF-8"), Qt::CaseInsensitive) &&
      !lang.contains(QStringLiteral("utf8"), Qt::CaseInsensitive))
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  p.setProcessEnvironment(env);
  // A program that asks a question meets the end of input at once and does not wait for an answer.
  p.setStandardInputFile(QProcess::nullDevice());
  p.start();
  if (!p.waitForStarted(10000)) {
    r.how = p.error() == QProcess::FailedToStart ? run_result::outcome::not_found
                                                 : run_result::outcome::not_started;
    r.errors = p.errorString().toStdString();
    return r;
  }
  QByteArray out, err;
  bool cancelled = false;
  // Each wait lasts up to 100 ms, so a cancel request is noticed about ten times a second. Both
  // channels are collected in every round.
  while (!p.waitForFinished(100)) {
    out += p.readAllStandardOutput();
    err += p.readAllStandardError();
    if (p.state() == QProcess::NotRunning) break;
    if (tick && !tick()) {
      cancelled = true;
      p.kill();
      // Killing is not immediate; up to five seconds are allowed for the process to end before the
      // rest of its output is read.
      p.waitForFinished(5000);
      break;
    }
  }
  out += p.readAllStandardOutput();
  err += p.readAllStandardError();
  r.output = s(out);
  r.errors = s(err);
  // Cancelling is tested first, because a killed process also reports a crash exit.
  if (cancelled)
    r.how = run_result::outcome::cancelled;
  else if (p.exitStatus() == QProcess::CrashExit)
    r.how = run_result::outcome::crashed;
  else
    r.how = run_result::outcome::finished;
  // The code has a meaning only when the outcome is finished; failure_text looks at it in that
  // case alone.
  r.exit_code = p.exitCode();
  return r;
}

// An empty text means success, which takes both a normal end and exit code 0; any other code, a
// program's mere warnings included, gives a message.
std::string failure_text(const run_result& r) {
  switch (r.how) {
    case run_result::outcome::not_found:
      return "A tömörítő program nem indítható el.";
    case run_result::outcome::not_started:
      return "A tömörítő program nem indult el.";
    case run_result::outcome::crashed:
      return "A tömörítő program futása megszakadt.";
    case run_result::outcome::cancelled:
      return "A tömörítő program futását leállították.";
    case run_result::outcome::finished:
      if (r.exit_code == 0) return {};
      return "A tömörítő program hibát jelzett (hibakód: " + std::to_string(r.exit_code) + ").";
  }
  return {};
}

}  // namespace platform

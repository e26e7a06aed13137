// The archivers' argument vectors, their listings and runs of the real programs.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>

#include "platform/archiver.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using platform::archiver_kind;
using strings = std::vector<std::string>;

namespace {

// Tests the archiver support in stages that need more and more of the machine. First the command
// builders are compared as plain lists of strings, and sample listings go through parse_listing,
// with no program started. The fixture at the end then runs the installed programs in a temporary
// folder: a command from a builder goes through the fixture's run, and the output of the list
// command goes back into parse_listing. The table-driven tests mostly attach a case's label or
// input to the failure message, so a failing row can be told from its neighbours.
struct add_case {
  const char* what;
  archiver_kind kind;
  const char* archive;
  strings members;
  strings expected;
};

// Whole vectors are compared, so the order counts as much as the words: switches, then "--", then
// the archive, then the members. The "--" ends the switches, which is why a member such as
// "-x/@y.fpt" can follow it unchanged. Each name is one element, so blanks need no quoting.
TEST(archiver_commands, add_builds_one_argument_per_name_after_the_switches) {
  const std::vector<add_case> cases = {
      {"7-Zip, one client-year",
       archiver_kind::seven_zip,
       "/b/VUVOD_00115_150531_101500.7z",
       {"00115/KERD.DBF", "00115/penzab.dbc"},
       {"a", "-t7z", "-y", "-bd", "-spd", "--", "/b/VUVOD_00115_150531_101500.7z", "00115/KERD.DBF",
        "00115/penzab.dbc"}},
      {"WinRAR",
       archiver_kind::winrar,
       "/b/x.rar",
       {"beall.dbf"},
       {"a", "-y", "-idq", "-scfl", "--", "/b/x.rar", "beall.dbf"}},
      {"WinRAR95 is the same program",
       archiver_kind::winrar95,
       "/b/x.rar",
       {"beall.dbf"},
       {"a", "-y", "-idq", "-scfl", "--", "/b/x.rar", "beall.dbf"}},
      {"ARJ",
       archiver_kind::arj,
       "/b/00115.arj",
       {"00115/kerd.dbf"},
       {"a", "-y", "--", "/b/00115.arj", "00115/kerd.dbf"}},
      {"a backup folder beginning with - is no switch",
       archiver_kind::seven_zip,
       "/-r/@x/a.7z",
       {"ceg.dbf"},
       {"a", "-t7z", "-y", "-bd", "-spd", "--", "/-r/@x/a.7z", "ceg.dbf"}},
      {"names with blanks and accents stay whole",
       archiver_kind::seven_zip,
       "/mentés/a.7z",
       {"régi adatok/ügyfél.dbf", "-x/@y.fpt"},
       {"a", "-t7z", "-y", "-bd", "-spd", "--", "/mentés/a.7z", "régi adatok/ügyfél.dbf", "-x/@y.fpt"}},
  };
  for (const auto& c : cases) {
    // The list path is handed over in any case, but these few short names fit the default budget,
    // so the path must not turn up in the arguments.
    const platform::command cmd = platform::add_command(c.kind, c.archive, c.members, "/tmp/list");
    EXPECT_EQ(cmd.arguments, c.expected) << c.what;
    EXPECT_FALSE(cmd.uses_list_file) << c.what;
  }
  // The program is kept apart from the arguments. WinRAR95 has a kind of its own but starts the
  // same "rar" as WinRAR.
  EXPECT_EQ(platform::add_command(archiver_kind::winrar95, "/b/x.rar", {}, "/l").program, "rar");
  EXPECT_EQ(platform::add_command(archiver_kind::arj, "/b/x.arj", {}, "/l").program, "arj");
}

// Each archiver has its own way of naming a list file. For 7-Zip it is a switch and has to stand
// before "--", together with the switch that declares the list's character set. RAR and ARJ take
// it in the place of a member name, after the archive, marked with "@" or "!".
TEST(archiver_commands, many_names_go_into_a_list_file) {
  strings members;
  // The names run from "00100/kerd.dbf" to "00139/kerd.dbf". At 14 characters each, forty of them
  // come to 560, well over the budget of 200 given below.
  for (int i = 0; i < 40; ++i) members.push_back("00" + std::to_string(100 + i) + "/kerd.dbf");
  struct list_case {
    archiver_kind kind;
    strings expected;
  } cases[] = {
      {archiver_kind::seven_zip,
       {"a", "-t7z", "-y", "-bd", "-spd", "-scsUTF-8", "-i@/t/l.txt", "--", "/b/a.7z"}},
      {archiver_kind::winrar, {"a", "-y", "-idq", "-scfl", "--", "/b/a.7z", "@/t/l.txt"}},
      {archiver_kind::arj, {"a", "-y", "--", "/b/a.7z", "!/t/l.txt"}},
  };
  for (const auto& c : cases) {
    const platform::command cmd = platform::add_command(c.kind, "/b/a.7z", members, "/t/l.txt", 200);
    EXPECT_TRUE(cmd.uses_list_file);
    EXPECT_EQ(cmd.arguments, c.expected);
    // One name and its line feed take 15 characters, so the first 30 are exactly two entries. This
    // pins both the order of the names and the separator.
    EXPECT_EQ(cmd.list_file_text.substr(0, 30), "00100/kerd.dbf\n00101/kerd.dbf\n");
  }
  // ARJ would read a name beginning with "!" as a list file.
  EXPECT_TRUE(platform::add_command(archiver_kind::arj, "/b/a.arj", {"!x.dbf"}, "/t/l").uses_list_file);
  // The same name stays on the command line here, because "!" at the start of a bare name does not
  // mark a list file for 7-Zip. The choice thus depends on the archiver as well as on the length.
  EXPECT_FALSE(platform::add_command(archiver_kind::seven_zip, "/b/a.7z", {"!x.dbf"}, "/t/l").uses_list_file);
}

// 7-Zip gets the target glued to its -o switch, before "--". RAR and ARJ get it as the last
// argument, where the closing slash marks it as a folder and not as a member to extract.
TEST(archiver_commands, extract_names_the_target_folder) {
  EXPECT_EQ(platform::extract_command(archiver_kind::seven_zip, "/b/a.7z", "/p/.visszatoltes").arguments,
            (strings{"x", "-y", "-bd", "-o/p/.visszatoltes", "--", "/b/a.7z"}));
  // "/p/s" comes without a slash and leaves as "/p/s/".
  EXPECT_EQ(platform::extract_command(archiver_kind::winrar, "/b/a.rar", "/p/s").arguments,
            (strings{"x", "-y", "-idq", "-o+", "--", "/b/a.rar", "/p/s/"}));
  // "/p/s/" already ends in a slash and must not get a second one.
  EXPECT_EQ(platform::extract_command(archiver_kind::arj, "/-b/a.arj", "/p/s/").arguments,
            (strings{"x", "-y", "--", "/-b/a.arj", "/p/s/"}));
}

// There are two numberings, and the same number means different programs in them: 1 is 7-Zip in
// the current one but ARJ in the legacy one, where 7-Zip is 2 and WinRAR95 is 4. A number must
// therefore be read with the function of the numbering it was stored under. Numbers outside the
// range give no kind at all.
TEST(archiver_commands, numberings_and_messages) {
  EXPECT_EQ(platform::from_current_number(1), archiver_kind::seven_zip);
  EXPECT_EQ(platform::from_current_number(3), archiver_kind::winrar95);
  EXPECT_FALSE(platform::from_current_number(0));
  EXPECT_FALSE(platform::from_current_number(4));
  EXPECT_EQ(platform::from_legacy_number(1), archiver_kind::arj);
  EXPECT_EQ(platform::from_legacy_number(2), archiver_kind::seven_zip);
  EXPECT_EQ(platform::from_legacy_number(4), archiver_kind::winrar95);
  EXPECT_FALSE(platform::from_legacy_number(5));
  EXPECT_EQ(platform::not_found_message(archiver_kind::seven_zip), "A \"7za\" program nem található!");
  EXPECT_EQ(platform::not_found_message(archiver_kind::winrar95), "A \"rar\" program nem található!");
  EXPECT_EQ(platform::not_found_message(archiver_kind::arj), "A \"arj\" program nem található!");
}

TEST(archiver_commands, member_names_that_cannot_be_passed) {
  // Refused are the empty name, absolute paths, empty, "." and ".." components, backslashes,
  // wildcards and line breaks. "a/../../x" shows why a look at the start is not enough: it goes
  // down one level and up two, and so ends beside the folder it should stay in.
  for (const char* bad :
       {"", "/etc/passwd", "../x.dbf", "a/../../x", "a//b", "./a", "a\\b", "*.dbf", "a?.dbf", "a\nb"})
    EXPECT_FALSE(platform::plain_member_name(bad)) << bad;
  // "..x/a" starts with two dots, yet its first component is "..x" and not "..", so components
  // have to be compared whole. A leading "-" is allowed because the commands put "--" before the
  // names.
  for (const char* good : {"kerd.dbf", "00115/KERD.DBF", "-x/@y.dbf", "régi adatok/ü.fpt", "..x/a"})
    EXPECT_TRUE(platform::plain_member_name(good)) << good;
}

TEST(archiver_listings, rar_and_arj_listings_are_read) {
  // Members come as blocks of "Name", "Type" and "Size" lines after the archive's own header. The
  // folder's block has no size line, which must not make the listing unreadable.
  const std::string rar =
      "RAR 6.00   Copyright (c) 1993-2020 Alexander Roshal\n\nArchive: /b/a.rar\nDetails: RAR 5\n\n"
      "        Name: 00115/kerd.dbf\n        Type: File\n        Size: 1234\n\n"
      "        Name: 00115\n        Type: Directory\n\n"
      "        Name: 00115/l\n        Type: Unix symbolic link\n        Size: 5\n";
  auto r = platform::parse_listing(archiver_kind::winrar, rar);
  ASSERT_TRUE(r);
  // An ASSERT, because the lines below index the list and would read past its end if it were
  // shorter.
  ASSERT_EQ(r->size(), 3u);
  EXPECT_EQ((*r)[0].path, "00115/kerd.dbf");
  EXPECT_EQ((*r)[0].size, 1234u);
  EXPECT_EQ((*r)[1].kind, platform::member_kind::folder);
  EXPECT_EQ((*r)[2].kind, platform::member_kind::link);
  // An unreadable listing gives no result instead of an empty list, so a caller can tell it from
  // an archive without members.
  EXPECT_FALSE(platform::parse_listing(archiver_kind::winrar, "garbage"));
  EXPECT_FALSE(platform::parse_listing(archiver_kind::seven_zip, "garbage"));
  EXPECT_FALSE(platform::parse_listing(archiver_kind::arj, "garbage"));
}

// ARJ's verbose listing as `arj v` prints it: a member is its "NNN) name" line, its details
// line, the DTA and DTC lines and, for a hard link, the line naming its target.
std::string arj_listing(const std::string& members, int count) {
  // The count in the last line is passed separately from the members, so a test can build a
  // listing whose total disagrees with the member lines in it.
  return "ARJ32 v 3.10, Copyright (c) 1998-2004, ARJ Software Russia.\n\n"
         "Processing archive: /b/00115.arj\n"
         "Archive created: 2027-01-03 22:52:55, modified: 2027-01-03 22:52:55\n"
         "Sequence/Pathname/Comment/Chapters\n"
         "Rev/Host OS    Original Compressed Ratio DateTime modified Attributes/GUA BPMGS\n"
         "------------ ---------- ---------- ----- ----------------- -------------- -----\n" +
         members +
         "------------ ---------- ---------- -----\n"
         "     " +
         std::to_string(count) + " files          5          5 1.000 \n";
}

// The number is padded to three digits, so 1 and "a.dbf" begin the member with "001) a.dbf". The
// name goes in as it is, line breaks included, which lets a case imitate a name that spreads over
// several lines. The first letter of the mode decides the type the listing shows.
std::string arj_member(int seq, const std::string& name, const char* mode = "-rw-r--r--") {
  char n[8];
  std::snprintf(n, sizeof n, "%03d", seq);
  return std::string(n) + ") " + name + "\n 11 UNIX              5          5 1.000 27-01-03 22:52:55 " +
         mode +
         " ---  +0  \n                                   DTA   27-01-03 22:52:55\n"
         "                                   DTC   27-01-03 22:52:55\n";
}

// Works for a listing of one member: the text searched for is the five blanks and "1 files" that a
// count of 1 produces. With another count nothing is found and the listing comes back whole.
std::string without_count(std::string listing) { return listing.substr(0, listing.rfind("     1 files")); }

TEST(archiver_listings, arj_names_are_read_whole_or_the_listing_is_not_understood) {
  using platform::member_kind;
  // A parser that stopped at the line break would report the harmless "00115/kerd.dbf", while the
  // archive really holds the longer name.
  const std::string climb = "00115/kerd.dbf\n/../../../../../../../../tmp/evil.dbf";
  // Shaped like the details line that arj_member writes, so a name containing it cannot be told
  // from a real member by its looks alone.
  const std::string forged_details =
      " 11 UNIX              5          5 1.000 27-01-03 22:52:55 -rw-r--r-- ---  +0  ";
  struct listing_case {
    const char* what;
    std::string output;
    // The members read, as "kind:path" (f file, d folder, l link, o other); nothing: refused.
    std::optional<strings> read;
  } cases[] = {
      {"two plain members",
       arj_listing(arj_member(1, "00115/kerd.dbf") + arj_member(2, "00115/pszab.fpt"), 2),
       strings{"f:00115/kerd.dbf", "f:00115/pszab.fpt"}},
      {"a name over two lines keeps its line break", arj_listing(arj_member(1, climb), 1),
       strings{"f:" + climb}},
      {"a name with a carriage return keeps it", arj_listing(arj_member(1, "00115/kerd.dbf\r"), 1),
       strings{"f:00115/kerd.dbf\r"}},
      {"a hard link",
       arj_listing(arj_member(1, "00115/pszab.dbf") + arj_member(2, "00115/kerd.dbf", "urw-r--r--") +
                       "    HardLink -> 00115/pszab.dbf\n",
                   2),
       strings{"f:00115/pszab.dbf", "l:00115/kerd.dbf"}},
      {"a symbolic link", arj_listing(arj_member(1, "00115/kerd.dbf", "lrwxrwxrwx"), 1),
       strings{"l:00115/kerd.dbf"}},
      // A name that carries a details line and a member line of its own reads as one member
      // more than the archive counts.
      {"a name forging a member",
       arj_listing(arj_member(1, "00115/kerd.dbf\n" + forged_details + "\n002) /etc/x"), 1), std::nullopt},
      {"a name forging a details line", arj_listing(arj_member(1, "00115/kerd.dbf\n" + forged_details), 1),
       std::nullopt},
      {"members out of sequence", arj_listing(arj_member(1, "a.dbf") + arj_member(3, "b.dbf"), 2),
       std::nullopt},
      {"a line that belongs to no member",
       arj_listing(arj_member(1, "00115/kerd.dbf") + "    something else\n", 1), std::nullopt},
      {"no count of the files", without_count(arj_listing(arj_member(1, "a.dbf"), 1)), std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = platform::parse_listing(archiver_kind::arj, c.output);
    EXPECT_EQ(got.has_value(), c.read.has_value()) << c.what;
    // Either side may be empty here. The line above has already reported a mismatch, and going on
    // would dereference an empty optional.
    if (!got || !c.read) continue;
    strings read;
    // Kind and path are joined into one string, so a case can state its whole expected result as a
    // simple list, such as "l:00115/kerd.dbf".
    for (const auto& m : *got)
      read.push_back(std::string(m.kind == member_kind::file     ? "f"
                                 : m.kind == member_kind::folder ? "d"
                                 : m.kind == member_kind::link   ? "l"
                                                                 : "o") +
                     ":" + m.path);
    EXPECT_EQ(read, *c.read) << c.what;
  }
  // A name read with its line break is no name that may be restored.
  EXPECT_FALSE(platform::plain_member_name(climb));
}

TEST(archiver_listings, seven_zip_hard_links_and_modes_are_links) {
  // The archive itself also has a "Path" line, above the row of dashes. It must not be counted,
  // which is why four members are expected below and not five.
  const std::string head = "Listing archive: /b/a.7z\n\n--\nPath = /b/a.7z\nType = tar\n\n----------\n";
  auto member = [](const std::string& path, const std::string& mode, const std::string& sym,
                   const std::string& hard) {
    return "Path = " + path + "\nFolder = -\nSize = 2\nMode = " + mode + "\nSymbolic Link = " + sym +
           "\nHard Link = " + hard + "\n\n";
  };
  // The hard link has the mode of a plain file and is known by its filled "Hard Link" field alone.
  // The symbolic link has that field and its own link field empty and is known by the "l" of its
  // mode. The "c" of a device gives neither file nor link.
  const auto got = platform::parse_listing(archiver_kind::seven_zip,
                                           head + member("00115/pszab.dbf", "-rw-r--r--", "", "") +
                                               member("00115/kerd.dbf", "-rw-r--r--", "", "00115/pszab.dbf") +
                                               member("00115/sym.dbf", "lrwxrwxrwx", "", "") +
                                               member("00115/dev.dbf", "crw-r--r--", "", ""));
  ASSERT_TRUE(got);
  ASSERT_EQ(got->size(), 4u);
  EXPECT_EQ((*got)[0].kind, platform::member_kind::file);
  EXPECT_EQ((*got)[1].kind, platform::member_kind::link);
  EXPECT_EQ((*got)[2].kind, platform::member_kind::link);
  EXPECT_EQ((*got)[3].kind, platform::member_kind::other);
}

// ---- the real programs ----

class real_archivers : public ::testing::Test {
 protected:
  // Has to stay above work, which is built from it: members are initialised in the order of their
  // declaration.
  support::temp_folder tmp{"dalvesto-archiver"};
  fs::path work = tmp / "prog";
  // The names are awkward on purpose: a folder that looks like a switch, and a file name with a
  // blank and an accent. The 3000 bytes give the listing a size that can be checked.
  void SetUp() override {
    fs::create_directories(work / "00115");
    fs::create_directories(work / "-x");
    support::write_file(work / "00115" / "KERD.DBF", std::string(3000, 'k'));
    support::write_file(work / "-x" / "régi adat.dbf", "accented");
  }
  // Starts the program in the work folder, so member names are relative to it. The list path has
  // to be the one given to add_command, since the arguments already name it. Without the program
  // an empty result comes back, so tests look for the program first.
  platform::run_result run(archiver_kind kind, const platform::command& c) {
    auto program = platform::archiver_locator{}.find(kind);
    if (!program) return {};
    return platform::run(*program, c, work, tmp / "list.txt");
  }
};

TEST_F(real_archivers, seven_zip_and_arj_add_list_and_extract) {
  for (archiver_kind kind : {archiver_kind::seven_zip, archiver_kind::arj}) {
    // The skip leaves the whole test, not just this turn of the loop.
    if (!platform::archiver_locator{}.find(kind))
      GTEST_SKIP() << "archiver missing (scripts/setup installs it)";
    const std::string ext = platform::describe(kind).extension;
    const fs::path archive = tmp / ("@out" + ext);
    const strings members = {"00115/KERD.DBF", "-x/régi adat.dbf"};
    // 24000 leaves both names on the command line. 5 is less than "00115/KERD.DBF" alone, which
    // has 14 characters, and so forces the list file.
    for (std::size_t budget :
         {std::size_t(24000), std::size_t(5)}) {  // on the command line, then in a list file
      // The "a" command adds to an archive that exists. Without this the second round could pass
      // on members written by the first.
      fs::remove(archive);
      auto added = run(kind, platform::add_command(kind, archive, members, tmp / "list.txt", budget));
      ASSERT_TRUE(added.ok()) << added.output << added.errors;
      auto listed = run(kind, platform::list_command(kind, archive));
      ASSERT_TRUE(listed.ok());
      auto found = platform::parse_listing(kind, listed.output);
      ASSERT_TRUE(found) << listed.output;
      strings paths;
      for (const auto& m : *found)
        if (m.kind == platform::member_kind::file) paths.push_back(m.path);
      // The order inside an archive is the archiver's own affair. After sorting, "-" comes before
      // "0".
      std::sort(paths.begin(), paths.end());
      EXPECT_EQ(paths, (strings{"-x/régi adat.dbf", "00115/KERD.DBF"})) << ext;
      for (const auto& m : *found) {
        if (m.path == "00115/KERD.DBF") {
          EXPECT_EQ(m.size, 3000u);
        }
      }
      EXPECT_TRUE(run(kind, platform::test_command(kind, archive)).ok());
      const fs::path into = tmp / "-into";
      // Starts from an empty folder, so the files read back below can only come from this
      // extraction. The folder's name begins with "-" to try that in the target too.
      fs::remove_all(into);
      fs::create_directories(into);
      ASSERT_TRUE(run(kind, platform::extract_command(kind, archive, into)).ok());
      EXPECT_EQ(support::read_file(into / "-x" / "régi adat.dbf"), "accented");
      EXPECT_EQ(support::read_file(into / "00115" / "KERD.DBF"), std::string(3000, 'k'));
    }
  }
}

TEST_F(real_archivers, a_failed_run_says_so) {
  if (!platform::archiver_locator{}.find(archiver_kind::seven_zip)) GTEST_SKIP() << "7za missing";
  support::write_file(tmp / "broken.7z", "not an archive at all");
  auto r = run(archiver_kind::seven_zip, platform::list_command(archiver_kind::seven_zip, tmp / "broken.7z"));
  // The two values answer different questions: how says that the program ran to its own end,
  // exit_code that it was not content with the archive.
  EXPECT_EQ(r.how, platform::run_result::outcome::finished);
  EXPECT_NE(r.exit_code, 0);
  EXPECT_FALSE(platform::failure_text(r).empty());
  // A program that is not there.
  auto missing = platform::run(tmp / "no-such-program", platform::command{"x", {}, false, {}}, work);
  EXPECT_FALSE(missing.ok());
  // A program that could not be started is told apart from one that ran and failed.
  EXPECT_EQ(missing.how, platform::run_result::outcome::not_found);
}

TEST_F(real_archivers, a_setting_names_the_program_file) {
  platform::archiver_locator loc;
  // A path set for a kind is binding: when no file is there, find gives nothing, even if a "rar"
  // could be found elsewhere on the machine.
  loc.programs[archiver_kind::winrar] = tmp / "nowhere" / "rar";
  EXPECT_FALSE(loc.find(archiver_kind::winrar));
  support::write_file(tmp / "rar", "#!/bin/sh\nexit 0\n");
  // Gives the file its execute permission, as an installed program has it. The script is looked up
  // here but not started.
  fs::permissions(tmp / "rar", fs::perms::owner_all);
  loc.programs[archiver_kind::winrar] = tmp / "rar";
  EXPECT_EQ(loc.find(archiver_kind::winrar), tmp / "rar");
}

}  // namespace

#pragma once
// The program's changes by version, newest first: the change notes dialog shows them and the
// printout of the change notes prints them (in the program and in the support tool alike).

#include <string>
#include <vector>

namespace base {

inline constexpr const char* change_notes_heading = "Programmódosítások: ";

struct version_changes {
  std::string version;  // "2015.05"
  std::string date;     // "2022.05.31"
  std::vector<std::string> changes;
};

// The program's versions, newest first, with what each changed.
const std::vector<version_changes>& change_list();

// The dialog's text: the heading, then per version its line ("2015.05 (2022.05.31) ") and its
// changes indented by two tabs, then two empty lines; every line ends with CR LF.
std::string modos_text(const std::vector<version_changes>& list = change_list());

// The same text for the printout: tabs widened to blanks, lines ended by LF.
std::string modos_print_text(const std::vector<version_changes>& list = change_list());

}  // namespace base

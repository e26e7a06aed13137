#pragma once
// Builds client-year data sets of the layouts older program versions wrote, derived
// backwards from what each upgrade step adds, plus a program folder with sample tables whose
// texts name their own key and variant ("p03sz 08 sz2"), so tests can see which was copied.

#include <filesystem>
#include <string>

namespace testing_old {

namespace fs = std::filesystem;

// A program folder with beall, ceg (one client "001") and MINTA15/p01sz…p06sz.
// `ceg_narrow`: the register's varos and cim as C(25), as registers before "213" had them.
void make_program_folder(const fs::path& program, bool ceg_narrow = false);

// A data set of data version `version` ("101", "201", "204", "209", "210", "212", "213") in
// `folder`, without a container (tables are free), one blank row in each one-row table, the
// page codes of kesz, and the header row with `cverzio` = version.
void make_old_data_set(const fs::path& folder, const std::string& version);

// The text a sample table of make_program_folder holds for a key and variant.
std::string sample_marker(const std::string& table, const std::string& kod, const std::string& variant);

}  // namespace testing_old

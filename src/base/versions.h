#pragma once
// The program's name and versions, in one place.

namespace base {

// The name in every window caption.
inline constexpr const char* program_title = "Dalvesto";
// The version text (pverzio); its first four characters are the program year.
inline constexpr const char* version_text = "2015.05  (2022.05.31)";
// The program year: the year a data set written by this program records in `cev`.
inline constexpr const char* program_year = "2015";
// The current data version of a client-year data set (pcver).
inline constexpr const char* data_version = "214";

}  // namespace base

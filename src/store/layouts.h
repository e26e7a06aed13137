#pragma once
// The catalogue of every table layout of the program folder and of a client-year folder.
// Creation, rebuild, upgrade and take-over all read it; nothing else spells a layout.
//
// Besides the fields, each layout carries its index tags and what a newly created table
// starts with (how many rows, and the values that are neither blank, false nor 0), so that
// the creation of a data set is a walk over this data.

#include <string>
#include <string_view>
#include <vector>

#include "xbase/value.h"

namespace store {

// An index tag of the structural .cdx: `name` as the program uses it, `key` as stored.
struct index_tag {
  std::string name;  // "lap"
  std::string key;   // "LAP", "UPPER(VNEV)"
};

// A sample text of `MINTA15`: the memo `variant` of the row whose `kod` is `key`.
struct sample_ref {
  std::string table;    // "p02sz"
  std::string key;      // "01"
  std::string variant;  // "sz1", "sz2" or "sz3"
};

// Where the value of a field of a new row comes from, when it is not the blank default.
// Every logical field of a new row starts false and every numeric field 0 unless listed.
struct start_value {
  enum class source {
    constant,      // `constant`
    sample,        // the sample text `sample`
    data_version,  // the current data version (pcver, "214")
    program_year,  // the first four characters of the version text ("2015")
    today,         // the date of the creation
  };
  std::string field;
  source from = source::constant;
  xbase::value constant;
  sample_ref sample;
};

struct table_layout {
  std::string name;                      // lower case, without extension: "kerd"
  std::vector<xbase::field_def> fields;  // in the order of a newly created table
  std::vector<index_tag> tags;           // the tags of its structural .cdx, in creation order
  bool container_member = false;         // joins the container `penzab` of a client-year
  int new_rows = 0;                      // rows of a new table (kesz: see kesz_page_codes)
  std::vector<start_value> start;        // values of the new row(s) beyond blank/false/0
};

// The 30 tables of a client-year data set in their order of creation (the free header
// `cegall` among them); `container_members()` are the 29 that join the container `penzab`,
// in the order they are added.
const std::vector<table_layout>& data_set_tables();
std::vector<std::string> container_members();

// Program-folder tables.
const table_layout& beall_layout();  // the settings table, as a new one is created (no `figyel`)
const table_layout& ceg_layout();    // the client register
// The column the start-up appends to an older settings table (true for the existing row).
xbase::field_def beall_figyel_field();

// The sample tables `p01sz` … `p06sz` of `MINTA15`: `kod` C(2), the memos `sz1`–`sz3`, tag `kod`.
const std::vector<std::string>& sample_table_names();
// The layout of one of them by name, nullptr for another name.
const table_layout* sample_table_layout(std::string_view name);
// The sample keys the program takes for granted in each sample table, ascending.
const std::vector<std::string>& sample_keys_relied_on(std::string_view table);

// Any table of the catalogue by name (case-insensitive); nullptr when unknown.
const table_layout* find_layout(std::string_view name);

// The 57 page codes of `kesz` in the ascending order the creation writes them.
const std::vector<std::string>& kesz_page_codes();

// The 15 client fields that `cegadat` copies between `ceg` and `cegall`, in field order.
const std::vector<std::string>& client_fields();

// The files a table of the catalogue can own beside its .dbf: memo file when it has memo
// fields, index file when it has tags. Lower case: "kesz.dbf", "kesz.cdx".
std::vector<std::string> table_file_names(const table_layout& t);
// Every file name of a complete data set: the tables' files and the container's three files.
std::vector<std::string> data_set_file_names();

}  // namespace store

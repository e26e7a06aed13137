#pragma once
// The catalogue of every table layout of the program folder and of a client-year folder.
// Creation, rebuild, upgrade and take-over all read it; nothing else spells a layout.

#include <string>
#include <string_view>
#include <vector>

#include "xbase/value.h"

namespace store {

struct table_layout {
  std::string name;                     // lower case, without extension: "kerd"
  std::vector<xbase::field_def> fields;  // in the order of a newly created table
};

// The 30 tables of a client-year data set in their order of creation (the free header
// `cegall` among them); `container_members()` are the 29 that join the container `penzab`,
// in the order they are added.
const std::vector<table_layout>& data_set_tables();
std::vector<std::string> container_members();

// Program-folder tables.
const table_layout& beall_layout();  // the settings table, as a new one is created (no `figyel`)
const table_layout& ceg_layout();    // the client register

// Any table of the catalogue by name (case-insensitive); nullptr when unknown.
const table_layout* find_layout(std::string_view name);

}  // namespace store

#pragma once
// An accounting program's client table (cegek.dbf), as the accounting programs of either kind
// keep it, for the tests of the take-over of a client's details.

#include <filesystem>
#include <utility>
#include <vector>

#include "xbase/table.h"

namespace support {

// One client: field name and value.
using accounting_client = std::vector<std::pair<const char*, const char*>>;

// Writes `folder`/cegek.dbf (the folder created) in the code page `cp` with the clients
// `rows`, one record each; false when any step fails.
inline bool write_accounting_clients(const std::filesystem::path& folder, xbase::code_page cp,
                                     const std::vector<accounting_client>& rows) {
  std::filesystem::create_directories(folder);
  std::vector<xbase::field_def> fields;
  for (const char* f :
       {"vkod", "vnev", "irszam", "helyseg", "utca", "kozter", "hazszam", "epulet", "lepcso", "emelet",
        "ajto", "szvnev", "banksz95", "telefon", "adoszam", "cegjegyz", "kshszam"}) {
    fields.push_back(xbase::C(f, 30));
  }
  xbase::create_options o;
  o.cp = cp;
  if (!xbase::table::create(folder / "cegek.dbf", fields, o)) return false;
  auto t = xbase::table::open(folder / "cegek.dbf", {xbase::share_mode::exclusive});
  if (!t.is_ok()) return false;
  for (const accounting_client& row : rows) {
    if (!(*t)->append_blank()) return false;
    for (const auto& [f, v] : row)
      if (!(*t)->replace(f, v)) return false;
  }
  return bool((*t)->close());
}

}  // namespace support

#pragma once
// A program folder for the tests of the printed forms: the shipped layouts and MINTA15 as the
// build laid them out (build/program), a client-year 001/2015, and a register of three clients
// around the current one, so a run that strays to another client shows it.

#include <filesystem>
#include <stdexcept>
#include <string>

#include "store/layouts.h"
#include "support/samples.h"
#include "xbase/table.h"

namespace forms_test {

namespace fs = std::filesystem;

inline const char* client_name = "Kovács és Társa Kereskedelmi Kft.";

inline void make_program(const fs::path& program) {
  const fs::path built = fs::path(DALVESTO_BINARY_DIR) / "program";
  fs::create_directories(program);
  fs::copy(built / "reports", program / "reports", fs::copy_options::recursive);
  fs::copy(built / "MINTA15", program / "MINTA15", fs::copy_options::recursive);
  if (!support::create_client_year(program / "00115", program / "MINTA15").ok)
    throw std::runtime_error("the client-year could not be made");
  if (!xbase::table::create(program / "ceg.dbf", store::ceg_layout().fields).is_ok())
    throw std::runtime_error("ceg");
  auto t = xbase::table::open(program / "ceg.dbf");
  if (!t) throw std::runtime_error("ceg");
  xbase::table& ceg = **t;
  struct row {
    const char *code, *name, *zip, *town, *street, *tax;
  };
  for (const row& r : {row{"000", "Előző Bt.", "1111", "Budapest", "Első utca 1.", ""},
                       row{"001", client_name, "6720", "Szeged", "Kárász utca 12.", "12345678242"},
                       row{"002", "Utána Következő Kft.", "1111", "Budapest", "Fő utca 2.", ""}}) {
    bool ok = ceg.append_blank() && ceg.replace("vkod", xbase::value(std::string(r.code))) &&
              ceg.replace("vnev", xbase::value(std::string(r.name))) &&
              ceg.replace("irszam", xbase::value(std::string(r.zip))) &&
              ceg.replace("varos", xbase::value(std::string(r.town))) &&
              ceg.replace("cim", xbase::value(std::string(r.street))) &&
              ceg.replace("adoszam", xbase::value(std::string(r.tax)));
    if (!ok) throw std::runtime_error("ceg row");
  }
  if (!ceg.create_tag("vkod", "VKOD") || !ceg.close()) throw std::runtime_error("ceg tag");
}

}  // namespace forms_test

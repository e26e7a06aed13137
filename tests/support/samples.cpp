/*
 * Writes the source text of sample tables, parses it and builds the tables in a folder, then
 * creates a client-year from them. sample_source makes the text that build_sample_tables hands to
 * the store's parser and builder, one table after another. The creation part passes a context with
 * a fixed day, so results do not depend on when the tests run.
 */
#include "support/samples.h"

#include <sstream>
#include <stdexcept>

#include "store/layouts.h"
#include "store/sample_text.h"

namespace support {

std::string sample_source(const std::string& table, int last, const sample_text_fn& text,
                          const std::vector<std::string>& skip) {
  std::ostringstream s;
  s << "# test samples\n% table " << table
    << "\n% field kod C(2)\n% field sz1 M\n% field sz2 M\n% field sz3 M\n"
    << "% tag kod kod\n";
  for (int i = 1; i <= last; ++i) {
    // Keys have two characters, as the kod field: 1 gives "01", 10 gives "10".
    const std::string key = (i < 10 ? "0" : "") + std::to_string(i);
    bool skipped = false;
    for (const auto& k : skip) skipped = skipped || k == key;
    if (skipped) continue;
    s << "== " << key << "\n";
    for (const char* v : {"sz1", "sz2", "sz3"}) {
      std::string memo = text(table, key, v);
      // Each pass removes one CR, so the search from the start ends; "a\r\nb" becomes "a\nb".
      for (std::size_t p; (p = memo.find("\r\n")) != std::string::npos;) memo.replace(p, 2, "\n");
      s << "-- " << v << "\n" << memo << "\n";
    }
  }
  return s.str();
}

void build_sample_tables(const fs::path& folder, const sample_text_fn& text,
                         const std::string& without_key_of, const std::string& missing_key) {
  fs::create_directories(folder);
  for (const auto& name : store::sample_table_names()) {
    std::vector<std::string> skip;
    if (name == without_key_of) skip.push_back(missing_key);
    auto src = store::parse_sample_text(sample_source(name, 20, text, skip), name + ".txt");
    // Stops at the first failure; tables built before it stay in the folder.
    if (!src) throw std::runtime_error(src.get_status().to_string());
    if (auto st = store::build_sample_table(src.value(), folder); !st)
      throw std::runtime_error(st.to_string());
  }
}

store::create_context creation_context(const fs::path& client_year, const fs::path& samples) {
  store::create_context c;
  c.client_year = client_year;
  c.samples = samples;
  c.today = xbase::date{2015, 5, 31};
  return c;
}

store::create_report create_client_year(const fs::path& client_year, const fs::path& samples) {
  return store::createab(creation_context(client_year, samples));
}

}  // namespace support

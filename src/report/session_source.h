#pragma once
// The data source over an xbase session: the selected table in its current order, from its
// current row or from the top, other open tables by alias, and relations that position a
// table on the row belonging to each driving row.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "report/data_source.h"
#include "xbase/session.h"

namespace report {

class session_source : public data_source {
 public:
  // REQUIRES: the session has a selected table. `from_top` false starts at the selected
  // table's current row (at its end: no rows).
  static xbase::result<std::unique_ptr<session_source>> create(xbase::session& s,
                                                               std::vector<relation> relations = {},
                                                               bool from_top = true);

  xbase::status rewind() override;
  bool at_end() const override;
  xbase::status next() override;
  std::optional<xbase::value> field(std::string_view alias, std::string_view name) override;

 private:
  session_source(xbase::session& s, std::string alias, std::vector<relation> relations, bool from_top,
                 std::uint32_t start);
  xbase::status relate();
  xbase::table* driving();

  xbase::session& s_;
  std::string alias_;
  std::vector<relation> relations_;
  bool from_top_;
  std::uint32_t start_;
  bool empty_start_ = false;
  std::set<std::string> unmatched_;  // related aliases with no row for the current driving row
};

}  // namespace report

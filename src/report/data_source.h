#pragma once
// What a report run reads: the rows of one driving table in its order, the fields of the
// current row, and the fields of other tables by alias (a related table already positioned
// on the row that belongs to the current driving row). The engine sees nothing else, so it
// runs the same over an xbase session and over rows held in memory.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/status.h"
#include "xbase/value.h"

namespace report {

class data_source {
 public:
  virtual ~data_source() = default;

  // Back to the first row of the run (where the run started). A run may be read twice
  // when a layout prints the page count.
  virtual xbase::status rewind() = 0;
  virtual bool at_end() const = 0;
  // REQUIRES: !at_end()
  virtual xbase::status next() = 0;

  // The field `name` of the driving table (empty `alias`, or the driving table's alias) or
  // of the table open under `alias`. nullopt when there is no such table or field. A table
  // standing at its end (a relation that found no row) gives null values.
  virtual std::optional<xbase::value> field(std::string_view alias, std::string_view name) = 0;
};

// A relation from the driving table to another table: for each driving row, the other
// table is positioned on its first row whose `child_field` equals the driving row's
// `parent_field` (texts compared without trailing blanks); at its end when none does.
struct relation {
  std::string parent_field;  // "cskod" of nyom
  std::string child_alias;   // "csopfej"
  std::string child_field;   // "cskod"
};

// Rows held in memory: for tests, benchmarks, and callers that compose rows themselves.
class memory_source : public data_source {
 public:
  using row = std::map<std::string, xbase::value>;  // field names lower case

  // The driving table (alias and rows in run order).
  memory_source(std::string alias, std::vector<row> rows);
  // Another table; its current row is `current` (index), or the one a relation finds.
  void add_table(std::string alias, std::vector<row> rows, std::size_t current = 0);
  void add_relation(relation r);

  xbase::status rewind() override;
  bool at_end() const override;
  xbase::status next() override;
  std::optional<xbase::value> field(std::string_view alias, std::string_view name) override;

 private:
  struct tbl {
    std::string alias;
    std::vector<row> rows;
    std::size_t current = 0;
    std::size_t fixed = 0;
  };
  tbl* find(std::string_view alias);
  void relate();

  std::string alias_;
  std::vector<row> rows_;
  std::size_t pos_ = 0;
  std::vector<tbl> others_;
  std::vector<relation> relations_;
};

}  // namespace report

#pragma once
// The six chapters of the policy as document blocks, for the RTF and the Word writer. Each
// reads the current rows of the tables open in `s` under their names as aliases (`kerd`,
// `ceg` on the current client, and the chapter's own), with the decisions and sentences of
// the text builders; it writes nothing. Errors of the table engine are thrown as
// xbase::error.

#include <vector>

#include "output/rtf/blocks.h"

namespace xbase {
class session;
}

namespace output::doc {

struct content_context {
  int lapszel = 9600;  // width in twips of the full-width tables with equal columns
  // The Word document's layout: the same content, with the word processor's paragraph marks
  // where they differ, the list of several sites as a table of its own ("sites_list") and
  // `tm1` of the shop tills written whether or not change money is listed.
  bool word = false;
};

std::vector<block> introduction(xbase::session& s, const content_context& c);    // chapter 11
std::vector<block> general_rules1(xbase::session& s, const content_context& c);  // chapter 12
std::vector<block> general_rules2(xbase::session& s, const content_context& c);  // chapter 13
std::vector<block> general_rules3(xbase::session& s, const content_context& c);  // chapter 21
std::vector<block> general_rules4(xbase::session& s, const content_context& c);  // chapter 31
std::vector<block> bank_accounts(xbase::session& s, const content_context& c);   // chapter 41

// The tables each chapter reads besides `kerd` and `ceg`, in the chapters' order.
const std::vector<const char*>& chapter_tables();

}  // namespace output::doc

#pragma once
// The copy of a client's 15 register fields between the register `ceg` and the header
// `cegall` of a client-year (`cegadat`).

#include "xbase/session.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace store {

// Compares the 15 client fields (store::client_fields()) of the current rows of `ceg` and
// `cegall`; when any pair differs, copies them in the direction `irany` (true: register into
// header; false: header into register). Returns whether anything was written.
//
// Texts compare exactly with trailing blanks aside, `ktip` as a number. The header keeps
// only the first 25 characters of the register's town and street address, so a pair counts
// as equal when the longer text cut to the shorter field's width equals the other: the copy
// from the header into the register then keeps the register's full text instead of cutting
// it down, and rows that agree as far as the header can hold are not rewritten at every entry.
//
// REQUIRES: both tables positioned on a row; the caller holds the lock it needs (a record
// or file lock) and releases it afterwards. No lock of its own is taken.
xbase::result<bool> cegadat(bool irany, xbase::table& ceg, xbase::table& cegall);

// The same over the work areas "ceg" and "cegall" of a session.
xbase::result<bool> cegadat(xbase::session& s, bool irany);

}  // namespace store

#pragma once
// Errors of the table engine are values: a kind that callers branch on and a message that
// names the file (and record or offset where it applies) for the user and for support.

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace xbase {

enum class error_kind {
  none,     // success
  busy,     // another user or process holds the file (open, exclusive use, delete)
  locked,   // a record, header or table lock could not be had within the retry time
  missing,  // the file, field, tag or member does not exist
  damaged,  // the file's contents fail validation
  invalid,  // the call itself is wrong (bad name, value out of range, wrong type)
  io,       // the operating system refused a read, write, sync or rename
};

const char* to_string(error_kind kind);

class [[nodiscard]] status {
 public:
  status() = default;
  static status ok() { return {}; }
  static status error(error_kind kind, std::string message) { return status(kind, std::move(message)); }

  bool is_ok() const { return kind_ == error_kind::none; }
  explicit operator bool() const { return is_ok(); }
  error_kind kind() const { return kind_; }
  const std::string& message() const { return message_; }
  // "damaged: kerd.dbf: header length 296 does not fit 3 fields"
  std::string to_string() const;

 private:
  status(error_kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}
  error_kind kind_ = error_kind::none;
  std::string message_;
};

// Thrown only by the field accessors of `table` (unknown field, wrong type, unreadable memo),
// where a status return would make every read of a field noisy. Carries the same status.
class error : public std::runtime_error {
 public:
  explicit error(status s) : std::runtime_error(s.to_string()), status_(std::move(s)) {}
  const xbase::status& get_status() const { return status_; }

 private:
  xbase::status status_;
};

// A value or the status that explains why there is none.
template <class T>
class [[nodiscard]] result {
 public:
  result(T value) : value_(std::move(value)) {}  // NOLINT: implicit by design
  result(status s) : status_(std::move(s)) {}    // NOLINT: REQUIRES: !s.is_ok()

  bool is_ok() const { return value_.has_value(); }
  explicit operator bool() const { return is_ok(); }
  const xbase::status& get_status() const { return status_; }
  // REQUIRES: is_ok()
  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  T& operator*() { return *value_; }

 private:
  std::optional<T> value_;
  xbase::status status_;
};

}  // namespace xbase

#pragma once
// HTTP download of one file to a local path, on Qt Network.
//
//   platform::http::options o;          // timeout, size cap
//   auto r = platform::http::download(QUrl("https://example.org/a.dbf"), target, o, accept);
//   if (!r) { /* r.message says why; the file at `target` is as it was */ }
//
// The body goes to a temporary file beside the target and is renamed over the target only
// when it is complete, came with status 200, stays within the size cap and `accept` (when
// given) approves the temporary file. Any failure removes the temporary file and leaves the
// target exactly as it was, so a reader of the target never sees a half-written file.
//
// The call is synchronous: it runs a local event loop until the transfer ends or the
// timeout (for the whole transfer, connection included) runs out. It needs a
// QCoreApplication. Redirects are not followed (a redirect is not status 200), and TLS
// certificates are checked as Qt checks them by default; nothing here turns that off.

#include <QUrl>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform::http {

struct options {
  std::chrono::milliseconds timeout{5000};  // whole transfer
  std::int64_t max_bytes = 1 << 20;         // larger bodies are refused
};

enum class outcome {
  ok,
  bad_address,  // not an http or https address with a host
  no_transfer,  // connection refused, host unknown, TLS failure, broken transfer
  timed_out,    // the timeout ran out
  not_ok,       // a status other than 200 (404, a redirect, a server error)
  too_large,    // the body (or its announced length) exceeds the cap
  incomplete,   // fewer bytes than the announced length
  refused,      // `accept` turned the body down
  file_error,   // the temporary file could not be written or renamed into place
};

struct result {
  outcome kind = outcome::ok;
  int status = 0;       // HTTP status when one came, else 0
  std::string message;  // for a log or a support call; empty on success
  explicit operator bool() const { return kind == outcome::ok; }
};

// Judges the complete body in its temporary file before it replaces the target.
using acceptor = std::function<bool(const std::filesystem::path& temporary)>;

result download(const QUrl& url, const std::filesystem::path& target, const options& o = {},
                const acceptor& accept = {});

}  // namespace platform::http

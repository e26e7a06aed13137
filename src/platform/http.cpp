#include "platform/http.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QTimer>

#include <memory>
#include <optional>
#include <system_error>

#include "base/versions.h"

namespace platform::http {

namespace fs = std::filesystem;

namespace {

result fail(outcome kind, std::string message, int status = 0) {
  result r;
  r.kind = kind;
  r.status = status;
  r.message = std::move(message);
  return r;
}

// The process's file-creation mask, read without changing it (umask() would, for a moment,
// for every thread).
unsigned process_umask() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly | QIODevice::Text))
    while (!status.atEnd()) {
      const QByteArray line = status.readLine();
      if (line.startsWith("Umask:")) {
        bool ok = false;
        const unsigned mask = line.mid(6).trimmed().toUInt(&ok, 8);
        if (ok) return mask;
      }
    }
  return 022;
}

// The permissions a file made here would get from the process's mask, so that the other
// users of a shared folder can read and replace it as they could the old one.
QFile::Permissions usual_permissions(const fs::path& target) {
  std::error_code ec;
  const fs::file_status st = fs::status(target, ec);
  unsigned bits = 0;
  if (!ec && fs::exists(st)) {
    bits = static_cast<unsigned>(st.permissions()) & 0666u;
  } else {
    bits = 0666u & ~process_umask();
  }
  QFile::Permissions p;
  if (bits & 0400u) p |= QFile::ReadOwner | QFile::ReadUser;
  if (bits & 0200u) p |= QFile::WriteOwner | QFile::WriteUser;
  if (bits & 0040u) p |= QFile::ReadGroup;
  if (bits & 0020u) p |= QFile::WriteGroup;
  if (bits & 0004u) p |= QFile::ReadOther;
  if (bits & 0002u) p |= QFile::WriteOther;
  return p;
}

bool usable_address(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty();
}

}  // namespace

result download(const QUrl& url, const fs::path& target, const options& o, const acceptor& accept) {
  if (!usable_address(url))
    return fail(outcome::bad_address, "not an http(s) address: " + url.toString().toStdString());
  if (QCoreApplication::instance() == nullptr) return fail(outcome::no_transfer, "no application object");

  // Beside the target, so that the rename stays within one file system; the extension is
  // kept so that a reader that goes by it can judge the body.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const QString pattern = QString::fromStdString(
      (folder / ("." + target.stem().string() + "-XXXXXX" + target.extension().string())).string());
  QTemporaryFile temp(pattern);
  temp.setAutoRemove(true);
  if (!temp.open())
    return fail(outcome::file_error, "cannot create a temporary file beside " + target.string());

  QNetworkAccessManager manager;
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setRawHeader("User-Agent", base::program_title);
  // The body as stored, so that its length can be held against the announced one.
  request.setRawHeader("Accept-Encoding", "identity");

  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);

  std::unique_ptr<QNetworkReply> reply(manager.get(request));
  std::optional<result> failure;
  std::int64_t received = 0;

  auto stop = [&](result r) {
    if (!failure) failure = std::move(r);
    reply->abort();
  };
  auto status_code = [&] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };

  QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
    stop(fail(outcome::timed_out, "no complete answer within " + std::to_string(o.timeout.count()) + " ms"));
  });
  QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
    if (failure) return;
    const int code = status_code();
    if (code != 0 && code != 200) {
      stop(fail(outcome::not_ok, "HTTP status " + std::to_string(code), code));
      return;
    }
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > o.max_bytes)
      stop(fail(outcome::too_large, "announced " + std::to_string(length.toLongLong()) + " bytes", code));
  });
  QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
    if (failure) return;
    const QByteArray chunk = reply->readAll();
    received += chunk.size();
    if (received > o.max_bytes) {
      stop(fail(outcome::too_large, "more than " + std::to_string(o.max_bytes) + " bytes", status_code()));
      return;
    }
    if (temp.write(chunk) != chunk.size())
      stop(fail(outcome::file_error, "cannot write " + temp.fileName().toStdString()));
  });
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

  deadline.start(o.timeout);
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  deadline.stop();

  if (failure) return *failure;
  const int code = status_code();
  if (reply->error() != QNetworkReply::NoError) {
    // A status of its own (404 and the like) says more than the reply's error.
    if (code != 0 && code != 200) return fail(outcome::not_ok, "HTTP status " + std::to_string(code), code);
    return fail(outcome::no_transfer, reply->errorString().toStdString(), code);
  }
  if (code != 200) return fail(outcome::not_ok, "HTTP status " + std::to_string(code), code);
  // Whatever the reply had not handed over yet.
  const QByteArray rest = reply->readAll();
  received += rest.size();
  if (received > o.max_bytes)
    return fail(outcome::too_large, "more than " + std::to_string(o.max_bytes) + " bytes", code);
  if (temp.write(rest) != rest.size())
    return fail(outcome::file_error, "cannot write " + temp.fileName().toStdString(), code);
  const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
  if (length.isValid() && length.toLongLong() != received)
    return fail(
        outcome::incomplete,
        "received " + std::to_string(received) + " of " + std::to_string(length.toLongLong()) + " bytes",
        code);

  // On the disk before it replaces the old file, so that a crash cannot leave an empty one.
  if (!temp.flush() || ::fsync(temp.handle()) != 0)
    return fail(outcome::file_error, "cannot write " + temp.fileName().toStdString(), code);
  temp.close();
  const fs::path temp_path = temp.fileName().toStdString();
  if (accept && !accept(temp_path)) return fail(outcome::refused, "the body was not accepted", code);

  (void)QFile::setPermissions(temp.fileName(), usual_permissions(target));
  std::error_code ec;
  fs::rename(temp_path, target, ec);  // replaces the old file in one step
  if (ec)
    return fail(outcome::file_error, "cannot rename into " + target.string() + ": " + ec.message(), code);
  temp.setAutoRemove(false);
  result ok;
  ok.status = code;
  return ok;
}

}  // namespace platform::http

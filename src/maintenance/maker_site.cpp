/*
 * Checks an address and reduces it to the base that links are built on, taking it from the
 * environment or the build setting.
 */
#include "maintenance/maker_site.h"

#include <QUrl>
#include <cstdlib>

#ifndef DALVESTO_MAKER_SITE
#define DALVESTO_MAKER_SITE ""
#endif

namespace maintenance {

maker_site maker_site::from(const std::string& address) {
  maker_site s;
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  const bool plain = url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
                     !url.host().isEmpty() && url.userInfo().isEmpty() && !url.hasQuery() &&
                     !url.hasFragment() && (url.path().isEmpty() || url.path() == QLatin1String("/"));
  if (!plain) return s;
  // Rebuilt without the path, since an accepted lone "/" would double the slash that at() brings.
  QUrl base;
  base.setScheme(scheme);
  base.setHost(url.host());
  // port() is -1 when the address names none, and setPort(-1) leaves it out.
  base.setPort(url.port());
  s.base_ = base.toString(QUrl::FullyEncoded).toStdString();
  return s;
}

std::string built_in_site_address() { return DALVESTO_MAKER_SITE; }

maker_site configured_site() {
  // A variable that is set but empty still wins over the built-in address and gives an
  // unconfigured site.
  if (const char* run = std::getenv("DALVESTO_MAKER_SITE"); run != nullptr) return maker_site::from(run);
  return maker_site::from(built_in_site_address());
}

}  // namespace maintenance

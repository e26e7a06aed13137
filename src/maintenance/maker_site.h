#pragma once
// The maker's web server: one address for the version table, the installer of an update,
// the order page and the download page. Every link the program opens towards the maker is
// built here from that address and fixed paths; nothing that a downloaded file says ever
// becomes part of an address.
//
// The address is a build setting (the CMake cache variable DALVESTO_MAKER_SITE). For one run
// it may be replaced by the environment variable of the same name, which is how tests and a
// support call point a program at another server. Empty, or anything but a plain
// http(s)://host[:port] address: no server, and the update check does nothing.

#include <string>

namespace maintenance {

class maker_site {
 public:
  maker_site() = default;
  // A validated address; an unusable one gives a site that is not configured.
  static maker_site from(const std::string& address);

  bool configured() const { return !base_.empty(); }
  const std::string& base() const { return base_; }  // "https://host[:port]", no trailing slash

  std::string version_table() const { return at("/static/vax3verz/frissite.dbf"); }
  std::string installer() const { return at("/static/vax3/dalvesto-frissites.exe"); }
  std::string order_page() const { return at("/megrendel.php"); }
  std::string download_page() const { return at("/vax3letoltesek"); }
  std::string home_page() const { return at("/"); }

 private:
  std::string at(const char* path) const { return configured() ? base_ + path : std::string(); }
  std::string base_;
};

// The address built into the program.
std::string built_in_site_address();
// The site of this run: the environment variable DALVESTO_MAKER_SITE when it is set, else the
// built-in address.
maker_site configured_site();

}  // namespace maintenance

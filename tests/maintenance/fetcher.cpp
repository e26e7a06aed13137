// Another user's start-up for the concurrency test: fetches the version table from SITE into
// PROGRAM again and again, as each start of the program would. Exit code 1 when a fetch failed.
#include <QCoreApplication>
#include <cstdio>

#include "maintenance/update_check.h"

namespace {

class silent_view : public maintenance::update_view {
 public:
  void status_line(bool) override {}
  void letolt(const maintenance::notice&) override {}
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: maintenance_fetcher PROGRAM SITE TIMES\n");
    return 2;
  }
  maintenance::check_settings c;
  c.program = argv[1];
  c.site = maintenance::maker_site::from(argv[2]);
  c.http = maintenance::version_table_limits();
  const int times = std::atoi(argv[3]);
  int failed = 0;
  for (int i = 0; i < times; ++i) {
    silent_view view;
    const auto r = maintenance::httpletolt(c, view);
    if (!r.download) {
      std::fprintf(stderr, "fetch %d: %s\n", i, r.download.message.c_str());
      ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}

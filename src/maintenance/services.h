#pragma once
// The program services that the start-up calls: the update check and the change notes.
// The start-up holds them through this interface so that tests can see when each would run;
// the program's own, with their windows, are maintenance_forms::program_services.

namespace maintenance {

class services {
 public:
  virtual ~services() = default;
  // The update check: asks the maker's server for a newer version; returns in every case.
  virtual void httpletolt() = 0;
  // The change notes, modal; returns when closed.
  virtual void modos() = 0;
};

// Services that do nothing: for runs that must show no window (tools, tests).
class idle_services final : public services {
 public:
  void httpletolt() override {}
  void modos() override {}
};

}  // namespace maintenance

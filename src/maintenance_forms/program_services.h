#pragma once
// The update check and the change notes as the start-up calls them, with the program's
// windows. The context is asked for afresh at each call.

#include <functional>

#include "maintenance/services.h"
#include "maintenance_forms/context.h"

namespace maintenance_forms {

class program_services final : public maintenance::services {
 public:
  explicit program_services(std::function<services_context()> context) : context_(std::move(context)) {}
  void httpletolt() override;
  void modos() override;

  // What the last update check did (support, tests).
  const maintenance::check_report& last_check() const { return last_; }

 private:
  std::function<services_context()> context_;
  maintenance::check_report last_;
};

}  // namespace maintenance_forms

#pragma once
// For the tests of the screens that open the client register's picker (they link
// `store_forms`): a picker that chooses at once.

#include <QStringList>
#include <memory>

#include "store_forms/gyceg.h"
#include "store_forms/modal_form.h"
#include "support/modal_windows.h"

namespace support {

// While it lives, the register's picker, once it runs modally, chooses the client it stands
// on, as "Kiválaszt" does; the name of every picker that chose is kept in `seen`.
inline std::unique_ptr<when_shown<store_forms::modal_form>> choose_in_picker(QStringList& seen) {
  return std::make_unique<when_shown<store_forms::modal_form>>(
      [&seen](store_forms::modal_form& f) {
        if (auto* picker = qobject_cast<store_forms::gyceg*>(&f)) {
          seen << picker->objectName();
          picker->kivalaszt();
        }
      },
      [](const store_forms::modal_form& f) { return f.running(); });
}

}  // namespace support

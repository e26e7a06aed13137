#pragma once
// A stand-in for the program's dialogs: every message is kept as one line ("uzen12: first |
// second"), and the questions take the queued answers in turn ("Nem" when none is left). It is
// the program's own recorder (base/messenger.h), under the name the tests have used for it.

#include "base/messenger.h"
#include "ui/messenger.h"  // the tests that use it speak of ui::messenger

namespace support {

using message_recorder = base::recorder;

}  // namespace support

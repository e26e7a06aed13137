#pragma once
// The program's messages and questions as the dialogs show them: dialogs() is the messenger
// (base/messenger.h) of the real modal dialogs and of the progress window.
//
// Texts are UTF-8. The question dialogs return their answer; the callers that keep it in the
// program's answer variables do so themselves (the user interface cannot see them).

#include <functional>
#include <string>

#include "base/messenger.h"
#include "xbase/status.h"

namespace ui {

// The messenger and the open-error text are the program's, below every layer (base/).
using base::messenger;
using base::open_error_text;

// The messenger of the program's modal dialogs (dialogs.h). Needs a QApplication.
messenger& dialogs();

// The open-error pattern: runs one open; when it fails, shows the open-error message with an
// empty second line in uzen12, and returns whether the open worked.
bool nyithiba(const std::function<xbase::status()>& open, messenger& m = dialogs());

}  // namespace ui

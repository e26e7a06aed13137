/*
 * Runs the register's two forms modally and hands back their outcome, with the picker repeated for
 * as long as it closes with the patvalt flag set.
 */
#include "store_forms/register_forms.h"

#include "store_forms/cegkarb.h"
#include "store_forms/gyceg.h"

namespace store_forms {

std::string pick_client(register_context& ctx, const std::string& start_code, QWidget* parent) {
  std::string code = start_code;
  for (;;) {
    std::string result;
    {
      gyceg picker(ctx, code, parent);
      picker.exec();
      result = picker.result_code();
    }
    if (!ctx.patvalt_ref()) return result;
    // Cleared before the next round, since a flag left set would reopen the picker after every
    // choice.
    ctx.patvalt_ref() = false;
    if (ctx.ceg() == nullptr) {
      // The register could not be reopened after a take-over: nothing to pick from.
      ctx.billkod_ref() = 27;
      return result;
    }
    code = result;
  }
}

bool edit_client(register_context& ctx, bool new_client, bool from_picker, QWidget* parent) {
  cegkarb editor(ctx, new_client, from_picker, parent);
  editor.exec();
  return editor.saved();
}

}  // namespace store_forms

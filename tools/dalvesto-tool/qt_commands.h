#pragma once
// The subcommands that need Qt (Word documents, PDF reports, templates and report layouts)
// run in the executable dalvesto-tool-qt beside dalvesto-tool, so that the data commands
// (create, rebuild, text, …) start without loading Qt. dalvesto-tool lists these and hands
// them over with the same arguments; their names and texts stand here once for both.

#include "command.h"

namespace tool::qt_commands {

inline constexpr const char* executable = "dalvesto-tool-qt";

inline command build_layouts(decltype(command::run) run) {
  return {"build-layouts", "build-layouts FORRÁSMAPPA CÉLMAPPA",
          "a mellékletek és a kérdőív nyomtatványait (reports/*.layout) készíti a sablonforrásokból", run};
}

inline command build_templates(decltype(command::run) run) {
  return {"build-templates", "build-templates FORRÁSMAPPA CÉLMAPPA",
          "a MINTA15 szövegszerkesztő-sablonjait (.dotx) építi a forrásokból (data/templates/*.txt)", run};
}

inline command docx(decltype(command::run) run) {
  return {"docx", "docx PROGRAMMAPPA KÓD ÉV FÁJL",
          "egy ügyfél-év pénzkezelési szabályzatát Word dokumentumként (.docx) írja a FÁJL-ba, úgy, "
          "ahogy a program; az adatokat csak olvassa",
          run};
}

inline command report(decltype(command::run) run) {
  return {"report", "report PROGRAMMAPPA KÓD ÉV NYOMTATVÁNY --pdf FÁJL [--prefix CC]",
          "nyomtatvány (pl. nyom1, fedolap,nyom2) futtatása egy ügyfél-év adatain, PDF-be", run};
}

}  // namespace tool::qt_commands

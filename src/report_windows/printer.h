#pragma once
// A document on a printer, with or without the printer dialog ("Nyomtatás").

#include <vector>

#include "report/document.h"
#include "xbase/status.h"

class QPrinter;
class QWidget;

namespace report {

// Paints the documents on a printer that the caller has set up.
xbase::status print(const std::vector<const document*>& docs, QPrinter& printer);

enum class print_outcome { printed, cancelled, failed };

// The printer dialog ("Nyomtatás"), then the printer the user chose.
print_outcome print_with_dialog(const document& doc, QWidget* parent, xbase::status* error = nullptr);
// The current (default) printer, no dialog. Fails when the system has no printer.
print_outcome print_to_current_printer(const document& doc, xbase::status* error = nullptr);

}  // namespace report

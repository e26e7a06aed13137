#pragma once
// Where the forms send a document: the preview window or a printer.

#include "report/document.h"
#include "report_windows/preview.h"
#include "report_windows/printer.h"
#include "xbase/status.h"

class QWidget;

namespace report {

enum class destination {
  preview,         // maximised modal preview window; returns when the user closes it
  printer_dialog,  // the printer dialog, then the chosen printer
  printer,         // the current printer, no dialog
};

// Sends a document to a destination. A cancelled printer dialog is no failure.
xbase::status send(const document& doc, destination where, QWidget* parent = nullptr);

}  // namespace report

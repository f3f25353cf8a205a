#pragma once

#include <string_view>

#include "platform/printer.h"
#include "shell/error_handler.h"
#include "shell/shell.h"

namespace tb {

/// Message shown when the printer cannot take output.
constexpr const char* kPrinterOffMessage =
    "PRINTER Seems to be OFF or DESELECTED";

/// Tests the printer before a print run. When it is not ready, shows the
/// message and sets errors.printerNotReady; Esc at the message leaves for
/// the main menu (RestartRequest), any other key returns so the caller can
/// abandon its run. Returns true when the printer is ready.
bool checkPrinter(Shell& sh, ErrorState& errors, Printer& printer);

/// Sends text to the printer under the error handler: a device failure
/// offers Enter to retry and Esc to leave for the main menu. Returns false
/// when the handler skipped the write.
bool printText(Shell& sh, ErrorState& errors, Printer& printer,
               std::string_view text);

/// Ends the print job under the error handler.
bool endPrintJob(Shell& sh, ErrorState& errors, Printer& printer);

}  // namespace tb

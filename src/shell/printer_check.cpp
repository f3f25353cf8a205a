/*
 * Checks the printer before a run and sends text and job ends through withRetry, so device
 * failures are dealt with in the error handler.
 */
#include "shell/printer_check.h"

#include "shell/menu_entry.h"
#include "shell/messages.h"

namespace tb {

bool checkPrinter(Shell& sh, ErrorState& errors, Printer& printer) {
  errors.printerNotReady = false;
  if (printer.ready()) {
    return true;
  }
  // A leftover timeout would let the box close without reading a key, and the Esc test below would
  // see an old lastKey.
  sh.messageTimeout = 0;
  showMessage(sh, kPrinterOffMessage);
  errors.printerNotReady = true;
  if (sh.lastKey.size() == 1 && sh.lastKey[0] == key::kEsc) {
    throw RestartRequest();
  }
  return false;
}

bool printText(Shell& sh, ErrorState& errors, Printer& printer,
               std::string_view text) {
  return withRetry(sh, errors, "print", [&] { printer.write(text); });
}

bool endPrintJob(Shell& sh, ErrorState& errors, Printer& printer) {
  return withRetry(sh, errors, "end print job", [&] { printer.endJob(); });
}

}  // namespace tb

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "files/files_state.h"
#include "platform/printer.h"
#include "platform/serial_port.h"
#include "radio/radio_state.h"
#include "shell/error_handler.h"
#include "shell/shell.h"
#include "terminal/macro_file.h"
#include "terminal/terminal_state.h"

namespace tb {

/// What the quick terminal works with, all owned by the program context.
struct TerminalContext {
  Shell& sh;
  ErrorState& errors;
  TerminalState& state;
  MacroTable& macros;
  /// The in-memory file (auto-log) and the file selector (viewing).
  FilesState& files;
  /// Current frequency, mode and radio kind for the auto-log.
  RadioState& radio;
  /// The TNC port string of the settings ("COM2:9600,N,8,1").
  const std::string& tncPortSpec;
  /// Devices behind COM1 and COM2.
  const ComPortMap& comPorts;
  /// LPT1 for the printer echo; null when there is none.
  Printer* printer = nullptr;
  /// The auto-log's record edit: the list editor's edit of record n of the
  /// in-memory file; false when it was left at the description. Filled by
  /// the program layer, which owns the utilities' settings; unset, Alt+L
  /// does nothing.
  std::function<bool(int record)> editRecord{};
};

/// Where the terminal hands control when it ends.
enum class TerminalEnd {
  kBackToCaller,  ///< Esc in the terminal: back to the screen that opened it
  kToMainMenu,    ///< Esc while the port could not be opened
};

/// The quick terminal: a full-screen terminal to a packet TNC on the serial
/// port named by the TNC port string (opened with ",DS0" so DSR is not
/// awaited). `startComment` is the comment of the record current where the
/// terminal was opened; a "TNC=text;" at its start is sent on opening.
/// Leaves with the screen cleared, the spool file, the printer job and the
/// port closed.
TerminalEnd quickTerminal(TerminalContext& ctx,
                          std::string_view startComment = "");

/// Opens the TNC link; false (with the reason in `why`) when the port string
/// is unusable or the device cannot be opened.
bool openTncLink(TerminalContext& ctx, std::string* why = nullptr);

}  // namespace tb

#pragma once

#include <memory>
#include <string>

#include "platform/console.h"

namespace tb {

/// The program's real terminal: shows the 80x25 screen through ncursesw and
/// reads keys as raw bytes (decoded by KeyDecoder), so Ctrl-C, Ctrl-Z, Ctrl-S
/// and Ctrl-Q arrive as keys instead of signals.
///
/// While it exists the terminal is in raw mode and full-screen; it is given
/// back when the console is destroyed, and also on SIGTERM, SIGHUP, SIGINT
/// and crashes (see terminal_guard). A terminal smaller than 80x25 shows a
/// one-line request to enlarge it, and the program waits in present() and
/// readKey() until it is large enough, then the screen is redrawn whole.
/// When the terminal goes away (end of input) the process ends as on SIGHUP.
///
/// Sets LC_CTYPE from the environment (C.UTF-8 when that is not UTF-8) so
/// the PC's line and block characters can be shown; without UTF-8 they are
/// drawn with ASCII stand-ins. A lone Esc is taken as the Esc key after
/// ESCDELAY milliseconds (environment, default 100).
///
/// Returns nullptr and sets `error` when stdin or stdout is not a terminal
/// or the terminal type ($TERM) is unknown. At most one may exist at a time.
std::unique_ptr<Console> makeCursesConsole(std::string& error);

/// The same on other descriptors (tests use a pseudo-terminal); `termType`
/// overrides $TERM when not null.
std::unique_ptr<Console> makeCursesConsole(int inFd, int outFd,
                                           std::string& error,
                                           const char* termType = nullptr);

}  // namespace tb

#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string_view>

namespace tb {

/// Gives the terminal back to the user however the program ends: a normal
/// exit, any signal whose default action ends the process (SIGTERM, SIGHUP,
/// SIGINT, SIGQUIT, SIGUSR1, SIGALRM, the real-time signals, ...), or a
/// crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT). On a signal a running
/// child program is ended first, the terminal's settings and screen are
/// restored, then the signal is raised again with its default action, so the
/// process still ends the way it would have (exit status, core dump).
///
/// A signal handler can only reach static storage, so this keeps one
/// process-wide record: at most one terminal is guarded at a time. Calls are
/// made by the terminal backend, never from screens.
namespace terminal_guard {

/// Starts guarding: `settings` are the terminal's settings to put back on
/// `fd`; `resetBytes` are written to `fd` first (leave the full-screen mode,
/// normal colours, show the cursor; at most 255 bytes are kept). Installs
/// the signal handlers, remembering the previous ones.
void arm(int fd, const termios& settings, std::string_view resetBytes);

/// Replaces the bytes written on restore (known only once the terminal's
/// description has been loaded).
void setResetBytes(std::string_view resetBytes);

/// Stops guarding and puts the previous signal handlers back. The caller
/// has restored the terminal its own way.
void disarm();

/// Restores now, if armed, and disarms (without touching the handlers).
/// Async-signal-safe; also run at exit in case the program ends without
/// closing its console.
void restoreNow();

/// The process group of the child program now holding the terminal (0:
/// none). A signal that ends the program hangs that group up, and kills it
/// if it is still there a second later, so that no child is left running
/// on the user's terminal.
void setChildGroup(pid_t group);

/// Read end of a pipe that becomes readable when the window size changes
/// (SIGWINCH); -1 when not armed. Drain it with drainResizeNotices().
int resizeNoticeFd();

/// Empties the resize pipe; true when at least one notice was waiting.
bool drainResizeNotices();

}  // namespace terminal_guard

}  // namespace tb

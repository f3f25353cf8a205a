#include "platform/terminal_restore.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/append_log.h"

namespace tb::terminal_guard {

namespace {

// Signals whose default action ends the program: the terminal is restored
// before they take effect. These come from outside (kill, a closed
// terminal, a timer, a resource limit); the real-time signals are added at
// run time, their numbers not being constants.
constexpr std::array<int, 17> kExternalSignals = {
    SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1,   SIGUSR2,
    SIGALRM, SIGPIPE,   SIGPOLL, SIGPROF, SIGVTALRM, SIGXCPU,
    SIGXFSZ, SIGSTKFLT, SIGPWR,  SIGSYS,  SIGTRAP};
// Crashes: always handled, whoever else asked for them before.
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL,
                                              SIGABRT};
// How long a child program is given to end after the hang-up before it is
// killed outright.
constexpr long kChildGraceNs = 1000000000L;
constexpr long kChildPollNs = 10000000L;

// Everything the handlers need. Static because a signal handler can reach
// nothing else; plain data so that reading it there is safe.
struct Guard {
  volatile sig_atomic_t armed = 0;
  volatile sig_atomic_t childGroup = 0;
  int fd = -1;
  termios settings{};
  char reset[256] = {};
  size_t resetLength = 0;
  int pipeRead = -1;
  int pipeWrite = -1;
  struct sigaction previous[NSIG] = {};
  bool taken[NSIG] = {};
  struct sigaction previousWinch = {};
  bool handlersInstalled = false;
  bool atExitRegistered = false;
};
Guard guard;

void writeAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) {
      continue;
    }
    if (w <= 0) {
      return;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

bool childGone(pid_t group) {
  int status = 0;
  pid_t r = waitpid(group, &status, WNOHANG);
  return r == group || (r < 0 && errno == ECHILD);
}

// A child program (the command shell) runs in a process group of its own
// and holds the terminal; left alone it would go on running there after
// the program ended. It is hung up as a closed terminal would, given a
// moment, then killed; the terminal is taken back for the restore.
void endChildGroup() {
  const pid_t group = guard.childGroup;
  if (group <= 0) {
    return;
  }
  guard.childGroup = 0;
  kill(-group, SIGHUP);
  kill(-group, SIGTERM);
  kill(-group, SIGCONT);
  timespec step{0, kChildPollNs};
  for (long waited = 0; waited < kChildGraceNs && !childGone(group);
       waited += kChildPollNs) {
    nanosleep(&step, nullptr);
  }
  kill(-group, SIGKILL);
  if (guard.fd >= 0 && isatty(guard.fd)) {
    // SIGTTOU is blocked while the handler runs, so a background process
    // may take the terminal back.
    tcsetpgrp(guard.fd, getpgrp());
  }
}

void onEndingSignal(int sig) {
  // A hit still being heard goes into the activity log with this moment
  // as its end, before anything else can go wrong.
  pending_line::writeNow();
  endChildGroup();
  restoreNow();
  // SA_RESETHAND has already put the default action back; the signal raised
  // here is delivered as soon as the handler returns (for a genuine fault
  // the faulting instruction also runs again and faults for good).
  raise(sig);
}

void take(int sig, const struct sigaction& sa, bool keepIgnored) {
  if (sig <= 0 || sig >= NSIG) {
    return;
  }
  sigaction(sig, nullptr, &guard.previous[sig]);
  // A signal ignored when the program started (nohup) or by the program
  // itself (the file-size limit) stays ignored.
  if (keepIgnored && guard.previous[sig].sa_handler == SIG_IGN) {
    return;
  }
  if (sigaction(sig, &sa, nullptr) == 0) {
    guard.taken[sig] = true;
  }
}

void onResize(int) {
  int saved = errno;
  if (guard.pipeWrite >= 0) {
    char c = 'w';
    // The pipe is non-blocking: when it is full a notice is already waiting.
    [[maybe_unused]] ssize_t ignored = write(guard.pipeWrite, &c, 1);
  }
  errno = saved;
}

void closePipe() {
  if (guard.pipeRead >= 0) {
    close(guard.pipeRead);
  }
  if (guard.pipeWrite >= 0) {
    close(guard.pipeWrite);
  }
  guard.pipeRead = -1;
  guard.pipeWrite = -1;
}

}  // namespace

void arm(int fd, const termios& settings, std::string_view resetBytes) {
  if (guard.handlersInstalled) {
    disarm();
  }
  guard.fd = fd;
  guard.settings = settings;
  setResetBytes(resetBytes);

  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    guard.pipeRead = fds[0];
    guard.pipeWrite = fds[1];
  }
  guard.armed = 1;

  struct sigaction sa {};
  sigfillset(&sa.sa_mask);
  sa.sa_handler = onEndingSignal;
  sa.sa_flags = SA_RESETHAND;
  for (int sig : kExternalSignals) {
    take(sig, sa, true);
  }
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) {
    take(sig, sa, true);
  }
  for (int sig : kCrashSignals) {
    take(sig, sa, false);
  }

  struct sigaction winch {};
  sigemptyset(&winch.sa_mask);
  winch.sa_handler = onResize;
  winch.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &winch, &guard.previousWinch);
  guard.handlersInstalled = true;

  if (!guard.atExitRegistered) {
    guard.atExitRegistered = true;
    std::atexit(restoreNow);
  }
}

void setResetBytes(std::string_view resetBytes) {
  // Block the handled signals while the bytes change, so that a handler
  // never writes a half-copied sequence.
  sigset_t all;
  sigset_t old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  guard.resetLength = std::min(resetBytes.size(), sizeof guard.reset);
  std::memcpy(guard.reset, resetBytes.data(), guard.resetLength);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void disarm() {
  guard.armed = 0;
  if (!guard.handlersInstalled) {
    return;
  }
  guard.handlersInstalled = false;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (guard.taken[sig]) {
      guard.taken[sig] = false;
      sigaction(sig, &guard.previous[sig], nullptr);
    }
  }
  sigaction(SIGWINCH, &guard.previousWinch, nullptr);
  closePipe();
}

void restoreNow() {
  if (guard.armed == 0) {
    return;
  }
  guard.armed = 0;
  writeAll(guard.fd, guard.reset, guard.resetLength);
  tcsetattr(guard.fd, TCSANOW, &guard.settings);
}

void setChildGroup(pid_t group) { guard.childGroup = group; }

int resizeNoticeFd() { return guard.pipeRead; }

bool drainResizeNotices() {
  if (guard.pipeRead < 0) {
    return false;
  }
  bool any = false;
  char buf[64];
  for (;;) {
    ssize_t n = read(guard.pipeRead, buf, sizeof buf);
    if (n > 0) {
      any = true;
      continue;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    return any;
  }
}

}  // namespace tb::terminal_guard

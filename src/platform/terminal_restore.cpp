#include "platform/terminal_restore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace tb::terminal_guard {

namespace {

// Signals that end the program: the terminal is restored before they take
// effect. The first four come from outside (kill, a closed terminal); the
// rest are crashes.
constexpr std::array<int, 9> kEndingSignals = {
    SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kExternalSignals = 4;

// Everything the handlers need. Static because a signal handler can reach
// nothing else; plain data so that reading it there is safe.
struct Guard {
  volatile sig_atomic_t armed = 0;
  int fd = -1;
  termios settings{};
  char reset[256] = {};
  size_t resetLength = 0;
  int pipeRead = -1;
  int pipeWrite = -1;
  struct sigaction previous[kEndingSignals.size()] = {};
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

void onEndingSignal(int sig) {
  restoreNow();
  // SA_RESETHAND has already put the default action back; the signal raised
  // here is delivered as soon as the handler returns (for a genuine fault
  // the faulting instruction also runs again and faults for good).
  raise(sig);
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
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onEndingSignal;
  sa.sa_flags = SA_RESETHAND;
  for (size_t i = 0; i < kEndingSignals.size(); ++i) {
    int sig = kEndingSignals[i];
    sigaction(sig, nullptr, &guard.previous[i]);
    // A signal ignored when the program started (nohup) stays ignored.
    if (static_cast<int>(i) < kExternalSignals &&
        guard.previous[i].sa_handler == SIG_IGN) {
      continue;
    }
    sigaction(sig, &sa, nullptr);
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
  for (size_t i = 0; i < kEndingSignals.size(); ++i) {
    sigaction(kEndingSignals[i], &guard.previous[i], nullptr);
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

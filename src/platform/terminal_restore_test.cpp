/*
 * Checks on a pseudo-terminal that an armed guard puts settings and reset bytes back when a
 * process is ended by a signal, a fault or a plain exit. Each of those endings runs in a forked
 * child, because it takes the process with it; the parent then judges by the wait status, the
 * slave's line mode and the bytes that arrived at the master. The window-size test arms the guard
 * in the test process itself, so it has to disarm before it finishes.
 */
#include "platform/terminal_restore.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/curses/test_pty.h"

namespace tb {
namespace {

// cfmakeraw() clears ICANON, so this one flag tells raw mode from the restored settings. If
// tcgetattr() fails, the zeroed struct makes the answer false.
bool canonical(int fd) {
  termios t{};
  tcgetattr(fd, &t);
  return (t.c_lflag & ICANON) != 0;
}

enum class Ending { kRaise, kFault, kExit };

// A genuine invalid store, to a page mapped without access: the sanitizers
// check only memory they track, so the fault reaches the guard as it would
// in a normal build.
void storeToInaccessiblePage() {
  void* page =
      mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(page) = 1;
}

// Runs a child that puts the terminal into raw mode, arms the guard and then
// ends as told. Returns the wait status.
int runChild(const TestPty& pty, Ending how, int sig, bool ignoreFirst) {
  pid_t pid = fork();
  if (pid == 0) {
    // Several of the tested signals dump core by default; a zero limit keeps core files out of the
    // working folder without changing the signal reported.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // Must come before arm(), which can only respect an ignored signal if it finds it ignored when
    // installing its handlers.
    if (ignoreFirst) {
      signal(sig, SIG_IGN);
    }
    termios shell{};
    tcgetattr(pty.slave(), &shell);
    // `shell` stays untouched as the settings to put back; only the copy is made raw.
    termios raw = shell;
    cfmakeraw(&raw);
    tcsetattr(pty.slave(), TCSANOW, &raw);
    terminal_guard::arm(pty.slave(), shell, "<reset>");
    switch (how) {
      case Ending::kRaise:
        raise(sig);
        break;
      case Ending::kFault:
        storeToInaccessiblePage();
        break;
      case Ending::kExit:
        // std::exit() runs the exit handlers, which _exit() would skip; status 3 differs from the
        // 7 used below.
        std::exit(3);
    }
    _exit(7);  // the signal was ignored
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(TerminalGuard, RestoresThenEndsWithTheSignal) {
  struct {
    int sig;
    Ending how;
    const char* what;
  } cases[] = {
      {SIGTERM, Ending::kRaise, "kill"},
      {SIGHUP, Ending::kRaise, "terminal closed"},
      {SIGINT, Ending::kRaise, "interrupt sent from outside"},
      {SIGABRT, Ending::kRaise, "abort"},
      {SIGFPE, Ending::kRaise, "arithmetic fault"},
      {SIGBUS, Ending::kRaise, "bus error"},
      {SIGSEGV, Ending::kFault, "genuine invalid store"},
      {SIGUSR1, Ending::kRaise, "user signal 1"},
      {SIGUSR2, Ending::kRaise, "user signal 2"},
      {SIGALRM, Ending::kRaise, "timer"},
      {SIGVTALRM, Ending::kRaise, "virtual timer"},
      {SIGPIPE, Ending::kRaise, "broken pipe"},
      {SIGXCPU, Ending::kRaise, "CPU time limit"},
      {SIGRTMIN, Ending::kRaise, "first real-time signal"},
      {SIGRTMAX, Ending::kRaise, "last real-time signal"},
  };
  for (const auto& c : cases) {
    // A fresh terminal per case, so one case's reset bytes or settings cannot satisfy the next.
    TestPty pty;
    ASSERT_GE(pty.master(), 0);
    int status = runChild(pty, c.how, c.sig, false);
    ASSERT_TRUE(WIFSIGNALED(status)) << c.what;
    EXPECT_EQ(WTERMSIG(status), c.sig) << c.what;
    EXPECT_TRUE(canonical(pty.slave())) << c.what;
    EXPECT_NE(pty.drain().find("<reset>"), std::string::npos) << c.what;
  }
}

TEST(TerminalGuard, RestoresOnExitWithoutCleanUp) {
  TestPty pty;
  ASSERT_GE(pty.master(), 0);
  int status = runChild(pty, Ending::kExit, 0, false);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_TRUE(canonical(pty.slave()));
  EXPECT_NE(pty.drain().find("<reset>"), std::string::npos);
}

TEST(TerminalGuard, SignalIgnoredAtStartStaysIgnored) {
  // nohup's hang-up, and the file-size limit the program ignores itself.
  for (int sig : {SIGHUP, SIGUSR1, SIGXFSZ}) {
    TestPty pty;
    ASSERT_GE(pty.master(), 0);
    int status = runChild(pty, Ending::kRaise, sig, true);
    ASSERT_TRUE(WIFEXITED(status)) << sig;
    // The child reaches 7 only when raise() returned, so neither the default action nor the guard
    // ended it.
    EXPECT_EQ(WEXITSTATUS(status), 7) << sig;
  }
}

TEST(TerminalGuard, WindowSizeChangesWakeThePipe) {
  TestPty pty;
  ASSERT_GE(pty.master(), 0);
  termios t{};
  tcgetattr(pty.slave(), &t);
  terminal_guard::arm(pty.slave(), t, "");
  ASSERT_GE(terminal_guard::resizeNoticeFd(), 0);
  EXPECT_FALSE(terminal_guard::drainResizeNotices());
  // Two notices, then a single drain: the second drain below must find nothing, so one call has to
  // empty the whole pipe.
  raise(SIGWINCH);
  raise(SIGWINCH);
  pollfd p{terminal_guard::resizeNoticeFd(), POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 1000), 1);
  EXPECT_TRUE(terminal_guard::drainResizeNotices());
  EXPECT_FALSE(terminal_guard::drainResizeNotices());
  terminal_guard::disarm();
  EXPECT_EQ(terminal_guard::resizeNoticeFd(), -1);
  // Disarmed: restoring writes nothing.
  terminal_guard::restoreNow();
  pollfd m{pty.master(), POLLIN, 0};
  EXPECT_EQ(poll(&m, 1, 100), 0);
}

}  // namespace
}  // namespace tb

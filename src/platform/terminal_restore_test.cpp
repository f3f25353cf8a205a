#include "platform/terminal_restore.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace tb {
namespace {

class PtyPair {
 public:
  PtyPair() {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
      master_ = slave_ = -1;
    }
  }
  ~PtyPair() {
    if (master_ >= 0) {
      close(master_);
      close(slave_);
    }
  }
  int master() const { return master_; }
  int slave() const { return slave_; }

  /// Everything the other side wrote, waiting up to 1 s for the first byte.
  std::string drain() const {
    std::string out;
    pollfd p{master_, POLLIN, 0};
    int wait = 1000;
    while (poll(&p, 1, wait) > 0 && (p.revents & POLLIN) != 0) {
      char buf[512];
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) {
        break;
      }
      out.append(buf, static_cast<size_t>(n));
      wait = 50;
    }
    return out;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

bool canonical(int fd) {
  termios t{};
  tcgetattr(fd, &t);
  return (t.c_lflag & ICANON) != 0;
}

enum class Ending { kRaise, kNullWrite, kExit };

// Runs a child that puts the terminal into raw mode, arms the guard and then
// ends as told. Returns the wait status.
int runChild(const PtyPair& pty, Ending how, int sig, bool ignoreFirst) {
  pid_t pid = fork();
  if (pid == 0) {
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (ignoreFirst) {
      signal(sig, SIG_IGN);
    }
    termios shell{};
    tcgetattr(pty.slave(), &shell);
    termios raw = shell;
    cfmakeraw(&raw);
    tcsetattr(pty.slave(), TCSANOW, &raw);
    terminal_guard::arm(pty.slave(), shell, "<reset>");
    switch (how) {
      case Ending::kRaise:
        raise(sig);
        break;
      case Ending::kNullWrite:
        *static_cast<volatile int*>(nullptr) = 1;
        break;
      case Ending::kExit:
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
      {SIGSEGV, Ending::kNullWrite, "genuine null pointer write"},
  };
  for (const auto& c : cases) {
    PtyPair pty;
    ASSERT_GE(pty.master(), 0);
    int status = runChild(pty, c.how, c.sig, false);
    ASSERT_TRUE(WIFSIGNALED(status)) << c.what;
    EXPECT_EQ(WTERMSIG(status), c.sig) << c.what;
    EXPECT_TRUE(canonical(pty.slave())) << c.what;
    EXPECT_NE(pty.drain().find("<reset>"), std::string::npos) << c.what;
  }
}

TEST(TerminalGuard, RestoresOnExitWithoutCleanUp) {
  PtyPair pty;
  ASSERT_GE(pty.master(), 0);
  int status = runChild(pty, Ending::kExit, 0, false);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_TRUE(canonical(pty.slave()));
  EXPECT_NE(pty.drain().find("<reset>"), std::string::npos);
}

TEST(TerminalGuard, SignalIgnoredAtStartStaysIgnored) {
  PtyPair pty;
  ASSERT_GE(pty.master(), 0);
  int status = runChild(pty, Ending::kRaise, SIGHUP, true);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST(TerminalGuard, WindowSizeChangesWakeThePipe) {
  PtyPair pty;
  ASSERT_GE(pty.master(), 0);
  termios t{};
  tcgetattr(pty.slave(), &t);
  terminal_guard::arm(pty.slave(), t, "");
  ASSERT_GE(terminal_guard::resizeNoticeFd(), 0);
  EXPECT_FALSE(terminal_guard::drainResizeNotices());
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

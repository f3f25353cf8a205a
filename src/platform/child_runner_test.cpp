#include "platform/child_runner.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/curses/test_pty.h"
#include "platform/terminal_restore.h"

namespace tb {
namespace {

// True when `fd` has a byte (or the end) within `ms`.
bool readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, ms) == 1;
}

TEST(PosixChildRunner, ReportsExitStatusAndFailedStart) {
  PosixChildRunner runner(-1);
  EXPECT_EQ(runner.run({"sh", "-c", "exit 3"}), 3);
  EXPECT_EQ(runner.run({"sh", "-c", "kill -TERM $$"}), 128 + SIGTERM);
  EXPECT_EQ(runner.run({"/nonexistent/program"}), -1);
  EXPECT_EQ(runner.run({}), -1);
}

// The program is ended by a signal while a child program runs: the child's
// whole process group must go with it, including a child that ignores the
// hang-up and the polite end. A pipe inherited by every process of the
// group reads its end only once all of them are gone.
TEST(PosixChildRunner, SignalThatEndsTheProgramEndsTheChildGroup) {
  struct Case {
    int sig;
    const char* script;  // %d: the pipe's write end
  } cases[] = {
      {SIGTERM, "echo up >&%d; exec sleep 60"},
      {SIGHUP, "echo up >&%d; sleep 60; sleep 60"},
      {SIGUSR1, "trap '' HUP TERM; echo up >&%d; while :; do sleep 1; done"},
  };
  for (const auto& c : cases) {
    TestPty pty;
    ASSERT_TRUE(pty.ok());
    int link[2];
    ASSERT_EQ(pipe(link), 0);
    char script[160];
    std::snprintf(script, sizeof script, c.script, link[1]);
    pid_t program = fork();
    if (program == 0) {
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      close(link[0]);
      termios t{};
      tcgetattr(pty.slave(), &t);
      terminal_guard::arm(pty.slave(), t, "");
      PosixChildRunner runner(pty.slave());
      runner.run({"sh", "-c", script});
      _exit(0);
    }
    close(link[1]);
    char up[8];
    ASSERT_TRUE(readable(link[0], 20000)) << script;
    ASSERT_GT(read(link[0], up, sizeof up), 0) << script;
    kill(program, c.sig);
    int status = 0;
    waitpid(program, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << script;
    // Every writer gone: the read end sees the end of the pipe, long before
    // any of the sleeps could have finished.
    if (readable(link[0], 20000)) {
      EXPECT_EQ(read(link[0], up, sizeof up), 0) << script;
    } else {
      ADD_FAILURE() << "still running: " << script;
    }
    close(link[0]);
  }
}

}  // namespace
}  // namespace tb

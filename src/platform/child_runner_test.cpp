#include "platform/child_runner.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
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

namespace tb {
namespace {

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Waits up to `seconds` for `done`.
template <typename Done>
bool within(double seconds, Done done) {
  for (int i = 0; i < seconds * 50; ++i) {
    if (done()) {
      return true;
    }
    usleep(20000);
  }
  return done();
}

TEST(BackgroundProgram, GetsItsArgumentsAsTheyAreAndOneRunsAtATime) {
  PosixChildRunner runner(-1);
  std::string out = "/tmp/background-args-" + std::to_string(getpid());
  unlink(out.c_str());
  // No shell reads the arguments: quotes and $(...) arrive as typed.
  ASSERT_EQ(
      runner.startBackground({"sh", "-c",
                              "printf '%s|' \"$@\" > \"$0.tmp\"; mv \"$0.tmp\" "
                              "\"$0\"; sleep 1",
                              out, "146.52000", "NFM", "NET, \"WX\" $(id)",
                              "88.5", "2026-06-15 12:00:00"},
                             10),
      ChildRunner::Background::kStarted);
  // It runs on while the caller goes on; another is refused meanwhile.
  EXPECT_TRUE(runner.backgroundRunning());
  EXPECT_EQ(runner.startBackground({"true"}, 10),
            ChildRunner::Background::kBusy);
  ASSERT_TRUE(within(10, [&] { return !fileText(out).empty(); }));
  EXPECT_EQ(fileText(out),
            "146.52000|NFM|NET, \"WX\" $(id)|88.5|2026-06-15 12:00:00|");
  unlink(out.c_str());
  ASSERT_TRUE(within(10, [&] { return !runner.backgroundRunning(); }));
  EXPECT_EQ(runner.startBackground({"true"}, 10),
            ChildRunner::Background::kStarted);
}

TEST(BackgroundProgram, OneThatNeverEndsIsKilledWithWhatItStarted) {
  PosixChildRunner runner(-1);
  std::string pids = "/tmp/background-pids-" + std::to_string(getpid());
  unlink(pids.c_str());
  ASSERT_EQ(runner.startBackground(
                {"sh", "-c",
                 "sleep 1000 & echo $$ $! > \"$0.tmp\"; mv \"$0.tmp\" \"$0\"; "
                 "trap '' TERM HUP; wait",
                 pids},
                0.5),
            ChildRunner::Background::kStarted);
  ASSERT_TRUE(within(10, [&] { return !fileText(pids).empty(); }));
  std::istringstream in(fileText(pids));
  pid_t shell = 0, sleeper = 0;
  in >> shell >> sleeper;
  unlink(pids.c_str());
  ASSERT_GT(shell, 0);
  ASSERT_GT(sleeper, 0);
  EXPECT_TRUE(within(10, [&] { return !runner.backgroundRunning(); }));
  EXPECT_TRUE(
      within(5, [&] { return kill(shell, 0) != 0 && kill(sleeper, 0) != 0; }));
  EXPECT_EQ(runner.startBackground({"/nonexistent/program"}, 1),
            ChildRunner::Background::kStarted);
  EXPECT_EQ(runner.startBackground({}, 1), ChildRunner::Background::kFailed);
}

TEST(FindProgram, OnPathOrByPath) {
  EXPECT_TRUE(findProgram("sh"));
  EXPECT_TRUE(findProgram("/bin/sh"));
  EXPECT_FALSE(findProgram("/nonexistent/program"));
  EXPECT_FALSE(findProgram("no-such-program-anywhere"));
  EXPECT_FALSE(findProgram("/tmp"));
  EXPECT_FALSE(findProgram(""));
}

}  // namespace
}  // namespace tb

/*
 * Checks the log file and the pending line against real files, pipes and processes. The formatting
 * functions are called directly. The signal cases fork a child that arms the terminal guard, opens
 * the log and arms a line, and is then ended by a signal; the parent waits for it and reads what
 * is left in the file. The scratch path is made before the fork, because it contains the process
 * id and both sides must use the same one.
 */
#include "platform/append_log.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/terminal_restore.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

// Removes what an earlier run with the same process id left, so the path starts out unused.
fs::path scratch(const std::string& name) {
  fs::path p = fs::temp_directory_path() /
               ("append-log-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(p);
  return p;
}

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AppendLog, AppendsWholeLinesAndRefusesWhatIsNotAFile) {
  fs::path p = scratch("lines");
  std::string error;
  {
    AppendLog log;
    ASSERT_TRUE(log.open(p, error)) << error;
    EXPECT_TRUE(log.wasEmpty());
    EXPECT_TRUE(log.append("one\r\n", error));
    EXPECT_FALSE(log.wasEmpty());
  }
  // The first log was closed at the end of its scope; reopening must keep its line and see a file
  // that is not empty.
  AppendLog again;
  ASSERT_TRUE(again.open(p, error));
  EXPECT_FALSE(again.wasEmpty());
  EXPECT_TRUE(again.append("two\r\n", error));
  EXPECT_EQ(contents(p), "one\r\ntwo\r\n");
  fs::remove(p);

  fs::path dir = scratch("dir");
  fs::create_directories(dir);
  AppendLog folder;
  EXPECT_FALSE(folder.open(dir, error));
  fs::remove_all(dir);
  // With no reader, a non-blocking open for writing fails at once with ENXIO.
  fs::path fifo = scratch("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  AppendLog pipe;
  // Refused at once, not waiting for a reader.
  EXPECT_FALSE(pipe.open(fifo, error));
  EXPECT_FALSE(pipe.isOpen());
  fs::remove(fifo);
  EXPECT_FALSE(folder.append("x\r\n", error));
}

TEST(PendingLine, FormsTheEndTimeAndDurationAsTheLineDoes) {
  // 90061 is one day plus 3661 seconds, so only 01:01:01 is left; -1 wraps to the last second of
  // the day before.
  struct Case {
    long long seconds;
    const char* clock;
  } clocks[] = {{0, "00:00:00"},
                {86399, "23:59:59"},
                {90061, "01:01:01"},
                {-1, "23:59:59"}};
  for (const Case& c : clocks) {
    char out[16];
    EXPECT_EQ(std::string(out, pending_line::formatClock(c.seconds, out)),
              c.clock);
  }
  // Half a tenth rounds up: 3600.25 becomes 36002.5 + 0.5 = 36003 tenths, 3600.3, while 7.04
  // becomes 70.9, cut to 70.
  struct Tenths {
    double seconds;
    const char* text;
  } tenths[] = {{0, "0.0"},
                {7.04, "7.0"},
                {7.05, "7.1"},
                {-3, "0.0"},
                {3600.25, "3600.3"}};
  for (const Tenths& t : tenths) {
    char out[32];
    EXPECT_EQ(std::string(out, pending_line::formatTenths(t.seconds, out)),
              t.text);
  }
}

// A program writing hit after hit is ended: by SIGTERM, which writes the
// hit in progress with the moment of the signal, and by SIGKILL, which
// cannot. Either way every line in the file is whole.
TEST(PendingLine, AKilledProgramLeavesOnlyWholeLines) {
  for (int sig : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(sig);
    fs::path p = scratch("killed");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The program's own signal handling: the terminal guard, here
      // without a terminal.
      termios none{};
      terminal_guard::arm(-1, none, "");
      AppendLog log;
      std::string error;
      if (!log.open(p, error)) {
        // Leaves without the parent's test teardown; a normal exit makes the WIFSIGNALED check
        // below fail.
        _exit(3);
      }
      std::string filler(60, 'x');
      for (long i = 0;; ++i) {
        std::string head = "2026-06-15,12:00:00,";
        std::string tail = "," + std::to_string(i) + "," + filler + "\r\n";
        // Not disarmed after the append, so from the first pass on SIGTERM finds a line to write,
        // even between two hits.
        pending_line::arm(log.fd(), head, ",STD,", tail, 0, 0);
        log.append(head + "12:00:01,STD,1.0" + tail, error);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
    std::string text = contents(p);
    fs::remove(p);
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    size_t lines = 0;
    std::string last;
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find("\r\n", at);
      ASSERT_NE(end, std::string::npos);
      last = text.substr(at, end - at);
      // date, start, end, zone, duration, counter, filler
      ASSERT_EQ(std::count(last.begin(), last.end(), ','), 6) << last;
      ASSERT_EQ(last.substr(last.size() - 60), std::string(60, 'x'));
      ++lines;
      at = end + 2;
    }
    EXPECT_GT(lines, 10u);
    if (sig == SIGTERM) {
      // The hit in progress: its end and duration are the signal's, not
      // the 12:00:01 and 1.0 every finished line carries.
      EXPECT_EQ(last.find("12:00:01,STD,1.0,"), std::string::npos) << last;
    }
  }
}

TEST(PendingLine, AHitWhoseEndIsKnownIsWrittenAsItStands) {
  fs::path p = scratch("whole");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    termios none{};
    terminal_guard::arm(-1, none, "");
    AppendLog log;
    std::string error;
    if (!log.open(p, error)) {
      _exit(3);
    }
    pending_line::arm(log.fd(), "a,", ",b,", ",c\r\n", 0, 0);
    // Replaces the line armed just before, so the a, b, c pieces must not appear in the file.
    pending_line::armWhole(log.fd(), "whole,line\r\n");
    raise(SIGTERM);
    // Reached only if the signal did not end the child.
    _exit(4);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(contents(p), "whole,line\r\n");
  fs::remove(p);
}

}  // namespace
}  // namespace tb

/*
 * Runs the curses console against a pseudo-terminal: the console works on the slave end, while the
 * test types keys, changes the window size and reads the output through TestPty. Most tests share
 * a fixture that opens a console and throws away its set-up output, so that later reads hold just
 * what the test caused. The tests in which the process must die fork a child, and the parent
 * judges it by its wait status and by what it left on the terminal.
 */
#include "platform/curses/curses_console.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <csignal>
#include <cwchar>
#include <thread>

#include "platform/cp437.h"
#include "platform/curses/test_pty.h"

namespace tb {
namespace {

const char* kTerm = "xterm-256color";
const char* kEnterFullScreen = "\x1b[?1049h";
const char* kLeaveFullScreen = "\x1b[?1049l";

termios settingsOf(int fd) {
  termios t{};
  tcgetattr(fd, &t);
  return t;
}

bool rawMode(int fd) {
  termios t = settingsOf(fd);
  return (t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 &&
         (t.c_iflag & (ICRNL | IXON)) == 0;
}

// The console is declared after pty and so destroyed before it: its destructor still writes to the
// slave and restores the settings there.
class CursesConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both variables must be set before the console is made, since open() reads them once. The
    // short escape delay keeps the lone Esc case quick.
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("ESCDELAY", "50", 1);
    ASSERT_TRUE(pty.ok());
    // Taken before the console exists, because open() switches the slave to raw mode.
    shell = settingsOf(pty.slave());
    std::string error;
    console = makeCursesConsole(pty.slave(), pty.slave(), error, kTerm);
    ASSERT_NE(console, nullptr) << error;
    pty.drain(200);
  }

  /// Presents the buffer and returns what reached the terminal.
  std::string show(const ScreenBuffer& sb) {
    console->present(sb);
    return pty.drain(300);
  }

  TestPty pty;
  termios shell{};
  std::unique_ptr<Console> console;
};

TEST(CursesConsoleSetUp, RefusesWhatIsNotATerminal) {
  // Pipe ends are valid descriptors but fail isatty, so the call returns before it touches any
  // settings.
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  std::string error;
  EXPECT_EQ(makeCursesConsole(p[0], p[1], error, kTerm), nullptr);
  EXPECT_NE(error.find("terminal"), std::string::npos) << error;
  close(p[0]);
  close(p[1]);
}

TEST(CursesConsoleSetUp, RefusesAnUnknownTerminalType) {
  TestPty pty;
  ASSERT_TRUE(pty.ok());
  termios before = settingsOf(pty.slave());
  std::string error;
  EXPECT_EQ(makeCursesConsole(pty.slave(), pty.slave(), error, "no-such-tty"),
            nullptr);
  EXPECT_NE(error.find("no-such-tty"), std::string::npos) << error;
  // When newterm fails, open() returns before its own raw mode set-up, so the local flags must be
  // as they were.
  EXPECT_EQ(settingsOf(pty.slave()).c_lflag, before.c_lflag);
  // Nothing was left half set up: a console can still be made.
  EXPECT_NE(makeCursesConsole(pty.slave(), pty.slave(), error, kTerm), nullptr);
}

TEST_F(CursesConsoleTest, RawModeWhileOpenShellModeAfter) {
  EXPECT_TRUE(rawMode(pty.slave()));
  console.reset();
  termios after = settingsOf(pty.slave());
  EXPECT_EQ(after.c_lflag, shell.c_lflag);
  EXPECT_EQ(after.c_iflag, shell.c_iflag);
  EXPECT_NE(pty.drain().find(kLeaveFullScreen), std::string::npos);
}

TEST_F(CursesConsoleTest, DrawsPcCharactersAndSendsOnlyChanges) {
  ScreenBuffer sb;
  sb.printAt(1, 1, "HELLO", 0x07);
  const uint8_t frame[] = {0xC9, 0xCD, 0xBB, 0xDB, 0x11, 0x10};
  // The six cells are neighbours with one attribute, so they reach the terminal as one run with no
  // colour sequence in between, and can be searched for as one string.
  for (int i = 0; i < 6; ++i) {
    sb.put(3, 1 + i, frame[i], 0x1F);
  }
  std::string first = show(sb);
  EXPECT_NE(first.find("HELLO"), std::string::npos);
  EXPECT_NE(first.find("╔═╗█◄►"), std::string::npos);

  // present() compares each cell with its own copy and skips the update when none differs.
  EXPECT_EQ(show(sb), "") << "nothing changed, nothing sent";

  sb.put(10, 40, 'Z', 0x07);
  std::string one = show(sb);
  EXPECT_NE(one.find('Z'), std::string::npos);
  EXPECT_EQ(one.find("HELLO"), std::string::npos);
  EXPECT_LT(one.size(), 64u) << one;  // a whole screen is kilobytes
}

TEST_F(CursesConsoleTest, DosColoursReachTheTerminal) {
  // Each attribute on a cell of its own; the colour sequences of
  // xterm-256color.
  struct {
    uint8_t attr;
    const char* sequence;
    const char* what;
  } cases[] = {
      {0x04, "\x1b[31m", "DOS red foreground is terminal red"},
      {0x01, "\x1b[34m", "DOS blue foreground is terminal blue"},
      {0x40, "\x1b[41m", "DOS red background"},
      {0x10, "\x1b[44m", "DOS blue background"},
      {0x0E, "\x1b[93m", "yellow is bright colour 11"},
      {0x0F, "\x1b[97m", "bright white is colour 15"},
  };
  ScreenBuffer sb;
  int col = 1;
  // Each cell is presented by itself, so the output holds the sequence for that attribute alone.
  // DOS and ANSI number red and blue the other way round: DOS red is 4 but ANSI red is 1, so 0x04
  // must give 31 and not 34.
  for (const auto& c : cases) {
    sb.put(5, col++, 'x', c.attr);
    std::string out = show(sb);
    EXPECT_NE(out.find(c.sequence), std::string::npos) << c.what;
  }
  // 0x87 is 0x07 with the top bit set. Blink may be sent alone or joined to other attributes,
  // hence the two forms looked for.
  sb.put(6, 1, 'b', 0x87);
  std::string out = show(sb);
  bool blinkOn = out.find(";5m") != std::string::npos ||
                 out.find("\x1b[5m") != std::string::npos;
  EXPECT_TRUE(blinkOn) << "blink bit";
}

TEST_F(CursesConsoleTest, KeysArriveDecoded) {
  struct {
    const char* bytes;
    RawKey key;
    const char* what;
  } cases[] = {
      {"\x1b[A", {0, 72}, "Up"},
      {"\x1bOP", {0, 59}, "F1"},
      {"\r", {13, 0}, "Enter stays CR"},
      {"\x03", {3, 0}, "Ctrl-C is a key"},
      {"\x13", {19, 0}, "Ctrl-S is a key, not flow control"},
      {"\x11", {17, 0}, "Ctrl-Q is a key"},
      {"\x16", {22, 0}, "Ctrl-V is a key"},
      {"\x7f", {8, 0}, "Backspace"},
      {"\033c", {0, 46}, "Alt-C"},
      {"\xc3\xa9", {0x82, 0}, "UTF-8 e acute"},
      {"\x1b", {27, 0}, "lone Esc after the time-out"},
  };
  // Each key is read before the next is typed, so the bytes of two cases never meet in the
  // decoder.
  for (const auto& c : cases) {
    pty.type(c.bytes);
    RawKey k;
    ASSERT_TRUE(console->readKey(2.0, k)) << c.what;
    EXPECT_EQ(k, c.key) << c.what;
  }
  // Nothing may be left over: a sequence decoded as two keys would show up here.
  RawKey k;
  EXPECT_FALSE(console->readKey(0.05, k));
}

TEST_F(CursesConsoleTest, KeyWaitingDoesNotConsume) {
  EXPECT_FALSE(console->keyWaiting());
  pty.type("x");
  // keyWaiting() polls without waiting, so the test first makes sure that the byte has reached the
  // slave.
  pollfd p{pty.slave(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 1000), 1);
  EXPECT_TRUE(console->keyWaiting());
  // The first call moved the byte from the terminal into the decoder, so this one must find it
  // there.
  EXPECT_TRUE(console->keyWaiting());
  RawKey k;
  ASSERT_TRUE(console->readKey(0, k));
  EXPECT_EQ(k, (RawKey{'x', 0}));
  EXPECT_FALSE(console->keyWaiting());
}

TEST_F(CursesConsoleTest, WaitEndsOnAKeyOrTheOtherInputWithoutReading) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  InputSource other;
  other.fd = fds[0];
  EXPECT_EQ(console->waitKeyOrInput(0.05, other), InputWait::kTimedOut);
  ASSERT_EQ(write(fds[1], "T", 1), 1);
  EXPECT_EQ(console->waitKeyOrInput(5, other), InputWait::kInput);
  char c = 0;
  // The pipe stays readable until the byte is taken, and could otherwise end the next wait before
  // the key arrives.
  ASSERT_EQ(read(fds[0], &c, 1), 1);
  pty.type("k");
  EXPECT_EQ(console->waitKeyOrInput(5, other), InputWait::kKey);
  RawKey k;
  ASSERT_TRUE(console->readKey(0, k));
  EXPECT_EQ(k, (RawKey{'k', 0}));
  // The other end gone: reported as input, so its owner finds out.
  close(fds[1]);
  // With the last writer closed, poll reports a hang-up on the read end, and waitKeyOrInput()
  // counts any event there as input.
  EXPECT_EQ(console->waitKeyOrInput(5, other), InputWait::kInput);
  close(fds[0]);
}

TEST_F(CursesConsoleTest, SmallTerminalWaitsThenRedraws) {
  ScreenBuffer sb;
  sb.printAt(2, 3, "MENU", 0x1F);
  show(sb);

  // The size is given as rows, then columns, while the message shows columns first: 60x20. At 54
  // characters the long message still fits in 60 columns, so the short form is not used.
  pty.resize(20, 60);
  raise(SIGWINCH);
  std::atomic<bool> done{false};
  // present() blocks until the terminal is large enough, so it needs a thread of its own while the
  // test reads and resizes.
  std::thread presenter([&] {
    console->present(sb);
    done = true;
  });
  std::string waiting = pty.readUntil("80x25", 3000);
  EXPECT_NE(waiting.find("at least 80x25 (it is 60x20)"), std::string::npos)
      << waiting;
  EXPECT_EQ(waiting.find("MENU"), std::string::npos);
  EXPECT_FALSE(done);

  pty.type("k");  // typed while too small: kept for later
  pty.resize(25, 80);
  raise(SIGWINCH);
  std::string after = pty.readUntil("MENU", 3000);
  // Joined before readKey(), so that just one thread uses the console at a time.
  presenter.join();
  EXPECT_TRUE(done);
  EXPECT_NE(after.find("MENU"), std::string::npos) << "redrawn whole";
  RawKey k;
  ASSERT_TRUE(console->readKey(1.0, k));
  EXPECT_EQ(k, (RawKey{'k', 0}));
}

TEST_F(CursesConsoleTest, GrowingTerminalRedrawsWhole) {
  ScreenBuffer sb;
  sb.printAt(2, 3, "MENU", 0x1F);
  show(sb);
  pty.resize(30, 100);
  raise(SIGWINCH);
  RawKey k;
  // The result does not matter. readKey() starts by checking the size, and adopting a new one
  // marks the screen as not current, which redraws it although no cell has changed.
  console->readKey(0.05, k);  // the key wait notices the new size
  EXPECT_NE(pty.drain().find("MENU"), std::string::npos);
}

TEST_F(CursesConsoleTest, SuspendGivesTheTerminalBack) {
  ScreenBuffer sb;
  sb.printAt(2, 3, "MENU", 0x1F);
  show(sb);
  console->suspend();
  EXPECT_NE(pty.drain().find(kLeaveFullScreen), std::string::npos);
  EXPECT_FALSE(rawMode(pty.slave()));
  EXPECT_EQ(settingsOf(pty.slave()).c_lflag, shell.c_lflag);

  sb.printAt(4, 3, "AFTER", 0x1F);
  console->present(sb);  // while suspended: remembered, not drawn
  EXPECT_EQ(pty.drain(200), "");

  // The present() above already stored AFTER, so no cell differs now. The full redraw comes from
  // the screen being marked as not current.
  console->resume(sb);
  std::string back = pty.drain();
  EXPECT_NE(back.find(kEnterFullScreen), std::string::npos);
  EXPECT_NE(back.find("MENU"), std::string::npos);
  EXPECT_NE(back.find("AFTER"), std::string::npos);
  EXPECT_TRUE(rawMode(pty.slave()));
}

TEST_F(CursesConsoleTest, Bell) {
  console->bell();
  EXPECT_NE(pty.drain().find('\a'), std::string::npos);
}

// The process ends as a hang-up when its terminal goes away, instead of
// reading end-of-file for ever.
TEST(CursesConsoleEnd, ClosedTerminalEndsTheProgram) {
  TestPty pty;
  ASSERT_TRUE(pty.ok());
  pid_t pid = fork();
  if (pid == 0) {
    close(pty.master());  // only the parent holds the terminal window open
    std::string error;
    auto console = makeCursesConsole(pty.slave(), pty.slave(), error, kTerm);
    RawKey k;
    if (console) {
      console->readKey(10.0, k);
    }
    // Reached only if the hang-up did not end the child. It skips the test framework's clean-up in
    // the forked copy, and the normal exit fails the check for a signal below.
    _exit(0);
  }
  pty.drain(500);  // the child is up and waiting for a key
  pty.closeMaster();
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  // terminalGone() raises SIGHUP before it falls back to exit code 129, so death by the signal is
  // what must be seen.
  EXPECT_EQ(WTERMSIG(status), SIGHUP);
}

TEST(CursesConsoleEnd, CrashRestoresTheTerminal) {
  TestPty pty;
  ASSERT_TRUE(pty.ok());
  termios shell = settingsOf(pty.slave());
  pid_t pid = fork();
  if (pid == 0) {
    // Keeps the deliberate crash from leaving a core file.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    std::string error;
    auto console = makeCursesConsole(pty.slave(), pty.slave(), error, kTerm);
    if (!console) {
      _exit(2);
    }
    ScreenBuffer sb;
    sb.printAt(1, 1, "RUNNING", 0x1F);
    console->present(sb);
    // A genuine invalid store, to a page mapped without access; unlike a
    // null pointer it is no undefined behaviour the sanitizers stop first.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS,
                      -1, 0);
    *static_cast<volatile int*>(page) = 1;
    _exit(0);
  }
  // The child never destroys its console, as _exit runs no destructors, so this sequence can come
  // only from the restore during the crash.
  std::string out = pty.readUntil(kLeaveFullScreen, 3000);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_NE(out.find("RUNNING"), std::string::npos);
  EXPECT_NE(out.find(kLeaveFullScreen), std::string::npos);
  // The parent still holds the slave open, so the settings can be read after the child has died.
  EXPECT_EQ(settingsOf(pty.slave()).c_lflag, shell.c_lflag);
}

// The screen places one character per cell, so every PC glyph must be one
// column wide in a UTF-8 terminal.
TEST(CursesConsoleGlyphs, EveryGlyphIsOneColumnWide) {
  // wcwidth answers according to LC_CTYPE, so a UTF-8 locale has to be in force first.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  // Byte 0 can be included because toUnicode gives a space for it; a real NUL has width 0.
  for (int b = 0; b <= 0xFF; ++b) {
    char32_t cp = cp437::toUnicode(static_cast<uint8_t>(b));
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(cp)), 1) << b;
  }
}

}  // namespace
}  // namespace tb

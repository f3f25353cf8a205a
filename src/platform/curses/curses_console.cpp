#include "platform/curses/curses_console.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Wide-character curses, and no function-like macros: they would rename
// std::vector::clear() and friends.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

#include "platform/cp437.h"
#include "platform/curses/terminal_colours.h"
#include "platform/key_decoder.h"
#include "platform/terminal_restore.h"

namespace tb {

namespace {

static_assert(COLOR_BLACK == 0 && COLOR_RED == 1 && COLOR_GREEN == 2 &&
                  COLOR_YELLOW == 3 && COLOR_BLUE == 4 && COLOR_MAGENTA == 5 &&
                  COLOR_CYAN == 6 && COLOR_WHITE == 7,
              "terminalColours() gives ANSI numbers, used as curses colours");

constexpr double kDefaultEscapeSeconds = 0.1;
// While the terminal is too small the size is checked again this often even
// without a SIGWINCH, in case a notice was lost.
constexpr int kSizeRecheckMs = 1000;

double monotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

int toPollMs(double seconds) {
  if (seconds <= 0) {
    return 0;
  }
  return static_cast<int>(std::min(std::ceil(seconds * 1000.0), 1e9));
}

bool localeIsUtf8() {
  const char* cs = nl_langinfo(CODESET);
  return cs != nullptr && std::strcmp(cs, "UTF-8") == 0;
}

// Picks the character encoding for the screen. A locale the user chose is
// respected; only the bare C locale (no LANG at all, as under cron, sudo or
// a minimal container) is upgraded to C.UTF-8, since terminals today are
// UTF-8 and the PC's line characters need it.
bool chooseUtf8Locale() {
  const char* chosen = std::setlocale(LC_CTYPE, "");
  if (localeIsUtf8()) {
    return true;
  }
  bool bare = chosen == nullptr || std::strcmp(chosen, "C") == 0 ||
              std::strcmp(chosen, "POSIX") == 0;
  if (bare && std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr &&
      localeIsUtf8()) {
    return true;
  }
  return false;
}

double escapeSecondsFromEnvironment() {
  const char* env = std::getenv("ESCDELAY");
  if (env == nullptr) {
    return kDefaultEscapeSeconds;
  }
  char* end = nullptr;
  long ms = std::strtol(env, &end, 10);
  if (end == env || *end != '\0' || ms < 1 || ms > 5000) {
    return kDefaultEscapeSeconds;
  }
  return static_cast<double>(ms) / 1000.0;
}

// The bytes that undo the full-screen set-up, for a restore from a signal
// handler (which cannot call curses).
std::string resetBytes() {
  std::string out;
  for (const char* cap : {"sgr0", "cnorm", "rmcup"}) {
    char* s = tigetstr(const_cast<char*>(cap));
    if (s != nullptr && s != reinterpret_cast<char*>(-1)) {
      out += s;
    }
  }
  return out;
}

class CursesConsole final : public Console {
 public:
  CursesConsole(int inFd, int outFd, const termios& shellMode)
      : in_(inFd), out_(outFd), shellMode_(shellMode) {}
  ~CursesConsole() override;

  /// Sets up curses; an error text when that fails.
  std::string open(const char* termType);

  void present(const ScreenBuffer& screen) override;
  bool readKey(double timeoutSeconds, RawKey& out) override;
  bool keyWaiting() override;
  InputWait waitKeyOrInput(double timeoutSeconds,
                           const InputSource& other) override;
  void bell() override;
  void suspend() override;
  void resume(const ScreenBuffer& screen) override;

 private:
  struct Size {
    int rows = kScreenRows;
    int cols = kScreenCols;
    bool usable() const { return rows >= kScreenRows && cols >= kScreenCols; }
  };

  Size querySize() const;
  /// Tells curses about a new size (or the same one again when forced);
  /// false when nothing changed.
  bool adoptSize(Size s, bool force = false);
  /// Blocks while the terminal is smaller than 80x25, showing why; redraws
  /// the whole screen when it was not current.
  void waitForUsableSize();
  void showTooSmall(Size s);
  void redrawAll();
  void drawCell(int index, Cell cell);
  short pairFor(int fg, int bg);
  /// Reads what the terminal has sent; ends the process when it is gone.
  void readInput();
  /// Settles a lone Esc once the escape time-out has passed.
  void settleEscape();
  [[noreturn]] void terminalGone();

  int in_;
  int out_;
  termios shellMode_;
  FILE* inFile_ = nullptr;
  FILE* outFile_ = nullptr;
  SCREEN* screen_ = nullptr;
  bool utf8_ = true;
  int colours_ = 0;
  std::array<std::array<short, 8>, 16> pairs_{};  // 0 = not allocated yet
  int nextPair_ = 1;

  KeyDecoder decoder_;
  double escapeSeconds_ = kDefaultEscapeSeconds;
  double lastByteAt_ = 0;

  // What the program last presented; the terminal shows it when current_.
  std::array<Cell, kScreenRows * kScreenCols> cells_{};
  bool current_ = false;
  Size size_;
  bool suspended_ = false;
};

std::string CursesConsole::open(const char* termType) {
  utf8_ = chooseUtf8Locale();
  escapeSeconds_ = escapeSecondsFromEnvironment();

  int inCopy = dup(in_);
  int outCopy = dup(out_);
  inFile_ = inCopy >= 0 ? fdopen(inCopy, "r") : nullptr;
  outFile_ = outCopy >= 0 ? fdopen(outCopy, "w") : nullptr;
  if (inFile_ == nullptr || outFile_ == nullptr) {
    return std::string("cannot open the terminal: ") + std::strerror(errno);
  }

  // Armed before curses starts, so that curses leaves SIGINT, SIGTERM and
  // SIGWINCH to us (it only takes signals nobody handles).
  terminal_guard::arm(in_, shellMode_, "");
  screen_ = newterm(termType, outFile_, inFile_);
  if (screen_ == nullptr) {
    terminal_guard::disarm();
    const char* t = termType != nullptr ? termType : std::getenv("TERM");
    return std::string("unknown terminal type \"") + (t ? t : "") +
           "\" (set TERM, e.g. TERM=xterm-256color)";
  }
  set_term(screen_);

  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // keys are decoded from raw bytes, not by curses
  typeahead(-1);  // curses must not stop drawing because a key is waiting
  leaveok(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  curs_set(0);
  if (has_colors()) {
    start_color();
    colours_ = COLORS;
  }

  // Spelled out rather than left to raw() and nonl(), whose exact effect
  // differs between curses versions: Enter must arrive as CR, and Ctrl-C,
  // Ctrl-Z, Ctrl-S, Ctrl-Q and Ctrl-V as keys rather than as signals, flow
  // control or literal-next.
  termios t{};
  if (tcgetattr(in_, &t) == 0) {
    t.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | BRKINT);
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(in_, TCSANOW, &t);
  }
  def_prog_mode();  // what curses puts back after suspend()
  terminal_guard::setResetBytes(resetBytes());

  adoptSize(querySize());
  return "";
}

CursesConsole::~CursesConsole() {
  if (screen_ != nullptr) {
    if (!suspended_) {
      endwin();
    }
    delscreen(screen_);
    tcsetattr(in_, TCSANOW, &shellMode_);
    terminal_guard::disarm();
  }
  if (inFile_ != nullptr) {
    std::fclose(inFile_);
  }
  if (outFile_ != nullptr) {
    std::fclose(outFile_);
  }
}

CursesConsole::Size CursesConsole::querySize() const {
  winsize ws{};
  if (ioctl(out_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) {
    return size_;  // not known: keep what curses has
  }
  return Size{ws.ws_row, ws.ws_col};
}

bool CursesConsole::adoptSize(Size s, bool force) {
  if (!force && s.rows == size_.rows && s.cols == size_.cols &&
      s.rows == LINES && s.cols == COLS) {
    return false;
  }
  size_ = s;
  resizeterm(s.rows, s.cols);
  current_ = false;
  return true;
}

void CursesConsole::waitForUsableSize() {
  if (terminal_guard::drainResizeNotices()) {
    adoptSize(querySize());
  }
  if (!size_.usable()) {
    showTooSmall(size_);
    while (!size_.usable()) {
      // Keys stay unread in the terminal until the screen fits again.
      pollfd p{terminal_guard::resizeNoticeFd(), POLLIN, 0};
      poll(&p, p.fd >= 0 ? 1 : 0, kSizeRecheckMs);
      terminal_guard::drainResizeNotices();
      if (adoptSize(querySize()) && !size_.usable()) {
        showTooSmall(size_);
      }
    }
  }
  if (!current_) {
    redrawAll();
  }
}

void CursesConsole::showTooSmall(Size s) {
  std::string msg = "Please make this terminal at least 80x25 (it is " +
                    std::to_string(s.cols) + "x" + std::to_string(s.rows) + ")";
  if (static_cast<int>(msg.size()) > s.cols) {
    msg = "Need 80x25";
  }
  msg = msg.substr(0, static_cast<size_t>(s.cols));
  werase(stdscr);
  wattrset(stdscr, A_NORMAL);
  mvwaddstr(stdscr, s.rows / 2, (s.cols - static_cast<int>(msg.size())) / 2,
            msg.c_str());
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesConsole::redrawAll() {
  werase(stdscr);
  for (int i = 0; i < kScreenRows * kScreenCols; ++i) {
    drawCell(i, cells_[i]);
  }
  clearok(curscr, TRUE);  // the terminal may show anything: repaint it all
  wnoutrefresh(stdscr);
  doupdate();
  current_ = true;
}

short CursesConsole::pairFor(int fg, int bg) {
  short& p = pairs_[fg][bg];
  if (p == 0) {
    if (nextPair_ >= COLOR_PAIRS || nextPair_ > 32767) {
      return 0;  // out of pairs: the terminal's default colours
    }
    init_pair(static_cast<short>(nextPair_), static_cast<short>(fg),
              static_cast<short>(bg));
    p = static_cast<short>(nextPair_++);
  }
  return p;
}

void CursesConsole::drawCell(int index, Cell cell) {
  TerminalColours tc = terminalColours(cell.attr, colours_);
  attr_t a = A_NORMAL;
  if (tc.bold) {
    a |= A_BOLD;
  }
  if (tc.blink) {
    a |= A_BLINK;
  }
  if (tc.reverse) {
    a |= A_REVERSE;
  }
  short pair = colours_ >= 8 ? pairFor(tc.fg, tc.bg) : 0;
  wchar_t text[2] = {utf8_ ? static_cast<wchar_t>(cp437::toUnicode(cell.ch))
                           : static_cast<wchar_t>(cp437::toAscii(cell.ch)),
                     L'\0'};
  cchar_t cc{};
  setcchar(&cc, text, a, pair, nullptr);
  // The bottom-right cell reports an error (the cursor cannot move past
  // it) but is drawn all the same.
  mvwadd_wch(stdscr, index / kScreenCols, index % kScreenCols, &cc);
}

void CursesConsole::present(const ScreenBuffer& screen) {
  bool changed = false;
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      int i = (r - 1) * kScreenCols + (c - 1);
      Cell cell = screen.at(r, c);
      if (cells_[i] != cell) {
        cells_[i] = cell;
        changed = true;
        if (current_ && !suspended_) {
          drawCell(i, cell);
        }
      }
    }
  }
  if (suspended_) {
    return;  // shown in full by resume()
  }
  bool wasCurrent = current_;
  waitForUsableSize();  // redraws everything when the terminal was not current
  if (changed && wasCurrent) {
    wnoutrefresh(stdscr);
    doupdate();
  }
}

void CursesConsole::terminalGone() {
  // The same end as a hang-up; SIGHUP may be ignored (nohup), so exit too.
  terminal_guard::restoreNow();
  raise(SIGHUP);
  std::exit(128 + SIGHUP);
}

void CursesConsole::readInput() {
  char buf[256];
  ssize_t n = read(in_, buf, sizeof buf);
  if (n > 0) {
    decoder_.feed(std::string_view(buf, static_cast<size_t>(n)));
    lastByteAt_ = monotonicNow();
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
    return;
  }
  terminalGone();
}

void CursesConsole::settleEscape() {
  if (decoder_.incomplete() && monotonicNow() >= lastByteAt_ + escapeSeconds_) {
    decoder_.expire();
  }
}

bool CursesConsole::readKey(double timeoutSeconds, RawKey& out) {
  double deadline = monotonicNow() + std::max(0.0, timeoutSeconds);
  for (;;) {
    if (!suspended_) {
      waitForUsableSize();
    }
    if (decoder_.next(out)) {
      return true;
    }
    double now = monotonicNow();
    double wait = deadline - now;
    if (decoder_.incomplete()) {
      wait = std::min(wait, lastByteAt_ + escapeSeconds_ - now);
    }
    pollfd fds[2] = {{in_, POLLIN, 0},
                     {terminal_guard::resizeNoticeFd(), POLLIN, 0}};
    int n = poll(fds, fds[1].fd >= 0 ? 2 : 1, toPollMs(wait));
    if (n < 0 && errno != EINTR) {
      terminalGone();
    }
    if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      readInput();
    }
    settleEscape();
    if (decoder_.hasKey()) {
      continue;
    }
    if (monotonicNow() >= deadline) {
      return false;
    }
  }
}

bool CursesConsole::keyWaiting() {
  if (!decoder_.hasKey()) {
    pollfd p{in_, POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
      readInput();
    }
    settleEscape();
  }
  return decoder_.hasKey();
}

InputWait CursesConsole::waitKeyOrInput(double timeoutSeconds,
                                        const InputSource& other) {
  double deadline = monotonicNow() + std::max(0.0, timeoutSeconds);
  for (;;) {
    if (!suspended_) {
      waitForUsableSize();
    }
    if (decoder_.hasKey()) {
      return InputWait::kKey;
    }
    if (other.fd < 0 && other.waiting && other.waiting()) {
      return InputWait::kInput;
    }
    double now = monotonicNow();
    double wait = deadline - now;
    if (decoder_.incomplete()) {
      wait = std::min(wait, lastByteAt_ + escapeSeconds_ - now);
    }
    // poll ignores the entries whose descriptor is -1.
    pollfd fds[3] = {{in_, POLLIN, 0},
                     {terminal_guard::resizeNoticeFd(), POLLIN, 0},
                     {other.fd, POLLIN, 0}};
    int n = poll(fds, 3, toPollMs(wait));
    if (n < 0 && errno != EINTR) {
      terminalGone();
    }
    if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      readInput();
    }
    settleEscape();
    if (decoder_.hasKey()) {
      return InputWait::kKey;
    }
    // A hang-up or error counts as input too: the owner's read reports it,
    // instead of this wait waking for it again and again.
    if (n > 0 && fds[2].revents != 0) {
      return InputWait::kInput;
    }
    if (monotonicNow() >= deadline) {
      return InputWait::kTimedOut;
    }
  }
}

void CursesConsole::bell() {
  if (!suspended_) {
    beep();
  }
}

void CursesConsole::suspend() {
  if (suspended_) {
    return;
  }
  endwin();  // normal mode, cursor shown, full-screen mode left
  suspended_ = true;
  current_ = false;
}

void CursesConsole::resume(const ScreenBuffer& screen) {
  if (suspended_) {
    suspended_ = false;
    current_ = false;
    // The child may have resized the window; curses learns the size anew,
    // and its next update returns to program mode and repaints everything.
    terminal_guard::drainResizeNotices();
    adoptSize(querySize(), true);
    curs_set(0);
  }
  present(screen);
}

}  // namespace

std::unique_ptr<Console> makeCursesConsole(int inFd, int outFd,
                                           std::string& error,
                                           const char* termType) {
  if (!isatty(inFd) || !isatty(outFd)) {
    error =
        "tunebox runs in a terminal: standard input and output must both "
        "be a terminal";
    return nullptr;
  }
  termios shellMode{};
  if (tcgetattr(inFd, &shellMode) != 0) {
    error = std::string("cannot read the terminal settings: ") +
            std::strerror(errno);
    return nullptr;
  }
  auto console = std::make_unique<CursesConsole>(inFd, outFd, shellMode);
  error = console->open(termType);
  if (!error.empty()) {
    return nullptr;
  }
  return console;
}

std::unique_ptr<Console> makeCursesConsole(std::string& error) {
  return makeCursesConsole(STDIN_FILENO, STDOUT_FILENO, error);
}

}  // namespace tb

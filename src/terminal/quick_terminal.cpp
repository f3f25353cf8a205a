/*
 * Runs a full-screen packet terminal: bytes from the serial port go to a scrolling area, typed
 * keys to a two-row input area and out to the port. One loop takes a key, then a batch of input,
 * and sleeps when both are idle; the step either returns can make run leave, or redraw and
 * reconnect. Viewing a file feeds the same display path in place of the port, with the link closed
 * meanwhile. Screens such as the memo pad run through whileCovered, which keeps reading the port
 * into held_ so that nothing is shown out of order.
 */
#include "terminal/quick_terminal.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>

#include "files/file_selector.h"
#include "files/text_values.h"
#include "platform/dos_path.h"
#include "platform/program_error.h"
#include "shell/clock_display.h"
#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/memo_pad.h"
#include "shell/messages.h"
#include "shell/windows.h"
#include "terminal/auto_log.h"
#include "terminal/macro_editor.h"
#include "terminal/macro_text.h"

namespace tb {

namespace {

// Codes of the extended keys the terminal acts on (100 + scan code, or the
// character a function key is programmed to); Alt+digits are in
// macro_editor.h.
constexpr int kAltM = 150;
constexpr int kAltS = 131;
constexpr int kAltV = 147;
constexpr int kAltP = 125;
constexpr int kAltL = 138;
constexpr int kF5 = '|';
/// F6 while the terminal is open (it stays so until the menu's Redraw).
constexpr int kF6 = 200;

// Screen layout: rows 1 to 3 are the title frame, 4 to 20 the receive area, 21 the label row, 22
// and 23 the input area, 24 the mode line, and 25 holds the clock and short messages.
constexpr int kReceiveTop = 4;
constexpr int kReceiveBottom = 20;
constexpr int kInputTop = 22;
constexpr int kInputBottom = 23;
constexpr int kInputStart = 3;
/// Typing reaches this column: the line ends.
constexpr int kInputEnd = 79;

/// Reads per wake at most this many chunks, so keys stay responsive even
/// when a backlog is waiting.
constexpr int kChunksPerWake = 8;
/// Most bytes held while a screen covers the terminal; the serial driver
/// keeps what comes after.
constexpr size_t kMostHeld = 64 * 1024;
/// How often a viewed file is fed to the screen.
constexpr double kViewSlice = 0.05;

constexpr uint8_t kDoubleTopLeft = 201;
constexpr uint8_t kDoubleTopRight = 187;
constexpr uint8_t kDoubleBottomLeft = 200;
constexpr uint8_t kDoubleBottomRight = 188;
constexpr uint8_t kDoubleHorizontal = 205;
constexpr uint8_t kDoubleVertical = 186;

const char* const kTitle = "T U N E B O X    Q u i c k - T e r m i n a l";
const char* const kNotAvailable = " TNC is not available - <ESC> exits";

std::string modeName(SendMode mode) {
  return mode == SendMode::kBuffered ? "Buffered Mode" : "Immediate Mode";
}

// CR is left out because both callers treat it as a line end before asking. LF does count as a
// blank.
bool shownAsBlank(unsigned char c) {
  return (c >= 1 && c <= 12) || (c >= 14 && c <= 31);
}

/// Characters a second a viewed file is shown at: as if the TNC sent it at
/// its line's speed, ten bits a character, so it can be read (and paused).
double viewRate(const std::string& portString) {
  // A port string that cannot be parsed counts as 4800 baud, 480 characters a second. The floor of
  // 30 is the rate of a 300 baud line.
  auto portSpec = parsePortSpec(portString);
  int baud = portSpec ? portSpec->settings.baud : 4800;
  return std::max(30.0, baud / 10.0);
}

// One run of the terminal. It holds a reference to the context, which must outlive it. The printer
// echo, send mode and spool name live in the context's TerminalState and outlast the session; the
// open spool file and the file view belong to the session.
class TerminalSession {
 public:
  explicit TerminalSession(TerminalContext& ctx)
      : c_(ctx), sh_(ctx.sh), rate_(viewRate(ctx.tncPortSpec)) {}

  TerminalEnd run(std::string_view startComment);

 private:
  // What a handler wants next: kGoOn stays in the main loop, kLeave ends the terminal, kRestart
  // makes run redraw the screen and reopen the port, and kToMainMenu means Esc was pressed while a
  // lost port was being reopened.
  enum class Step { kGoOn, kLeave, kRestart, kToMainMenu };

  void drawScreen();
  void drawLabels();
  void drawModeLine();
  bool connect();
  void finish();

  Step mainLoop();
  Step onKey(const RawKey& k);
  Step receiveFromPort(bool& got);
  Step receiveFromFile(bool& got);
  void show(std::string_view bytes);
  void putReceived(unsigned char c);
  void nextReceiveRow(int column);

  void send(std::string_view bytes);
  void sendMacro(int index);
  void typeChar(unsigned char c);
  void enter();
  void endLine();
  void backspace();

  void toggleSpool();
  void stopSpool();
  void togglePrinter();
  void echoToPrinter(const std::string& text);
  Step viewFile();
  void stopViewing();
  int anyKey();
  /// Runs a screen that covers the terminal (memo pad, macro editor, the
  /// auto-log's record edit, a file name prompt) with the port still read:
  /// what arrives meanwhile is held and shown when it closes.
  void whileCovered(const std::function<void()>& screen);

  uint8_t boxAttr() const { return sh_.boxAttr(); }
  uint8_t textAttr() const { return sh_.textAttr(); }
  SerialLink* link() { return c_.state.link.serial.get(); }

  TerminalContext& c_;
  Shell& sh_;
  double rate_;
  // Next cell to be written in the receive area.
  int outRow_ = kReceiveTop;
  int outCol_ = 1;
  // Cell of the "_" that marks the input position.
  int inRow_ = kInputTop;
  int inCol_ = kInputStart;
  // Text typed in buffered mode and not yet sent. In that mode its length equals inCol_ -
  // kInputStart, which lets backspace step both back together; in immediate mode it stays empty.
  std::string line_;
  /// Received while a screen covered the terminal, not yet shown.
  std::string held_;
  bool spooling_ = false;
  std::ofstream spool_;
  bool viewing_ = false;
  bool paused_ = false;
  std::ifstream view_;
  std::string viewName_;
  // Clock time up to which the viewed file has been shown, at rate_ characters a second.
  double viewFed_ = 0;
};

TerminalEnd TerminalSession::run(std::string_view startComment) {
  ClockState savedClock = sh_.clock;
  bool savedStatusOff = sh_.statusLineOff;
  // The clock goes on row 25, clear of the title and the frames.
  sh_.clock.clockRow = 24;
  sh_.clock.clockColumnOffset = 7;
  sh_.statusLineOff = true;
  sh_.functionKeys[6] = kF6;
  std::string startText = tncStartText(startComment);
  TerminalEnd end = TerminalEnd::kBackToCaller;
  // A kRestart step matches neither test at the end of the body, so it takes another pass: the
  // screen is drawn afresh and the port opened again. This is how the terminal comes back from
  // viewing a file.
  for (;;) {
    drawScreen();
    if (!connect()) {
      end = TerminalEnd::kToMainMenu;
      break;
    }
    // Sent once per opening, not again after a file was viewed.
    if (!startText.empty()) {
      send(startText + "\r\n");
      startText.clear();
    }
    Step step = mainLoop();
    if (step == Step::kLeave) {
      break;
    }
    if (step == Step::kToMainMenu) {
      end = TerminalEnd::kToMainMenu;
      break;
    }
  }
  finish();
  // Just the two fields changed above are put back, not the whole saved ClockState, so anything
  // else in it that moved on during the session is kept.
  sh_.clock.clockRow = savedClock.clockRow;
  sh_.clock.clockColumnOffset = savedClock.clockColumnOffset;
  sh_.statusLineOff = savedStatusOff;
  return end;
}

// Runs on each way out of the loop in run. Stopping the spool or the view is harmless when neither
// is open, as both check the stream first.
void TerminalSession::finish() {
  stopSpool();
  stopViewing();
  c_.state.link.close();
  if (c_.printer != nullptr) {
    withRetry(sh_, c_.errors, "printer", [&] { c_.printer->endJob(); });
  }
  sh_.screen.fillRegion(1, 1, kScreenRows, kScreenCols, ' ', textAttr());
  sh_.present();
}

// Blanks the screen and also resets both write positions and drops an unsent input line, so that
// the state matches what is drawn. The frame rows whose text changes during a session are left to
// drawLabels and drawModeLine.
void TerminalSession::drawScreen() {
  ScreenBuffer& s = sh_.screen;
  s.fillRegion(1, 1, kScreenRows, kScreenCols, ' ', textAttr());
  auto frameRow = [&](int row, uint8_t left, uint8_t right) {
    s.put(row, 1, left, boxAttr());
    s.fillRegion(row, 2, 1, 78, kDoubleHorizontal, boxAttr());
    s.put(row, 80, right, boxAttr());
  };
  frameRow(1, kDoubleTopLeft, kDoubleTopRight);
  s.printAt(1, 20, kTitle, boxAttr());
  frameRow(3, kDoubleBottomLeft, kDoubleBottomRight);
  s.printAt(3, 5, " <ALT-V>iew a File ", boxAttr());
  s.printAt(3, 32, " <ALT 1-0> MACR0's ", boxAttr());
  s.printAt(3, 60, " <F-6> Macro's ", boxAttr());
  for (int row : {2, kInputTop, kInputBottom}) {
    s.put(row, 1, kDoubleVertical, boxAttr());
    s.put(row, 80, kDoubleVertical, boxAttr());
  }
  drawLabels();
  drawModeLine();
  outRow_ = kReceiveTop;
  outCol_ = 1;
  inRow_ = kInputTop;
  inCol_ = kInputStart;
  line_.clear();
  s.put(inRow_, inCol_, '_', textAttr());
}

void TerminalSession::drawLabels() {
  ScreenBuffer& s = sh_.screen;
  s.put(21, 1, kDoubleTopLeft, boxAttr());
  s.fillRegion(21, 2, 1, 78, kDoubleHorizontal, boxAttr());
  s.put(21, 80, kDoubleTopRight, boxAttr());
  s.printAt(
      21, 5,
      c_.state.printerEcho ? " <Alt-P>rinter  On " : " <Alt-P>rinter Off ",
      boxAttr());
  s.printAt(21, 30, spooling_ ? "<ALT-S>POOL ON " : "<ALT-S>pool off",
            boxAttr());
  s.printAt(21, 51, " <ALT-L> Auto-log ", boxAttr());
}

// The whole row is drawn again, because the two mode names differ in length and the end of the
// longer one would otherwise remain.
void TerminalSession::drawModeLine() {
  ScreenBuffer& s = sh_.screen;
  s.put(24, 1, kDoubleBottomLeft, boxAttr());
  s.fillRegion(24, 2, 1, 78, kDoubleHorizontal, boxAttr());
  s.put(24, 80, kDoubleBottomRight, boxAttr());
  s.printAt(24, 5,
            " Press <ESC>=Quit     <ALT-C>=Clears Screen    <INS>=" +
                modeName(c_.state.sendMode),
            boxAttr());
}

// Tries to open the link until it succeeds or Esc is pressed. A key is looked for after each
// failed try, and any key but Esc is swallowed. The message is shown during the wait and wiped
// before the next try.
bool TerminalSession::connect() {
  for (;;) {
    if (openTncLink(c_)) {
      return true;
    }
    RawKey k;
    if (readRawKeyNow(sh_, k) && k.ch == key::kEsc) {
      return false;
    }
    sh_.screen.printAt(25, 25, kNotAvailable, textAttr());
    timedWait(sh_, 1);
    sh_.screen.fillRegion(25, 25, 1, 36, ' ', textAttr());
  }
}

// Each pass handles at most one key and one batch of input, so neither can starve the other. While
// there was something to do it goes round again at once; otherwise it refreshes the clock and
// sleeps until a key, port input or the next second.
TerminalSession::Step TerminalSession::mainLoop() {
  for (;;) {
    bool busy = false;
    RawKey k;
    if (readRawKeyNow(sh_, k)) {
      Step step = onKey(k);
      if (step != Step::kGoOn) {
        return step;
      }
      busy = true;
    }
    bool got = false;
    Step step = viewing_ ? receiveFromFile(got) : receiveFromPort(got);
    if (step != Step::kGoOn) {
      return step;
    }
    if (busy || got) {
      continue;
    }
    showClock(sh_, false);
    double wait = untilNextSecond(sh_);
    if (viewing_) {
      // A running view wakes at least every 0.05 seconds to show more of the file; a paused one
      // just keeps the clock going. No input source is passed because the port is closed while
      // viewing.
      waitKeyOrInput(sh_, paused_ ? wait : std::min(wait, kViewSlice), {});
    } else {
      SerialLink* l = link();
      waitKeyOrInput(sh_, wait, l ? l->inputSource() : InputSource{});
    }
  }
}

void TerminalSession::whileCovered(const std::function<void()>& screen) {
  // With a file on view the port is closed, so there is nothing to hold.
  SerialLink* l = viewing_ ? nullptr : link();
  if (l != nullptr) {
    sh_.background.source = l->inputSource();
    sh_.background.drain = [this, l] {
      try {
        // The size is tested before the read, so held_ can pass the limit by what one read
        // returns.
        if (held_.size() >= kMostHeld) {
          // Past this the driver holds the rest until the screen closes.
          sh_.background.source = {};
          return;
        }
        held_ += l->readAll();
      } catch (const ProgramError&) {
        // The main loop finds the port gone and asks for it again.
        sh_.background.source = {};
      }
    };
  }
  // The destructor clears the background even when the screen throws. The drain function must not
  // outlast this call, as it captures the session and the raw link pointer.
  struct Clear {
    Shell& sh;
    ~Clear() { sh.background = {}; }
  } clear{sh_};
  screen();
}

TerminalSession::Step TerminalSession::receiveFromPort(bool& got) {
  SerialLink* l = link();
  if (l == nullptr) {
    return Step::kGoOn;
  }
  // Held bytes arrived before anything still in the driver, so they go first. The clear is needed
  // because a moved-from string has no guaranteed content.
  std::string data = std::move(held_);
  held_.clear();
  bool lost = false;
  try {
    for (int i = 0; i < kChunksPerWake; ++i) {
      std::string chunk = l->readAll();
      if (chunk.empty()) {
        break;
      }
      data += chunk;
    }
  } catch (const ProgramError&) {
    // Remembered rather than acted on here, so that the bytes read before the failure are still
    // shown.
    lost = true;
  }
  got = !data.empty();
  show(data);
  if (lost) {
    // The device went away (an adapter pulled, the other end closed):
    // waiting on it again would wake at once for ever, so the terminal
    // asks for it as on opening.
    c_.state.link.close();
    // Reconnecting here does not go through drawScreen, so the received text and a half-typed line
    // stay on the screen.
    if (!connect()) {
      return Step::kToMainMenu;
    }
  }
  return Step::kGoOn;
}

TerminalSession::Step TerminalSession::receiveFromFile(bool& got) {
  if (paused_) {
    return Step::kGoOn;
  }
  double now = sh_.platform.clock.now();
  // Whole characters due since viewFed_. At 9600 baud the rate is 960, so a slice of 0.05 seconds
  // gives 48.
  auto due = static_cast<long>((now - viewFed_) * rate_);
  if (due <= 0) {
    return Step::kGoOn;
  }
  due = std::min<long>(due, static_cast<long>(kMaxReadChunk));
  // Moved on by the characters taken, not set to now: the fraction cut off above and anything over
  // the chunk limit stay due for the next pass.
  viewFed_ += static_cast<double>(due) / rate_;
  std::string data(static_cast<size_t>(due), '\0');
  view_.read(data.data(), due);
  data.resize(static_cast<size_t>(view_.gcount()));
  got = !data.empty();
  show(data);
  // A read that comes up short sets the stream's fail state, which marks the end of the file. If
  // the file ends exactly with a chunk, the next read returns nothing and ends the view then.
  if (view_) {
    return Step::kGoOn;
  }
  sh_.screen.printAt(25, 21, "End of file: \"" + viewName_ + "\" Press any Key",
                     textAttr());
  anyKey();
  stopViewing();
  return Step::kRestart;
}

void TerminalSession::show(std::string_view bytes) {
  if (bytes.empty()) {
    return;
  }
  // The printer gets its own copy: CR becomes CR LF and other control codes become blanks, so the
  // LF of an incoming CR LF prints as a blank instead of feeding a second line. The spool file
  // gets the bytes unchanged.
  std::string printed;
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    putReceived(c);
    if (c == '\r') {
      printed += "\r\n";
    } else {
      printed.push_back(shownAsBlank(c) ? ' ' : ch);
    }
  }
  if (spooling_) {
    spool_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushed with each batch so that a full disk shows up here and not at closing. Spooling is
    // stopped before the labels are drawn, so they already show it as off.
    spool_.flush();
    if (!spool_) {
      stopSpool();
      drawLabels();
      showMessage(sh_, "Spool file cannot be written - spooling off");
    }
  }
  if (c_.state.printerEcho) {
    echoToPrinter(printed);
  }
}

// A CR moves to column 1 of the next row, and an LF after it takes that column as a blank, so text
// after CR LF begins in column 2. A row that wraps also continues in column 2, which lines up with
// it. The last screen column is left unused.
void TerminalSession::putReceived(unsigned char c) {
  if (c == '\r') {
    nextReceiveRow(1);
    return;
  }
  sh_.screen.put(outRow_, outCol_, shownAsBlank(c) ? ' ' : c, textAttr());
  if (++outCol_ >= kScreenCols) {
    nextReceiveRow(2);
  }
}

void TerminalSession::nextReceiveRow(int column) {
  outCol_ = column;
  if (outRow_ < kReceiveBottom) {
    ++outRow_;
    return;
  }
  // On the bottom row the area scrolls instead: the 16 rows 5 to 20 are copied to 4 to 19 and row
  // 20 is blanked, while outRow_ stays at 20.
  ScreenBuffer& s = sh_.screen;
  int rows = kReceiveBottom - kReceiveTop;
  auto saved = s.saveRegion(kReceiveTop + 1, 1, rows, kScreenCols);
  s.restoreRegion(kReceiveTop, 1, rows, kScreenCols, saved);
  s.fillRegion(kReceiveBottom, 1, 1, kScreenCols, ' ', textAttr());
}

// Does nothing without a link or while a file is on view, so callers need not check. Keys typed
// during a view still appear in the input area.
void TerminalSession::send(std::string_view bytes) {
  SerialLink* l = link();
  if (viewing_ || l == nullptr || bytes.empty()) {
    return;
  }
  withRetry(sh_, c_.errors, "TNC", [&] { l->write(bytes); });
}

void TerminalSession::sendMacro(int index) {
  // The line end is sent even for an empty macro. The text "^C;break" goes out as byte 3 followed
  // by CR LF, since C is 67 and 67 - 64 is 3.
  send(expandMacro(c_.macros[static_cast<size_t>(index)]) + "\r\n");
}

void TerminalSession::typeChar(unsigned char c) {
  sh_.screen.put(inRow_, inCol_, c, textAttr());
  sh_.screen.put(inRow_, inCol_ + 1, '_', textAttr());
  ++inCol_;
  if (c_.state.sendMode == SendMode::kImmediate) {
    send(std::string(1, static_cast<char>(c)));
  } else {
    line_.push_back(static_cast<char>(c));
  }
  // Characters fill columns 3 to 78, so the 76th on a row ends the line by itself. In buffered
  // mode that sends it with a CR; in immediate mode it merely moves to the next row.
  if (inCol_ >= kInputEnd) {
    endLine();
  }
}

// Immediate mode sends its CR here because endLine sends nothing in that mode; in buffered mode
// endLine adds the CR to the collected text.
void TerminalSession::enter() {
  if (c_.state.sendMode == SendMode::kImmediate) {
    send("\r");
  }
  endLine();
}

void TerminalSession::endLine() {
  ScreenBuffer& s = sh_.screen;
  // The marker is wiped first, or it would be copied up with the row. The copy covers columns 2 to
  // 79 and so leaves the frame at 1 and 80 alone.
  s.put(inRow_, inCol_, ' ', textAttr());
  if (inRow_ == kInputBottom) {
    auto saved = s.saveRegion(kInputBottom, 2, 1, 78);
    s.restoreRegion(kInputTop, 2, 1, 78, saved);
    s.fillRegion(kInputBottom, 2, 1, 78, ' ', textAttr());
  } else {
    ++inRow_;
  }
  inCol_ = kInputStart;
  s.put(inRow_, inCol_, '_', textAttr());
  if (c_.state.sendMode == SendMode::kBuffered) {
    // An empty line still sends its CR. line_ is emptied before the send, which may stop at an
    // error message.
    std::string out = line_ + "\r";
    line_.clear();
    send(out);
  }
}

// Works in buffered mode alone, as in immediate mode the character has already gone out.
void TerminalSession::backspace() {
  if (c_.state.sendMode != SendMode::kBuffered || line_.empty()) {
    return;
  }
  line_.pop_back();
  --inCol_;
  sh_.screen.put(inRow_, inCol_, '_', textAttr());
  sh_.screen.put(inRow_, inCol_ + 1, ' ', textAttr());
}

TerminalSession::Step TerminalSession::onKey(const RawKey& k) {
  // Any key ends a pause. Space does just that, while other keys go on to their usual effect.
  // viewFed_ restarts at now, otherwise the time spent paused would count as due and a burst of
  // text would follow.
  if (viewing_ && paused_) {
    paused_ = false;
    viewFed_ = sh_.platform.clock.now();
    if (k.ch == ' ') {
      return Step::kGoOn;
    }
  }
  if (k.ch != 0) {
    int ch = k.ch;
    if (ch == key::kEsc) {
      return Step::kLeave;
    }
    if (viewing_ && ch == ' ') {
      paused_ = true;
      return Step::kGoOn;
    }
    // Codes 1 to 26 are sorted here: 7 and 9 to 12 are ignored, 8 and 13 are left to the backspace
    // and enter cases below, and the others are sent at once with a CR LF, whatever the send mode.
    if (ch == 7 || (ch >= 9 && ch <= 12)) {
      return Step::kGoOn;
    }
    if ((ch >= 1 && ch <= 6) || (ch >= 14 && ch <= 26)) {
      send(std::string(1, static_cast<char>(ch)) + "\r\n");
      return Step::kGoOn;
    }
    if (ch == key::kBackspace) {
      backspace();
    } else if (ch == key::kEnter) {
      enter();
    } else {
      typeChar(static_cast<unsigned char>(ch));
    }
    return Step::kGoOn;
  }
  int code = normaliseKey(sh_, k);
  if (code >= kAlt1 && code <= kAlt0) {
    sendMacro(code - kAlt1);
    return Step::kGoOn;
  }
  switch (code) {
    case kF6: {
      std::optional<int> index;
      whileCovered([&] { index = editMacros(sh_, c_.errors, c_.macros); });
      if (index) {
        sendMacro(*index);
      }
      break;
    }
    case kAltM:
      send("\x1e\r\n");
      break;
    case kAltS:
      whileCovered([&] { toggleSpool(); });
      break;
    case kAltV:
      return viewFile();
    case kAltP:
      togglePrinter();
      break;
    case key::kAltC:
      sh_.screen.fillRegion(kReceiveTop, 1, kReceiveBottom - kReceiveTop + 1,
                            kScreenCols, ' ', textAttr());
      outRow_ = kReceiveTop;
      outCol_ = 1;
      // Clearing also ends a view, and the restart then reopens the port.
      if (viewing_) {
        stopViewing();
        return Step::kRestart;
      }
      break;
    case key::kInsert:
      // The collected line goes out before the mode changes, so nothing
      // typed is lost.
      enter();
      c_.state.sendMode = c_.state.sendMode == SendMode::kBuffered
                              ? SendMode::kImmediate
                              : SendMode::kBuffered;
      drawModeLine();
      break;
    case kAltL:
      whileCovered(
          [&] { autoLogRecord(sh_, c_.files, c_.radio, c_.editRecord); });
      break;
    // A typed "|" does not get here, since it has k.ch set and was handled as text above.
    case kF5:
      whileCovered([&] { memoPad(sh_, c_.files.file.fileStem); });
      break;
    case key::kLeft:
      backspace();
      break;
    default:
      // Cursor keys and the other extended keys have no meaning here.
      break;
  }
  return Step::kGoOn;
}

void TerminalSession::toggleSpool() {
  if (spooling_) {
    stopSpool();
    drawLabels();
    return;
  }
  FieldRequest& f = sh_.field;
  f.prompt = "Input Spool Filename";
  f.defaultText = c_.state.spoolName;
  f.row = 20;
  f.column = 3;
  f.width = 25;
  std::string answer = editField(sh_);
  if (answer == "\x1b" || answer.empty()) {
    return;
  }
  // Stored before the file is tried, so the same name is offered next time even if opening fails.
  c_.state.spoolName = answer;
  fs::path path = resolveDosPath(sh_.platform.workDir, answer);
  std::error_code ec;
  // A name that does not exist yet passes, as it will be created; an existing folder or device is
  // refused.
  if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
    showMessage(sh_, "Not a file: " + answer);
    return;
  }
  // Appends, so earlier captures in the file are kept and the dated header separates them.
  // Flushing the header proves the file can be written before spooling_ is set.
  spool_.open(path, std::ios::binary | std::ios::app);
  std::string header = "**************** " + dateText(sh_) + " - " +
                       timeText(sh_) + " ***************\r\n";
  spool_ << header;
  spool_.flush();
  if (!spool_) {
    spool_.close();
    spool_.clear();
    showMessage(sh_, "Spool file cannot be opened: " + answer);
    return;
  }
  spooling_ = true;
  drawLabels();
}

void TerminalSession::stopSpool() {
  if (spool_.is_open()) {
    spool_.close();
  }
  // Drops error flags left by a failed write or close, so that the stream can be used for another
  // spool file.
  spool_.clear();
  spooling_ = false;
}

void TerminalSession::togglePrinter() {
  if (c_.state.printerEcho) {
    c_.state.printerEcho = false;
    withRetry(sh_, c_.errors, "printer", [&] { c_.printer->endJob(); });
  } else if (c_.printer == nullptr || !c_.printer->ready()) {
    showMessage(sh_, "Printer not ready - echo stays off");
  } else {
    c_.state.printerEcho = true;
  }
  drawLabels();
}

void TerminalSession::echoToPrinter(const std::string& text) {
  bool done =
      withRetry(sh_, c_.errors, "printer", [&] { c_.printer->write(text); });
  if (!done) {
    // Skipped at the error message: echo off rather than a message for
    // every character that follows.
    c_.state.printerEcho = false;
    drawLabels();
  }
}

TerminalSession::Step TerminalSession::viewFile() {
  // Spooling ends here even if no file is chosen afterwards.
  stopSpool();
  FilesState& files = c_.files;
  std::string keptStem = files.file.fileStem;
  SelectRequest request;
  request.pattern = "*.*";
  request.defaultAnswer = "";
  SelectResult chosen = selectFile(sh_, files, request);
  // The selector works on the same FilesState as the in-memory file, so its stem is put back; the
  // memo pad is opened with that stem.
  files.file.fileStem = keptStem;
  if (chosen.escaped || chosen.name.empty()) {
    return Step::kRestart;
  }
  fs::path path =
      resolveDosPath(sh_.platform.workDir, files.file.dataPath + chosen.name);
  if (!openDataFile(path, view_)) {
    view_ = std::ifstream();
    showMessage(sh_, "Cannot read " + chosen.name);
    return Step::kRestart;
  }
  // The port stays closed from here until the view ends with a restart.
  c_.state.link.close();
  drawScreen();
  viewName_ = chosen.name;
  // Printed after drawScreen, which draws row 3 anew with its usual labels.
  sh_.screen.printAt(3, 20, "Viewing \"" + viewName_ + "\" <SPACEBAR> Pauses",
                     boxAttr());
  viewing_ = true;
  paused_ = false;
  // Pacing starts now, so the time spent in the selector is not counted as due.
  viewFed_ = sh_.platform.clock.now();
  return Step::kGoOn;
}

void TerminalSession::stopViewing() {
  if (view_.is_open()) {
    view_.close();
  }
  view_.clear();
  viewing_ = false;
  paused_ = false;
}

// Waits in steps that end with each second so that the clock keeps running; a negative code means
// no key came in that step.
int TerminalSession::anyKey() {
  for (;;) {
    showClock(sh_, false);
    int code = readKeyWithin(sh_, untilNextSecond(sh_));
    if (code >= 0) {
      return code;
    }
  }
}

}  // namespace

bool openTncLink(TerminalContext& ctx, std::string* why) {
  TncLink& link = ctx.state.link;
  // The earlier link is closed first, since a retry or restart opens the same port again.
  link.close();
  // DSR is not awaited: many TNC cables do not carry it.
  link.openString = ctx.tncPortSpec + ",DS0";
  std::string error;
  auto portSpec = parsePortSpec(link.openString, &error);
  if (!portSpec) {
    if (why != nullptr) {
      *why = error;
    }
    return false;
  }
  auto serial =
      std::make_unique<SerialLink>(link.makePort(), ctx.sh.platform.clock);
  try {
    serial->open(ctx.comPorts.device(portSpec->comNumber), *portSpec,
                 PortDirection::kReadWrite);
  } catch (const ProgramError& e) {
    if (why != nullptr) {
      *why = e.what();
    }
    return false;
  }
  // Handed over once open has succeeded. If it throws, the local pointer destroys the new link and
  // the context does not receive it.
  link.serial = std::move(serial);
  return true;
}

TerminalEnd quickTerminal(TerminalContext& ctx, std::string_view startComment) {
  // Positions, the input line, the spool and the view all live in this object, so each call starts
  // with them fresh.
  TerminalSession session(ctx);
  return session.run(startComment);
}

}  // namespace tb

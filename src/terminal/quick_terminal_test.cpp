/*
 * Drives the quick terminal from start to finish with no real keyboard, clock or port, and checks
 * macro text expansion on its own. A test queues its keys and any bytes from the TNC first and
 * then calls run(), which returns when the terminal ends, so every script has to finish with a key
 * that leaves. Key delays and arrival delays run on one fake clock, and their sums decide what
 * happens first. Afterwards the test reads the kept frames, the recorded writes, the scratch
 * folder and the state objects that the rig shares with the terminal.
 */
#include "terminal/quick_terminal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "files/files_test_support.h"
#include "files/frequency_file.h"
#include "files/list_editor.h"
#include "platform/fake_serial_port.h"
#include "shell/recording_console.h"
#include "terminal/macro_text.h"

namespace tb {
namespace {

using testing::readBytes;
using testing::writeBytes;

// Scan codes as the keyboard sends them.
constexpr int kScanAlt1 = 120;
constexpr int kScanAltS = 31;
constexpr int kScanAltV = 47;
constexpr int kScanAltC = 46;
constexpr int kScanAltP = 25;
constexpr int kScanAltL = 38;
constexpr int kScanF6 = 64;
constexpr int kScanInsert = 82;
constexpr int kScanLeft = 75;

// Also the mark by which lastTerminalFrame() knows a terminal frame, so a changed title on the
// screen makes every row() check fail.
const char* const kTitle = "T U N E B O X    Q u i c k - T e r m i n a l";

/// The terminal on a fake clock, scripted keys and a fake TNC port in a
/// scratch folder; every frame shown is kept.
struct TerminalRig {
  // Members are built in the order they are declared, not in the order listed here: dir comes
  // before the shell that takes its path, tz before the clock, and ctx after everything it is
  // given. The callbacks below capture this, so a rig must stay where it was built and not be
  // copied.
  TerminalRig()
      : tz(fixTimeZone()),
        console(clock),
        shell(Platform{console, clock, children, dir.path(), {}}),
        ctx{shell, errors,   state, macros,  files,
            radio, portSpec, ports, &printer} {
    state.link.makePort = [this] {
      ++portsMade;
      auto port = std::make_unique<FakeSerialPort>(clock);
      // Read each time a port is made, so a test sets openErrno before run() and every later
      // attempt fails the same way.
      port->openErrno = openErrno;
      port->onOpen = [this](FakeSerialPort& p) {
        ++opens;
        device = p.device;
        p.deliver(arriving, arrivalDelay);
        // Emptied after the first delivery, so a port that is closed and opened again does not
        // send the same text twice.
        arriving.clear();
      };
      port->onWrite = [this](FakeSerialPort&, std::string_view bytes) {
        // One entry per write call, which lets a test tell a line sent whole from the same
        // characters sent singly.
        writes.emplace_back(bytes);
      };
      return port;
    };
    // The auto-log edits with the list editor's record edit, as the program
    // wires it; the mode menu keeps the tuning mode.
    ctx.editRecord = [this](int record) {
      // Built anew for each edit but working on the rig's own objects, so what the edit leaves in
      // prompts or files can be checked after run().
      UtilitiesContext u(shell, files, spectrum, stepCount, presets, prompts,
                         errors, utilities);
      u.radioKind = radio.radioKind;
      u.modeMenu = [](int) -> std::optional<int> { return std::nullopt; };
      u.currentMode = [this] { return radio.tuning.mode; };
      return editFileRecord(u, record, true);
    };
  }

  // Returns a value just so that it can initialize tz and thereby run before the clock is built.
  // tzset() makes the C library take up the new TZ, without which the times in the spool header
  // would depend on the machine.
  static bool fixTimeZone() {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    return true;
  }

  /// Keys a moment apart, as typed.
  void type(std::string_view text) {
    for (char c : text) {
      // Without the cast a character above 127 could reach the console as a negative key code
      // where char is signed.
      console.key(static_cast<unsigned char>(c), 0.05);
    }
  }
  void alt(int scanCode) { console.extended(scanCode, 0.05); }
  /// Esc after a pause, so that the screen before it is shown and kept.
  void leave() { console.key(27, 1.0); }

  // May be called again on the same rig once more keys are queued; state such as the spool name
  // carries over to the next run.
  TerminalEnd run(std::string_view comment = "") {
    return quickTerminal(ctx, comment);
  }

  // Joins the writes for tests where only the bytes and their order matter, not how they were
  // split.
  std::string sent() const {
    std::string all;
    for (const auto& w : writes) {
      all += w;
    }
    return all;
  }

  /// The last frame shown while the terminal's screen was up.
  std::vector<std::string> lastTerminalFrame() const {
    // Searches from the newest frame back, because the frames kept last may show the cleared
    // screen or something that covers the terminal.
    for (auto f = console.frames.rbegin(); f != console.frames.rend(); ++f) {
      if (f->find(kTitle) != std::string::npos) {
        return rowsOf(*f);
      }
    }
    return {};
  }
  /// Row r (1-based) of the last terminal frame, trailing blanks removed.
  std::string row(int r) const {
    auto rows = lastTerminalFrame();
    if (rows.size() < static_cast<size_t>(r)) {
      return "<no terminal frame>";
    }
    std::string s = rows[static_cast<size_t>(r - 1)];
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string.
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  // A row counts once its newline is found; text after the last newline is dropped.
  static std::vector<std::string> rowsOf(const std::string& frame) {
    std::vector<std::string> rows;
    size_t start = 0;
    for (size_t nl; (nl = frame.find('\n', start)) != std::string::npos;
         start = nl + 1) {
      rows.push_back(frame.substr(start, nl - start));
    }
    return rows;
  }

  testing::ScratchFolder dir;
  bool tz;
  FakeClock clock;
  testing::RecordingConsole console;
  FakeChildRunner children;
  Shell shell;
  ErrorState errors;
  TerminalState state;
  MacroTable macros{};
  FilesState files;
  RadioState radio;
  std::string portSpec = "COM2:9600,N,8,1";
  ComPortMap ports;
  FakePrinter printer;
  SpectrumTally spectrum;
  int stepCount = 0;
  PresetTable presets{};
  PromptData prompts;
  UtilitiesState utilities;
  TerminalContext ctx;

  /// Bytes the TNC sends once the port is open, after arrivalDelay seconds.
  std::string arriving;
  double arrivalDelay = 0;
  int openErrno = 0;
  int portsMade = 0;
  int opens = 0;
  std::string device;
  std::vector<std::string> writes;
};

// A caret pair becomes the character's code less 64: M is 77 and gives 13, the carriage return,
// and ^ is 94 and gives 30. A semicolon ends the text but blanks before it stay, and a lone caret
// at the end is dropped.
TEST(MacroTextTest, ControlCharactersRemarksAndEnds) {
  struct Case {
    const char* text;
    // A std::string rather than a C string, since the expected bytes may contain a zero.
    std::string bytes;
  } cases[] = {
      {"CONNECT ^M ; remark", "CONNECT \r "},
      {"CONNECT^M;call the club", "CONNECT\r"},
      {"BYE^", "BYE"},
      {"^", ""},
      {"", ""},
      {";only a remark", ""},
      {"^C;break", "\x03"},
      {"A^@B", std::string("A\0B", 3)},
      {"^^", "\x1e"},
      {"^1X", "X"},  // below code 0: the pair is left out
      {"no remark", "no remark"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(expandMacro(c.text), c.bytes) << c.text;
  }
}

// The tag is taken in either case, but only at the start of the comment: "Repeater TNC=C X;" gives
// nothing. The text runs to the semicolon, or to the end without one, and comes out in capitals.
TEST(MacroTextTest, StartTextFromTheRecordComment) {
  struct Case {
    const char* comment;
    const char* text;
  } cases[] = {
      {"tnc=connect w1aw;club", "CONNECT W1AW"},
      {"TNC=MYCALL N0CALL", "MYCALL N0CALL"},
      {"TNC=;", ""},
      {"Repeater TNC=C X;", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tncStartText(c.comment), c.text) << c.comment;
  }
}

TEST(QuickTerminalTest, ScreenStartTextAndPort) {
  TerminalRig t;
  t.ports.com2 = "/dev/tnc-test";
  t.leave();
  EXPECT_EQ(t.run("tnc=connect w1aw;club"), TerminalEnd::kBackToCaller);
  EXPECT_EQ(t.sent(), "CONNECT W1AW\r\n");
  // The terminal adds ",DS0" to the port string it was given.
  EXPECT_EQ(t.state.link.openString, "COM2:9600,N,8,1,DS0");
  EXPECT_EQ(t.device, "/dev/tnc-test");
  // The top row fills 80 columns: one corner, 18 line characters, 44 of title, 16 more line
  // characters and the other corner.
  EXPECT_EQ(t.row(1).substr(0, 19), "\xc9" + std::string(18, '\xcd'));
  EXPECT_EQ(t.row(1).substr(19),
            std::string(kTitle) + std::string(16, '\xcd') + "\xbb");
  EXPECT_NE(t.row(3).find(" <ALT-V>iew a File "), std::string::npos);
  EXPECT_NE(t.row(21).find(" <Alt-P>rinter Off "), std::string::npos);
  EXPECT_NE(t.row(21).find("<ALT-S>pool off"), std::string::npos);
  EXPECT_NE(t.row(24).find("<INS>=Immediate Mode"), std::string::npos);
  // Leaving clears the screen and closes the port.
  EXPECT_EQ(t.shell.screen.rowText(1), std::string(80, ' '));
  EXPECT_EQ(t.state.link.serial, nullptr);
}

TEST(QuickTerminalTest, BufferedModeSendsTheEditedLineOnEnter) {
  TerminalRig t;
  t.state.sendMode = SendMode::kBuffered;
  t.type("abx");
  t.type("\b");
  t.alt(kScanLeft);  // Left edits like Backspace
  t.type("c\r");
  t.leave();
  t.run();
  // The line goes from "abx" to "ab" with Backspace, to "a" with Left and to "ac" with c; Enter
  // sends it in one write. Row 22 then holds the sent line and row 23 the empty new one with its
  // cursor.
  EXPECT_EQ(t.writes, (std::vector<std::string>{"ac\r"}));
  EXPECT_EQ(t.row(22).substr(0, 5), "\xba ac ");
  EXPECT_EQ(t.row(23).substr(0, 4), "\xba _ ");
}

// The default mode. Backspace is neither sent nor shown, since the character before it has already
// gone out.
TEST(QuickTerminalTest, ImmediateModeSendsEachCharacterAndIgnoresBackspace) {
  TerminalRig t;
  t.type("ab\bc\r");
  t.leave();
  t.run();
  EXPECT_EQ(t.writes, (std::vector<std::string>{"a", "b", "c", "\r"}));
  EXPECT_EQ(t.row(22).substr(0, 6), "\xba abc ");
}

TEST(QuickTerminalTest, InsertSendsTheLineAndSwitchesTheMode) {
  TerminalRig t;
  t.state.sendMode = SendMode::kBuffered;
  t.type("hi");
  t.alt(kScanInsert);
  t.type("x");
  t.leave();
  t.run();
  // Insert sends the unfinished "hi" with a carriage return before the mode changes, so x is the
  // first character to go out by itself.
  EXPECT_EQ(t.writes, (std::vector<std::string>{"hi\r", "x"}));
  EXPECT_EQ(t.state.sendMode, SendMode::kImmediate);
  EXPECT_NE(t.row(24).find("<INS>=Immediate Mode"), std::string::npos);
}

TEST(QuickTerminalTest, LongInputLinesEndAtColumn79AndScroll) {
  TerminalRig t;
  t.state.sendMode = SendMode::kBuffered;
  std::string first(76, 'a');
  std::string second(76, 'b');
  // No Enter is typed. Of these 153 characters two full lines of 76 go out by themselves and the
  // last one stays unsent in the new line. A row is a border, a blank, 76 characters, a blank and
  // a border, 80 columns in all.
  t.type(first + second + "c");
  t.leave();
  t.run();
  EXPECT_EQ(t.writes, (std::vector<std::string>{first + "\r", second + "\r"}));
  EXPECT_EQ(t.row(22), "\xba " + second + " \xba");
  EXPECT_EQ(t.row(23).substr(0, 4), "\xba c_");
}

TEST(QuickTerminalTest, ControlKeysMacrosAndIgnoredKeys) {
  TerminalRig t;
  t.macros[0] = "CONNECT^M;call the club";
  t.type("\x03");    // Ctrl-C goes out at once with CR LF
  t.type("\x07\t");  // bell and tab do nothing
  t.alt(kScanAlt1);
  t.alt(kScanAlt1 + 9);  // Alt+0: macro 10, empty
  t.alt(50);             // Alt+M
  t.alt(72);             // Up: ignored
  t.leave();
  t.run();
  // In order: Ctrl-C with CR LF; CONNECT with the CR from its own ^M and then the CR LF added to
  // every macro; the bare CR LF of the empty macro 10; and code 30 with CR LF for Alt+M.
  EXPECT_EQ(t.sent(), "\x03\r\nCONNECT\r\r\n\r\n\x1e\r\n");
}

TEST(QuickTerminalTest, AnEmptyMacroFileSendsOnlyTheLineEnd) {
  TerminalRig t;
  writeBytes(t.dir / "TUNEBOX.MAC", "");
  loadMacros(t.dir.path(), t.macros);
  t.alt(kScanAlt1 + 1);
  t.leave();
  t.run();
  EXPECT_EQ(t.sent(), "\r\n");
}

TEST(QuickTerminalTest, ReceivedTextWrapsAtColumn80ToColumn2) {
  TerminalRig t;
  // The 79 letters fill columns 1 to 79 of row 4, and "bcd" goes on in column 2 of row 5. The
  // carriage return starts row 6 at column 1, where the line feed takes up one blank before "L2".
  t.arriving = std::string(79, 'a') + "bcd\r\nL2";
  t.leave();
  t.run();
  EXPECT_EQ(t.row(4), std::string(79, 'a'));
  EXPECT_EQ(t.row(5), " bcd");
  // The line feed after the carriage return shows as a blank.
  EXPECT_EQ(t.row(6), " L2");
}

TEST(QuickTerminalTest, ControlCharactersShowAsBlanks) {
  TerminalRig t;
  // The literal is cut after each hex escape because a following letter such as B or C would be
  // read as another hex digit. Code 7F is not treated as a control character and shows as it is.
  t.arriving = std::string(
      "A\x07"
      "B\x1b"
      "C\tD\x01"
      "E\x7f"
      "F");
  t.leave();
  t.run();
  EXPECT_EQ(t.row(4),
            "A B C D E\x7f"
            "F");
}

TEST(QuickTerminalTest, TheReceiveAreaScrollsBelowRow20) {
  TerminalRig t;
  for (int i = 1; i <= 20; ++i) {
    char line[8];
    std::snprintf(line, sizeof line, "L%02d\r", i);
    t.arriving += line;
  }
  t.leave();
  t.run();
  // Rows 4 to 20 hold 17 lines. Twenty lines and the empty one after the last carriage return make
  // 21, so four scroll away and L05 is on top.
  EXPECT_EQ(t.row(4), "L05");
  EXPECT_EQ(t.row(19), "L20");
  EXPECT_EQ(t.row(20), "");
  EXPECT_NE(t.row(21).find("<ALT-S>"), std::string::npos);
}

// The TNC goes on sending while the memo pad covers the terminal; its
// port is still read, so a small driver buffer loses nothing, and what came
// is shown when the pad closes.
TEST(QuickTerminalTest, WhatArrivesUnderTheMemoPadIsShownWhenItCloses) {
  TerminalRig t;
  t.state.link.makePort = [&t] {
    auto port = std::make_unique<FakeSerialPort>(t.clock);
    // The 100 lines of 9 bytes come to 900, far more than this buffer takes, so they survive only
    // if the port is read while the pad is open.
    port->receiveLimit = 256;
    port->onOpen = [](FakeSerialPort& p) {
      for (int i = 1; i <= 100; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "LINE %03d\r", i);
        // The lines arrive from 1.1 to 11 seconds after the port opens, all while the pad is up,
        // which is from about 0.5 to 15.5 seconds.
        p.deliver(line, 1.0 + 0.1 * i);
      }
    };
    return port;
  };
  t.console.extended(63, 0.5);  // F5: the memo pad, for 15 seconds
  t.console.key(27, 15.0);
  t.leave();
  t.run();
  EXPECT_TRUE(t.console.shown("Memo Pad"));
  EXPECT_EQ(t.row(4), "LINE 085");
  EXPECT_EQ(t.row(19), "LINE 100");
}

TEST(QuickTerminalTest, SpoolWritesTheHeaderAndTheReceivedText) {
  TerminalRig t;
  t.arriving = "ONE\r\nTWO\r\n";
  // Late enough for the spool file to be open: Alt+S and the eight keys of the name take 0.45
  // seconds, and Esc follows 3 seconds later.
  t.arrivalDelay = 2;
  t.alt(kScanAltS);
  t.type("log.txt\r");
  t.console.key(27, 3.0);
  t.run();
  std::string spool = readBytes(t.dir / "log.txt");
  EXPECT_EQ(spool.substr(0, 30), "**************** 06-15-2026 - ");
  EXPECT_EQ(spool.substr(30, 6), "12:00:");
  // The header's first 30 characters are 16 asterisks, a blank, the date and " - ". The seconds at
  // 36 and 37 are passed over because they depend on the typing time.
  EXPECT_EQ(spool.substr(38), " ***************\r\nONE\r\nTWO\r\n");
  EXPECT_EQ(t.state.spoolName, "log.txt");
  EXPECT_TRUE(t.console.shown("<ALT-S>POOL ON "));
  // A second spool run appends to the same file.
  t.arriving = "THREE\r";
  t.alt(kScanAltS);
  // Enter alone accepts the name kept from the first run.
  t.type("\r");
  t.console.key(27, 3.0);
  t.run();
  std::string again = readBytes(t.dir / "log.txt");
  EXPECT_EQ(again.substr(0, spool.size()), spool);
  EXPECT_EQ(again.substr(again.size() - 6), "THREE\r");
}

TEST(QuickTerminalTest, EscAtTheSpoolPromptLeavesSpoolingOff) {
  TerminalRig t;
  t.arriving = "DATA";
  t.alt(kScanAltS);
  // This Esc ends just the prompt; the one from leave() ends the terminal.
  t.type("\x1b");
  t.leave();
  t.run();
  EXPECT_EQ(testing::entriesIn(t.dir.path()), 0);
  EXPECT_NE(t.row(21).find("<ALT-S>pool off"), std::string::npos);
  EXPECT_EQ(t.row(4), "DATA");
}

TEST(QuickTerminalTest, ViewAFileThenClearReturnsToTheTnc) {
  TerminalRig t;
  // At this speed the 300 letters need 10 seconds, and Alt+C comes after about 3, so the last line
  // is not reached.
  t.portSpec = "COM2:300,N,8,1";  // 30 characters a second
  writeBytes(t.dir / "NOTES.TXT", std::string(300, 'n') + "\r\nlast line");
  t.alt(kScanAltV);
  t.type("notes.txt\r");
  t.console.pause(2);
  t.type("z");  // typed while viewing: shown, not sent
  t.console.pause(1);
  t.alt(kScanAltC);
  t.type("y");
  t.leave();
  t.run();
  EXPECT_TRUE(t.console.shown("Viewing \"NOTES.TXT\" <SPACEBAR> Pauses"));
  EXPECT_TRUE(t.console.shown("nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"));
  EXPECT_FALSE(t.console.shown(" last line"));
  // The port is closed for the viewing and opened again afterwards, hence two opens.
  EXPECT_EQ(t.opens, 2);
  EXPECT_EQ(t.sent(), "y");
  // Back with the TNC: the screen was drawn anew.
  EXPECT_NE(t.row(3).find(" <ALT-V>iew a File "), std::string::npos);
  EXPECT_EQ(t.row(4), "");
  EXPECT_EQ(t.files.file.fileStem, "");
}

TEST(QuickTerminalTest, TheEndOfAViewedFileWaitsForAKey) {
  TerminalRig t;
  writeBytes(t.dir / "SHORT.TXT", "short\r\nlast line");
  t.alt(kScanAltV);
  t.type("SHORT.TXT\r");
  t.console.key('q', 2);  // the key that ends the message
  t.type("k");
  t.leave();
  t.run();
  EXPECT_TRUE(t.console.shown("End of file: \"SHORT.TXT\" Press any Key"));
  EXPECT_TRUE(t.console.shown(" last line"));
  // The q is used up by the message; k is the first key to reach the TNC again.
  EXPECT_EQ(t.sent(), "k");
  EXPECT_EQ(t.opens, 2);
}

TEST(QuickTerminalTest, SpaceBarPausesAViewedFile) {
  TerminalRig t;
  std::string text;
  for (int i = 0; i < 40; ++i) {
    text += "line " + std::to_string(i) + "\r";
  }
  t.portSpec = "COM2:300,N,8,1";  // 30 characters a second
  writeBytes(t.dir / "SLOW.TXT", text);
  t.alt(kScanAltV);
  t.type("SLOW.TXT\r");
  t.console.key(' ', 0.5);
  t.console.pause(20);
  t.leave();
  t.run();
  // Paused after about half a second: nothing of the later lines.
  EXPECT_FALSE(t.console.shown("line 5"));
}

TEST(QuickTerminalTest, APortThatCannotBeOpenedIsRetriedUntilEsc) {
  TerminalRig t;
  t.openErrno = ENOENT;
  t.console.key(27, 2.5);
  EXPECT_EQ(t.run(), TerminalEnd::kToMainMenu);
  EXPECT_TRUE(t.console.shown(std::string(24, ' ') +
                              " TNC is not available - <ESC> exits"));
  // Each try makes a new port, and at least three fit into the 2.5 seconds before Esc.
  EXPECT_GE(t.portsMade, 3);
  EXPECT_EQ(t.opens, 0);
}

TEST(QuickTerminalTest, PrinterEchoGetsWhatTheScreenShows) {
  TerminalRig t;
  t.arriving = "AB\r\n\x07Z";
  t.arrivalDelay = 1;
  t.alt(kScanAltP);
  t.leave();
  t.run();
  // The carriage return prints as a line end, while the line feed and the bell after it each print
  // as a blank, as on the screen.
  EXPECT_EQ(t.printer.output, "AB\r\n  Z");
  EXPECT_EQ(t.printer.jobsEnded, 1);
  EXPECT_TRUE(t.console.shown(" <Alt-P>rinter  On "));
}

TEST(QuickTerminalTest, APrinterThatIsNotReadyLeavesTheEchoOff) {
  TerminalRig t;
  t.printer.isReady = false;
  t.arriving = "AB";
  t.alt(kScanAltP);
  t.type("x");  // closes the message
  t.leave();
  t.run();
  EXPECT_TRUE(t.console.shown("Printer not ready - echo stays off"));
  EXPECT_FALSE(t.state.printerEcho);
  EXPECT_EQ(t.printer.output, "");
  EXPECT_NE(t.row(21).find(" <Alt-P>rinter Off "), std::string::npos);
}

TEST(QuickTerminalTest, MacroEditorChangesAMacroAndWritesTheFile) {
  TerminalRig t;
  t.macros[2] = "OLD";
  t.alt(kScanF6);
  t.type("3");
  // The typed text replaces "OLD" as a whole rather than being added to it.
  t.type("HELLO^M;greeting\r");
  t.alt(kScanAlt1 + 2);  // Alt+3 closes the editor and sends it
  t.leave();
  t.run();
  EXPECT_TRUE(t.console.shown(" M A C R O S "));
  EXPECT_TRUE(t.console.shown("3-OLD"));
  EXPECT_EQ(t.macros[2], "HELLO^M;greeting");
  EXPECT_EQ(t.sent(), "HELLO\r\r\n");
  std::string file = readBytes(t.dir / "tunebox.mac");
  std::string empty7;
  for (int i = 0; i < 7; ++i) {
    empty7 += "\r\n";
  }
  // The file has one line for each of the ten macros, empty ones included, so a macro's place in
  // the file gives its number.
  EXPECT_EQ(file, "\r\n\r\nHELLO^M;greeting\r\n" + empty7);
}

TEST(QuickTerminalTest, MacroEditorWritesNothingWhenNothingChanged) {
  TerminalRig t;
  t.alt(kScanF6);
  t.type("1\x1b");  // edit macro 1, then Esc keeps it
  t.type("x");      // any other key closes the editor
  t.leave();
  t.run();
  EXPECT_EQ(testing::entriesIn(t.dir.path()), 0);
  EXPECT_EQ(t.sent(), "");
}

TEST(QuickTerminalTest, AutoLogAddsAnEditedRecord) {
  TerminalRig t;
  // Records count from 1, so the first one is in slot 1 and the logged one goes to slot 2.
  t.files.file.slots[1].description = "EARLIER";
  t.files.file.recordCount = 1;
  t.alt(kScanAltL);
  t.type("KA1ABC\r");
  t.type("146.52\r");
  t.type("\r");
  t.type(".005\r");
  t.leave();
  t.run();
  ASSERT_EQ(t.files.file.recordCount, 2);
  const FrequencyRecord& r = t.files.file.slots[2];
  EXPECT_EQ(r.description, "KA1ABC");
  // The typed "146.52" is stored with four digits before the point and five after it.
  EXPECT_EQ(r.frequency, "0146.52000");
  EXPECT_EQ(r.increment, ".005");
  EXPECT_EQ(r.selected, 1);
  EXPECT_EQ(r.mode, t.radio.tuning.mode);
  EXPECT_TRUE(t.files.file.modified);
  // The list editor's edit: its increment becomes the scan increment.
  EXPECT_EQ(t.prompts.scanIncrementText, ".005");
  // The description offered was the previous record's.
  EXPECT_TRUE(t.console.shown("EARLIER"));
}

TEST(QuickTerminalTest, AutoLogEscAtTheDescriptionAddsNothing) {
  TerminalRig t;
  t.alt(kScanAltL);
  t.type("\x1b");
  t.leave();
  t.run();
  EXPECT_EQ(t.files.file.recordCount, 0);
  // With every record taken, Alt+L shows a message instead of the description prompt.
  t.files.file.recordCount = FrequencyFile::recordCapacity;
  t.alt(kScanAltL);
  t.type("x");  // the key that closes the full-file message
  t.leave();
  t.run();
  EXPECT_EQ(t.files.file.recordCount, FrequencyFile::recordCapacity);
  EXPECT_TRUE(t.console.shown("File is full - nothing logged"));
}

TEST(QuickTerminalTest, APortThatGoesAwayIsAskedForAgain) {
  TerminalRig t;
  t.type("a");
  t.console.pause(1);
  t.leave();
  // After the first open every later one fails, and the open port's reads
  // fail as an unplugged adapter's do.
  t.state.link.makePort = [&t] {
    ++t.portsMade;
    auto port = std::make_unique<FakeSerialPort>(t.clock);
    port->openErrno = t.portsMade > 1 ? ENOENT : 0;
    port->onOpen = [&t](FakeSerialPort& p) {
      ++t.opens;
      p.deliver("HELLO");
      // Reads start to fail once the typed "a" is written, so "HELLO" has been received by then.
      // The terminal drops the dead port, finds that new ones will not open, and Esc ends it from
      // the waiting message.
      p.onWrite = [](FakeSerialPort& self, std::string_view) {
        self.readErrno = EIO;
      };
    };
    return port;
  };
  EXPECT_EQ(t.run(), TerminalEnd::kToMainMenu);
  EXPECT_TRUE(t.console.shown("TNC is not available"));
  EXPECT_EQ(t.row(4), "HELLO");
  EXPECT_GE(t.portsMade, 2);
}

}  // namespace
}  // namespace tb

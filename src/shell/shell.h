#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/child_runner.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/screen_buffer.h"

namespace tb {

/// DOS attribute of a foreground 0..31 (16..31 = blinking) on a background
/// 0..7.
inline uint8_t colourAttribute(int fg, int bg) {
  int a = 16 * (bg & 7) + (fg & 31);
  if ((fg & 31) >= 16) {
    a += 112;
  }
  return static_cast<uint8_t>(a & 0xFF);
}

/// What the program runs on: the terminal, the clock, child programs and the
/// folders it works in. Real in the program, fakes in tests.
struct Platform {
  Console& console;
  Clock& clock;
  ChildRunner& children;
  /// The working folder (the DOS current directory): settings and data files.
  std::filesystem::path workDir;
  /// Where shipped read-only data (TUNEBOX.ovl) is found when the working
  /// folder has none.
  std::filesystem::path installDataDir;
};

/// One saved window of the window stack.
struct WindowEntry {
  int top = 0, left = 0, rows = 0, cols = 0;
  uint8_t attr = 0;
  int frameStyle = 2;
  int shadowSide = 0;
  // Saved rectangle (includes the shadow strips).
  int savedTop = 0, savedLeft = 0, savedRows = 0, savedCols = 0;
  std::vector<Cell> saved;
};

/// The inputs of one field edit, set by the caller just before editField.
/// Options marked one-shot return to their defaults when the edit ends.
struct FieldRequest {
  std::string prompt;
  std::string defaultText;  ///< cleared by the editor after use
  int row = 20;
  int column = 2;
  int width = 11;
  bool numericOnly = false;   ///< one-shot
  bool upperCase = false;     ///< one-shot
  bool dateTimeMode = false;  ///< one-shot
  int entryMode = 0;      ///< one-shot: 0 normal, 1 first key clears, 2 one key
  bool noWindow = false;  ///< one-shot
  bool autoFinish = false;  ///< caller clears
  bool listScroll = false;  ///< caller clears
  int listOffset = 0;
  int listLength = 0;
  bool editorMode = false;  ///< caller clears
  int startColumn = 1;      ///< cursor start (1-based position in the field)
};

/// Large-letter font and help pages read from TUNEBOX.ovl.
struct Overlay {
  bool loaded = false;
  std::array<std::string, 101> patterns;              // 8 characters each
  std::array<std::array<int, 7>, 78> glyphs{};        // codes 13..90
  std::array<std::vector<std::string>, 3> helpPages;  // 36 lines each
};

/// Colour set in force (kept in the configuration; the colour table is
/// loaded into it at every Restart).
struct Colours {
  int textFg = 7, textBg = 1, boxFg = 15, boxBg = 1, borderColour = 1;
};

/// Clock display settings and the program-local time correction.
struct ClockState {
  int utcDisplay = 0;
  int utcOffsetHours = 0;
  int zoneIndex = 0;
  std::string zoneLabel = "STD";
  int clockRow = 0;
  int clockColumnOffset = 15;
  int clockFg = 15, clockBg = 1;
  /// Seconds added to the system time everywhere the program shows or stamps
  /// a time: set by the date/time screen instead of changing the system clock.
  double correction = 0;
  /// Set by a scan screen to keep the clock off its quick or large display.
  bool suppressed = false;
  /// Windows that were open when the clock was placed: the clock belongs on
  /// top of them. A window opened later that covers the clock hides it,
  /// rather than the clock writing over the window.
  size_t windowsBelow = 0;
  /// One-shot: the next timedWait does not update the clock.
  bool skipOnce = false;
};

/// The shell: the screen and everything the shared screen routines (windows,
/// keys, field editor, messages, clock) keep between calls. Owned by the
/// program context; each test builds a fresh one.
struct Shell {
  explicit Shell(Platform p) : platform(std::move(p)) {}

  Platform platform;
  ScreenBuffer screen;

  // Keyboard and field editor.
  std::string lastKey;
  std::string fieldResult;
  std::string statusMessage;
  bool statusLineOff = false;
  bool arrowsEndEdit = false;
  int moveDirection = 0;
  /// Where the cursor stood (1-based position in the field) when the last
  /// edit ended; the memo pad carries it to the next line.
  int fieldCursor = 1;
  FieldRequest field;
  /// Programmed characters of F1..F10 (index 1..10); 0 = not programmed
  /// (the key then gives 100 + scan code).
  std::array<int, 11> functionKeys{0,   159, 0,   0,   0,  '|',
                                   209, 210, 211, 200, 201};
  /// A key read while only checking whether one was waiting.
  RawKey pendingKey;
  bool pendingKeyValid = false;
  /// Input read on behalf of a screen while another screen over it waits
  /// for a key: the terminal keeps its port drained while its memo pad or
  /// macro editor is open, so that nothing the TNC sends meanwhile is lost
  /// to a full driver buffer. `drain` is called whenever `source` has input;
  /// it empties `source` when it can read no more.
  struct BackgroundInput {
    InputSource source;
    std::function<void()> drain;
  } background;
  /// Diagnostic: show the code of every main-menu key.
  bool keyCodeDisplay = false;

  // Windows and text output.
  std::vector<WindowEntry> windows;
  bool singleFrameRequest = false;
  bool explodeWindows = false;
  double messageTimeout = 0;
  int spinnerPhase = 0;
  double spinnerLast = 0;
  bool narrowFrequency = false;  ///< one-shot for formatFrequency

  /// The directory listing in progress (firstDirEntry / nextDirEntry).
  std::vector<std::string> dirEntries;
  size_t dirNext = 0;

  Colours colours;
  /// Colours the next drawing uses ("COLOR fg, bg" of the original).
  int currentFg = 7, currentBg = 1;
  ClockState clock;
  Overlay overlay;

  /// Time now as the program shows it (system time plus the local
  /// correction).
  double now() { return platform.clock.now() + clock.correction; }
  void setColours(int fg, int bg) {
    currentFg = fg;
    currentBg = bg;
  }
  uint8_t currentAttr() const { return colourAttribute(currentFg, currentBg); }
  uint8_t boxAttr() const {
    return colourAttribute(colours.boxFg, colours.boxBg);
  }
  uint8_t textAttr() const {
    return colourAttribute(colours.textFg, colours.textBg);
  }
  /// Shows the screen on the terminal.
  void present() { platform.console.present(screen); }
};

}  // namespace tb

#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "files/companion_files.h"
#include "files/files_state.h"
#include "files/list_editor.h"
#include "files/tally_tables.h"
#include "radio/radio_state.h"
#include "scan/hit_logging.h"
#include "shell/config_record.h"
#include "shell/error_handler.h"
#include "shell/prompts.h"
#include "shell/shell.h"

namespace tb {

struct SpectrumDisplay;
struct SpecialFunctionsState;
struct ActivityState;
class Printer;

/// The dwell times the Slow/Fast keys step through, in seconds.
inline constexpr std::array<double, 21> dwellTable{
    0, 0.001, 0.025, 0.05, 0.075, 0.1, 0.25, 0.5, 0.75, 1, 1.5,
    2, 4,     6,     8,    10,    15,  20,   30,  40,   50};

/// Highest channel number the range scan counts to (the per-record tables).
constexpr int kChannelLimit = kRecordCapacity;
/// Range scans on most kinds are held to this many increments, the size of
/// the spectrum tally.
constexpr int kMaxRangeSteps = 15 * kRecordCapacity;
/// visitCount starts again at 0 after this.
constexpr int kVisitWrap = 32760;

/// One channel's tuning: what a priority sample saves and restores.
struct ScanChannel {
  double stepBase = 0;
  long rangeStep = 0;
  double frequency = 0;
  std::string text;
  int mode = 16;
  int attenuator = 0;
  int bandwidth = 0;
  int agc = 0;
  int record = 0;
};

/// How a scan loop ended.
enum class ScanExit {
  kMenu,           ///< Esc, or nothing left to visit
  kRestartSetUp,   ///< Enter while scanning a range: ask for the range again
  kRestartRecord,  ///< the record scan starts over (a new search)
};

/// Everything the scan engine keeps; all scan screens read it.
struct ScanState {
  /// scanLow, scanHigh, scanIncrement and their typed texts: the values the
  /// standard prompts fill.
  PromptData range;
  double currentFrequency = 0;
  std::string currentFrequencyText;
  int currentMode = 16;
  /// currentFrequency is always stepBase + rangeStep x scanIncrement, so
  /// thousands of passes add up no rounding error.
  double stepBase = 0;
  long rangeStep = 0;

  /// 1 record scan, 2 range scan.
  int scanKind = 2;
  int stepIndex = 0;
  int channelIndex = 0;
  long passCount = 0;
  int visitCount = 0;
  bool paused = false;
  int recordDirection = 0;
  int skippedRun = 0;
  double resumeDelaySeconds = 2;
  int resumeDelayIndex = 0;
  bool priorityEnabled = false;
  int priorityIntervalSeconds = 0;
  /// Monotonic time the last priority sample ended.
  double lastPrioritySample = 0;
  bool bankScan = false;
  /// 1..15 while banks are scanned; 0 before the first, so that the first
  /// bank looked at is bank 1.
  int currentBank = 0;
  int sigThreshold = 6;
  int quietReadsRequired = 20;

  // Per-watch flags.
  int activeReads = 0;
  int quietReads = 0;
  bool activeNow = false;
  bool wasActive = false;
  bool hitPending = false;
  bool hitLogged = false;
  bool keyInterrupt = false;
  bool rewatchRequested = false;
  bool forcedAdvance = false;
  /// Monotonic times.
  double activityStart = 0;
  /// The first active reading of the current run of them (the start of a
  /// hit the run confirms).
  double activeRunStart = 0;
  double lastActiveTime = 0;
  int signalLevel = 0;
  /// Readings the last watch took (0: it returned at once).
  int readingsTaken = 0;
  /// The tone (CTCSS tone or DCS code, as the interface reports it) heard
  /// in the last watch that heard one: what the log's tone note uses, kept
  /// after the quiet readings that end the watch have cleared the radio's.
  std::string watchTone;

  // Priority sampling.
  bool prioritySampling = false;
  bool priorityDisplaced = false;
  ScanChannel displaced;

  /// Record scan: the record being visited and the resume point.
  int currentRecord = 1;
  int resumeRecord = 0;
  /// Record search (the search screen sets it); selected is then ignored.
  bool searchActive = false;
  /// The search also asks for a time text that the record's stamp must hold
  /// (the time-stamp option was on when the search was set).
  bool stampSearch = false;
  std::string searchTimeText;
  /// Switching the search on starts again at the record visited last rather
  /// than at the next one.
  bool revisitRecord = false;
  /// The tuned frequency was bypassed in this visit.
  bool bypassed = false;
  /// The paused watch took the radio back for the key being handled.
  bool remoteRetaken = false;
  /// Duplex listening ("+", "-", "O" while paused): the band's offset in
  /// MHz added to the channel, 0 when off. The range's bounds move with it.
  double duplexShift = 0;
  /// Down was the last scan key: the next bank starts at its top.
  bool downLastKey = false;
  /// Forced advance asks the next joystick reading to settle first.
  int settleReadings = 0;
  /// The preset chosen at set-up (0 none): the status text shows its name.
  int chosenPreset = 0;
  /// Key a dwell remembered for the loop (-1 none).
  int dwellKey = -1;
  /// Monotonic start of the dwell (restarted by a key exit).
  double dwellStart = 0;
  /// Leave the loop: Esc, or a set-up restart.
  bool leaveRequested = false;
  ScanExit exitRequest = ScanExit::kMenu;
  /// A scan is running (the single-frequency screen is not).
  bool running = false;
  /// The single-frequency screen is open: no range or record to show, and
  /// its legend is the paused one.
  bool singleFrequency = false;

  /// The scan's view of the hand-over: 1 while it holds the radio, 0 once
  /// released. The radio's own state and latch are RadioState::listen's.
  int remoteState = 1;

  /// The configuration's scan values have been taken in.
  bool settingsLoaded = false;

  /// Hits that reached the logging step and the tally, since start-up.
  long hitsLogged = 0;
  long hitsCounted = 0;
};

/// What the scan screen keeps between draws.
struct ScanScreenState {
  /// Eight foreground/background pairs: case, feet, dial, clock, timing,
  /// small box, readout, grille.
  std::array<int, 16> colours{};
  bool customScanColours = false;
  /// 0 full screen, else the compact window shown (layoutStep 1 or 2).
  int compactLayout = 0;
  int layoutStep = 0;
  bool rateDisplay = false;
  bool debugLine = false;
  int timingAdjust = 25;
  /// The signal bar has been drawn since it was last cleared.
  bool barDrawn = false;
  /// Panels that arrive with later screens; while set they cover parts of
  /// the panel.
  bool keypadShown = false;
  bool spectrumShown = false;
  bool listViewOpen = false;
  bool commentLine = false;
  bool toneLine = false;
  bool timingLineShowing = false;
  /// The delay value is drawn once after each redraw.
  bool delayPending = true;
  /// Channel rate: when and at what visit count it was last computed.
  double rateSince = 0;
  int rateVisits = 0;
  int rate = 0;
  /// Large letters of compact layout 2.
  double largeTimer = 0;
  bool largeShown = false;
  std::string largeText = "TUNEBOX";
  /// Message on row 22 and when it expires (monotonic).
  double messageUntil = 0;
  /// Monotonic time the terminal was last brought up to date.
  double presentedAt = 0;
  /// The logging mode's legend label.
  std::string logLabel = "<L>=Log OFF";
};

/// Colour pair numbers of ScanScreenState::colours.
namespace pair {
constexpr int kCase = 0;
constexpr int kFeet = 1;
constexpr int kDial = 2;
constexpr int kClock = 3;
constexpr int kTiming = 4;
constexpr int kSmallBox = 5;
constexpr int kReadout = 6;
constexpr int kGrille = 7;
}  // namespace pair

/// The readings one listen step produced.
struct ListenResult {
  /// '%' nothing heard, 'A'..'P' activity, anything else undecided.
  char letter = '%';
  /// The reading needs no confirmation (the activity counter jumps).
  bool confirmed = false;
  /// A key is waiting: the reading was abandoned.
  bool keyWaiting = false;
  /// The level was made up (cable detection): the radio reports none.
  bool levelMadeUp = false;
  /// Tone decoded in this reading: CTCSS "88.5" or DCS "023" (toneIsDcs),
  /// and DTMF keys; empty where the radio decodes none.
  std::string tone;
  bool toneIsDcs = false;
  std::string dtmf;
};

/// The subsystems a scan works with, gathered for one run.
struct ScanEnv {
  Shell& sh;
  ErrorState& errors;
  RadioState& radio;
  ConfigRecord& config;
  FilesState& files;
  SpectrumTally& spectrum;
  PresetTable& presets;
  BankTable& banks;
  BypassList& bypass;
  ScanState& scan;
  ScanScreenState& screen;
  /// The logging mode and its row-22 messages.
  HitLogState& log;
  /// Replaces the radio's reading (tests use a scripted radio).
  std::function<ListenResult()> listenSource;
  /// The "C" key's terminal, given the current record's comment as its
  /// start text; true when the user left it for the main menu. Filled by
  /// the program layer, which owns the terminal; unset, the key does
  /// nothing.
  std::function<bool(std::string_view comment)> openTerminal;
  /// The "S" key of a record scan: switches the record search off, or asks
  /// for it and switches it on (true). Filled by the program layer, which
  /// owns the prompts' settings; unset, the key does nothing.
  std::function<bool()> toggleRecordSearch{};
  /// The "B" key switching bank scanning on: the bank window of the scan
  /// menus (it loads the first selected bank). Filled by the program layer;
  /// unset, "B" only switches bank scanning off.
  std::function<void()> editBanks{};
  /// F9, F10 and "E": the list editor on the working file over the scan,
  /// opened as `options` say; `tune` tunes the radio as the highlight moves
  /// in scroll mode. Returns the record the highlight was left on. Filled by
  /// the program layer, which owns the utilities' settings; unset, the keys
  /// do nothing.
  std::function<int(const EditorOptions& options,
                    std::function<void(const TuningFields&)> tune)>
      openListEditor{};
  /// The spectrum display, the special-function numbers the bypass checks
  /// keep and the printer. The program sets all of them; without a display
  /// there is no chart, without the settings nothing is bypassed.
  SpectrumDisplay* spectrumDisplay = nullptr;
  SpecialFunctionsState* special = nullptr;
  Printer* printer = nullptr;
  /// The activity log and alert hook; unset, nothing is written.
  ActivityState* activity = nullptr;
};

}  // namespace tb

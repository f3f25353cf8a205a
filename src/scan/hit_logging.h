#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "files/companion_files.h"
#include "files/files_state.h"
#include "files/tally_tables.h"
#include "shell/prompts.h"
#include "shell/shell.h"

namespace tb {

/// Logging modes, as the mode window numbers them.
namespace logmode {
constexpr int kOff = 0;
constexpr int kAuto = 1;
constexpr int kManual = 2;
constexpr int kAutoDupeFrequency = 3;
constexpr int kManualDupeDescription = 4;
constexpr int kManualDupeFrequency = 5;
constexpr int kRandomFile = 6;
}  // namespace logmode

/// What hit logging keeps for the program run.
struct HitLogState {
  int logMode = logmode::kOff;
  /// Stem of the RANDOM store the random-file mode appends to.
  std::string randomLogName;
  /// When the last logging message went up on row 22, and whether it is a
  /// duplicate message that the display must take down again.
  double messageShownAt = 0;
  bool messageNeedsClearing = false;
};

/// The legend's short label of a mode ("<L>=Log  ON").
std::string_view logLabel(int logMode);
/// The mode window's long label.
std::string_view logModeTitle(int logMode);

/// The settings hit logging reads and writes in the special-function list.
bool stampOptionOn(const BypassList& settings);
void setStampOption(BypassList& settings, bool on);
bool birdieLockoutOn(const BypassList& settings);

/// The 12-character time stamp of a logged hit: "HH:MM" as the clock shows
/// it, "AM"/"PM" (or, while the clock shows UTC, the first two letters of
/// the zone label), then the month and day "MM-DD" of the date.
std::string stampText(Shell& sh);

/// Adds a decoded tone or DCS code to a comment kept as twelve 6-character
/// slots: into the first free slot, unless it is already there.
std::string addToneNote(std::string_view comment, std::string_view note);

/// The channel a hit is logged from.
struct HitChannel {
  std::string frequencyText;
  int mode = 0;
  int attenuator = 0;
  int bandwidth = 0;
  int agc = 0;
  std::string incrementText;
  int signalLevel = 0;
  /// Birdie-flag index of the channel.
  int channelIndex = 0;
  /// The tone decoded during the watch (scanner-interface radio).
  std::string toneText;
};

/// Everything a log touches.
struct LogContext {
  Shell& sh;
  FilesState& files;
  BypassList& settings;
  const SpectrumTally& spectrum;
  PromptData& prompts;
  HitLogState& log;
  int radioKind = 0;
  /// A range scan (a withdrawn log takes its new record back) rather than
  /// a record scan (what was written stays).
  bool rangeScan = true;
  /// Counts a hit on a record; called for a duplicate refreshed by a log
  /// made by hand.
  std::function<void(int record)> countHit;
};

/// Logs the channel as the logging mode says. Returns the record the hit
/// belongs to (the refreshed duplicate, the new or confirmed record, or the
/// work slot of the RANDOM log), or nullopt when nothing was logged.
/// `byHand` is the scan screen's "M": the caller counts nothing then.
std::optional<int> logHit(LogContext& c, const HitChannel& channel,
                          bool byHand = false);

/// The mode window ("L"): a digit picks the mode; the random-file mode then
/// asks for the store to log to and opens it (a new name starts a new
/// store). Returns whether the mode changed.
bool chooseLogMode(LogContext& c);

/// Takes a duplicate message off row 22 once it has been up for 2 seconds;
/// called by every refresh of the frequency display.
void clearLogMessageIfDue(Shell& sh, HitLogState& log);

}  // namespace tb

#pragma once

// The activity log: every hit heard during a scan or on the single-frequency
// screen, one line each in ACTIVITY.CSV, whatever the logging mode; and the
// alert hook run at the start of each hit. The engine reports what it hears
// through the calls below; this file decides when a hit starts and ends.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/append_log.h"
#include "scan/activity_line.h"

namespace tb {

struct ScanEnv;

/// The file name of the log in the data folder.
inline constexpr std::string_view kActivityFileName = "ACTIVITY.CSV";
/// How long the alert hook may run before it is killed.
inline constexpr double kHookLimitSeconds = 10.0;

/// The hit being heard.
struct ActivityHit {
  bool open = false;
  /// Monotonic and program times of the first active reading, and of the
  /// last one.
  double startMono = 0;
  double startEpoch = 0;
  double lastMono = 0;
  double lastEpoch = 0;
  /// A key left the watch at this time; the hit ends here unless the same
  /// channel is heard again before it is left.
  bool interrupted = false;
  double interruptedMono = 0;
  double interruptedEpoch = 0;
  /// The channel: its text is what tells a new channel from this one.
  std::string frequencyText;
  double frequency = 0;
  int mode = 0;
  std::string description;
  std::string fileStem;
  /// Levels of the confirmed readings (none when the radio reports none).
  int peak = -1;
  long levelSum = 0;
  long levelCount = 0;
  std::string tone;
  std::string dtmf;
  /// The record the logging mode put the hit in (list-editor number), -1.
  int record = -1;
};

/// The log's settings and its file, owned by the program context.
struct ActivityState {
  /// Lines are written (on by default; --activity-log=off, or the key of
  /// the special-functions screen for the run).
  bool enabled = true;
  /// --activity-log=FILE: the log's path; empty means ACTIVITY.CSV in the
  /// data folder.
  std::filesystem::path optionPath;
  AppendLog file;
  /// A failure is shown once; the next hit tries again.
  bool failureShown = false;
  std::string lastError;
  long linesWritten = 0;
  ActivityHit hit;
  /// Monotonic end of the last hit written.
  double lastEndMono = 0;
  /// --on-hit=PROGRAM: run at the start of each hit; empty for none.
  std::string hookProgram;
  double hookLimitSeconds = kHookLimitSeconds;
  long hooksStarted = 0;
  /// Hits whose hook was not run because the last one was still running.
  long hooksSkipped = 0;
};

/// Where the log goes: the option's path (relative to the working folder)
/// or ACTIVITY.CSV in the data folder.
std::filesystem::path activityLogPath(const ActivityState& a,
                                      const std::filesystem::path& workDir,
                                      const std::string& dataPath);

/// What one reading adds to the hit.
struct ActivityReading {
  int level = 0;
  /// The level was made up (cable detection): the radio reports none.
  bool levelMadeUp = false;
  /// CTCSS tone ("88.5") or DCS code ("D023") decoded in this reading.
  std::string tone;
  /// DTMF keys decoded in this reading.
  std::string dtmf;
};

/// A confirmed reading of the tuned channel: starts a hit (the engine's
/// activityStart is its start) or adds to the one heard.
void activityReading(ScanEnv& env, const ActivityReading& reading);
/// The logging mode put the hit in `record` (a record of the file, or the
/// RANDOM store's scratch slot).
void activityLogged(ScanEnv& env, int record);
/// The watch ended with the channel quiet: the hit ends at its last active
/// reading.
void activityQuiet(ScanEnv& env);
/// A key left the watch: the hit stops being heard now.
void activityInterrupted(ScanEnv& env);
/// The channel is left (a tune, the end of the scan or screen): the hit
/// ends now, or where a key interrupted it.
void activityLeave(ScanEnv& env);

}  // namespace tb

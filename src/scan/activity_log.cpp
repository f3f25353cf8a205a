/*
 * Follows a hit on a channel from its first active reading to its end and appends it to the log as
 * one line. activityReading opens the hit and gathers levels and tones, activityLogged adds the
 * record number, and activityQuiet or activityLeave closes it through writeHit. The hit lives in
 * env.activity, and while it is open a pending line is kept ready for a signal to write. Durations
 * come from the monotonic clock, the times shown in the line from the program's own time.
 */
#include "scan/activity_log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "files/file_loading.h"
#include "files/frequency_file.h"
#include "platform/dos_path.h"
#include "radio/catalogue.h"
#include "scan/scan_screen.h"
#include "scan/scan_state.h"
#include "shell/format.h"

namespace tb {

namespace {

/// DTMF keys kept per hit: a long burst is cut rather than growing a line.
constexpr size_t kDtmfKept = 32;
/// How long a write failure stays on row 22.
constexpr double kFailureSeconds = 6.0;

/// Hits are followed while they are written or announced: the hook runs
/// with the log switched off too.
bool active(const ScanEnv& env) {
  return env.activity != nullptr &&
         (env.activity->enabled || !env.activity->hookProgram.empty());
}

std::string radioName(const ScanEnv& env) {
  return trimRight(std::string(env.radio.catalogue.name(env.radio.radioKind)));
}

/// The description of the record the hit belongs to: the record logged
/// to, else in a record scan the record visited.
std::string descriptionFor(const ScanEnv& env, const ActivityHit& h) {
  const FrequencyFile& f = env.files.file;
  // Hits count records from 0 and the file from 1. An unlogged hit has -1, which gives 0 here and
  // falls through to the description stored when the hit began.
  int n = h.record >= 0 ? h.record + 1 : 0;
  if (n >= 1 && n <= f.recordCount) {
    return trimRight(f.record(n).description);
  }
  return h.description;
}

std::string toneOf(const ActivityHit& h) {
  if (h.tone.empty() || h.dtmf.empty()) {
    return h.tone + h.dtmf;
  }
  return h.tone + " " + h.dtmf;
}

ActivityRecord recordOf(ScanEnv& env, const ActivityHit& h) {
  ActivityRecord r;
  r.start = shownTime(env.sh.clock, h.startEpoch);
  r.frequency = h.frequency;
  r.mode = trimRight(std::string(recordModeName(h.mode)));
  // While the peak is negative the record keeps its -1 defaults, and both level fields of the line
  // stay empty.
  if (h.peak >= 0) {
    r.peakLevel = h.peak;
    r.meanLevel = h.levelCount > 0 ? static_cast<double>(h.levelSum) /
                                         static_cast<double>(h.levelCount)
                                   : h.peak;
  }
  r.tone = toneOf(h);
  r.fileStem = h.fileStem;
  r.record = h.record;
  r.description = descriptionFor(env, h);
  r.radio = radioName(env);
  return r;
}

/// Opens the log where it belongs now (the data folder may have changed).
bool ensureOpen(ScanEnv& env, std::string& error) {
  ActivityState& a = *env.activity;
  std::filesystem::path path =
      activityLogPath(a, env.sh.platform.workDir, env.files.file.dataPath);
  // Compares the path as well, so a changed data folder moves the log at the next hit or write.
  if (a.file.isOpen() && a.file.path() == path) {
    return true;
  }
  return a.file.open(path, error);
}

/// The line a signal writes if the program ends while the hit is heard.
void armPendingLine(ScanEnv& env) {
  ActivityState& a = *env.activity;
  // Not armed while the file still counts as empty, since the line would then stand where the
  // header belongs.
  if (!a.enabled || !a.file.isOpen() || a.file.wasEmpty()) {
    return;
  }
  LinePieces p = activityLinePieces(recordOf(env, a.hit));
  double program = env.sh.now();
  long long shown = shownTime(env.sh.clock, program).seconds;
  // The time zone work is done here, ahead of a signal, because localtime_r is not
  // async-signal-safe. With local time five hours behind UTC and no correction the offset is
  // -18000.
  double offset = static_cast<double>(shown) - std::floor(program) +
                  env.sh.clock.correction;
  pending_line::arm(a.file.fd(), p.head, p.middle, p.tail, a.hit.startMono,
                    offset);
}

void reportFailure(ScanEnv& env, const std::string& error) {
  ActivityState& a = *env.activity;
  // Closed so that the next hit tries to open the log again.
  a.file.close();
  a.lastError = error;
  // One message per run of failures: the flag is cleared again when a line has been written.
  if (a.failureShown) {
    return;
  }
  a.failureShown = true;
  std::string name =
      activityLogPath(a, env.sh.platform.workDir, env.files.file.dataPath)
          .filename()
          .string();
  std::string text = "Activity log not written: " + name + ": " + error;
  env.sh.screen.fillRegion(22, 4, 1, 75, ' ', env.sh.textAttr());
  env.sh.screen.printAt(22, 4, text.substr(0, 75), env.sh.boxAttr());
  env.screen.messageUntil = env.sh.platform.clock.monotonic() + kFailureSeconds;
}

void writeHit(ScanEnv& env, double endMono, double endEpoch) {
  ActivityState& a = *env.activity;
  ActivityHit& h = a.hit;
  // Has to come before the append; a signal arriving in between could otherwise write the same hit
  // a second time.
  pending_line::disarm();
  if (!h.open) {
    return;
  }
  h.open = false;
  // Kept even with the log switched off, because startHit uses it as the earliest start of the
  // next hit.
  a.lastEndMono = endMono;
  if (!a.enabled) {
    return;
  }
  ActivityRecord r = recordOf(env, h);
  r.end = shownTime(env.sh.clock, endEpoch);
  r.durationSeconds = std::max(0.0, endMono - h.startMono);
  std::string line = activityLine(r);
  std::string error;
  // The order of the conditions matters: the header goes into an empty file first, and if opening
  // it or writing the header fails, the line is not attempted and the error is reported.
  if (ensureOpen(env, error) &&
      (!a.file.wasEmpty() || a.file.append(activityHeader(), error)) &&
      a.file.append(line, error)) {
    ++a.linesWritten;
    a.failureShown = false;
    return;
  }
  reportFailure(env, error);
}

void runHook(ScanEnv& env, const ActivityHit& h) {
  ActivityState& a = *env.activity;
  if (a.hookProgram.empty()) {
    return;
  }
  char freq[32];
  std::snprintf(freq, sizeof freq, "%.5f", h.frequency);
  ShownTime start = shownTime(env.sh.clock, h.startEpoch);
  std::vector<std::string> argv = {
      a.hookProgram,
      freq,
      trimRight(std::string(recordModeName(h.mode))),
      descriptionFor(env, h),
      toneOf(h),
      start.date + " " + start.time};
  // The hook runs in the background, so scanning goes on. A busy runner and a failed start both
  // count as skipped, with no message on the screen.
  switch (env.sh.platform.children.startBackground(argv, a.hookLimitSeconds)) {
    case ChildRunner::Background::kStarted:
      ++a.hooksStarted;
      break;
    case ChildRunner::Background::kBusy:
      ++a.hooksSkipped;
      break;
    case ChildRunner::Background::kFailed:
      ++a.hooksSkipped;
      break;
  }
}

void startHit(ScanEnv& env) {
  ActivityState& a = *env.activity;
  ActivityHit& h = a.hit;
  const ScanState& s = env.scan;
  h = ActivityHit{};
  h.open = true;
  double nowMono = env.sh.platform.clock.monotonic();
  // The first active reading of the run that was confirmed; a hit cut
  // short on this channel (a priority sample) is not counted twice.
  h.startMono = std::max(std::min(s.activeRunStart, nowMono), a.lastEndMono);
  // Carries the monotonic start over to the program's time. If the run began at 100, the last hit
  // ended at 101 and it is now 102, the hit starts at 101, one second before the present time.
  h.startEpoch = env.sh.now() - (nowMono - h.startMono);
  h.lastMono = nowMono;
  h.lastEpoch = env.sh.now();
  h.frequencyText = s.currentFrequencyText;
  h.frequency = s.currentFrequency;
  h.mode = s.currentMode;
  h.fileStem = env.files.file.fileStem;
  const FrequencyFile& f = env.files.file;
  // The description is copied when the hit begins, so the scan may move to another record without
  // changing it. The range check keeps a record number outside the file from being looked up.
  if (s.scanKind == 1 && !s.singleFrequency) {
    if (f.fileFormat == FileFormat::kRandom) {
      h.description = trimRight(f.scratchSlot().description);
    } else if (s.currentRecord >= 1 && s.currentRecord <= f.recordCount) {
      h.description = trimRight(f.record(s.currentRecord).description);
    }
  }
  // A new file gets its header now, so that a line written by a signal
  // lands under it.
  std::string error;
  // A failure is passed over here; writeHit tries to open the log again and does the reporting.
  if (a.enabled && ensureOpen(env, error) && a.file.wasEmpty()) {
    a.file.append(activityHeader(), error);
  }
}

}  // namespace

std::filesystem::path activityLogPath(const ActivityState& a,
                                      const std::filesystem::path& workDir,
                                      const std::string& dataPath) {
  if (!a.optionPath.empty()) {
    return a.optionPath.is_absolute() ? a.optionPath : workDir / a.optionPath;
  }
  return resolveDosPath(workDir, dataPath + std::string(kActivityFileName));
}

void activityReading(ScanEnv& env, const ActivityReading& reading) {
  if (!active(env)) {
    return;
  }
  ActivityState& a = *env.activity;
  ActivityHit& h = a.hit;
  const ScanState& s = env.scan;
  // A reading on another frequency ends the old hit first, so two channels do not share a line.
  if (h.open && h.frequencyText != s.currentFrequencyText) {
    activityLeave(env);
  }
  bool fresh = !h.open;
  if (fresh) {
    startHit(env);
  }
  // A new reading on the same channel cancels an interruption, and the hit goes on.
  h.interrupted = false;
  h.lastMono = env.sh.platform.clock.monotonic();
  h.lastEpoch = env.sh.now();
  // Made-up levels lengthen the hit but stay out of its figures. Levels 4, 9 and 5 give a peak of
  // 9 and a mean of 18 / 3 = 6.0.
  if (!reading.levelMadeUp) {
    int level = std::clamp(reading.level, 0, 16);
    h.peak = std::max(h.peak, level);
    h.levelSum += level;
    ++h.levelCount;
  }
  // The latest tone replaces the one before, while DTMF keys are added up to the limit: with 30
  // kept and 5 new, the first 2 are taken.
  if (!reading.tone.empty()) {
    h.tone = reading.tone;
  }
  if (!reading.dtmf.empty() && h.dtmf.size() < kDtmfKept) {
    h.dtmf += reading.dtmf.substr(0, kDtmfKept - h.dtmf.size());
  }
  // Once per hit, and after the reading has been stored, so that the hook is given its tone.
  if (fresh) {
    runHook(env, h);
  }
  // Armed again after each reading, because the peak, the mean and the tone may have changed.
  armPendingLine(env);
}

void activityLogged(ScanEnv& env, int record) {
  if (!active(env) || !env.activity->hit.open) {
    return;
  }
  if (record == FrequencyFile::scratchIndex) {
    // The RANDOM store: the record just appended.
    env.activity->hit.record = env.files.store.recordCount;
  } else if (record >= 1) {
    env.activity->hit.record = record - 1;
  }
  armPendingLine(env);
}

void activityQuiet(ScanEnv& env) {
  if (env.activity == nullptr || !env.activity->hit.open) {
    return;
  }
  const ActivityHit& h = env.activity->hit;
  writeHit(env, h.lastMono, h.lastEpoch);
}

void activityInterrupted(ScanEnv& env) {
  if (env.activity == nullptr || !env.activity->hit.open) {
    return;
  }
  ActivityHit& h = env.activity->hit;
  // The first interruption fixes the end; repeated calls do not move it. The hit stays open until
  // a reading resumes it or activityLeave or activityQuiet writes it.
  if (!h.interrupted) {
    h.interrupted = true;
    h.interruptedMono = env.sh.platform.clock.monotonic();
    h.interruptedEpoch = env.sh.now();
  }
  // Its end is known now: a signal while the key is being handled (a
  // prompt, a window) writes the hit as it stands.
  ActivityState& a = *env.activity;
  if (a.enabled && a.file.isOpen() && !a.file.wasEmpty()) {
    ActivityRecord r = recordOf(env, h);
    r.end = shownTime(env.sh.clock, h.interruptedEpoch);
    r.durationSeconds = std::max(0.0, h.interruptedMono - h.startMono);
    pending_line::armWhole(a.file.fd(), activityLine(r));
  }
}

void activityLeave(ScanEnv& env) {
  if (env.activity == nullptr || !env.activity->hit.open) {
    return;
  }
  const ActivityHit& h = env.activity->hit;
  // An interrupted hit ends when it was interrupted, so time spent in a prompt is not counted;
  // otherwise it ends now.
  if (h.interrupted) {
    writeHit(env, h.interruptedMono, h.interruptedEpoch);
  } else {
    writeHit(env, env.sh.platform.clock.monotonic(), env.sh.now());
  }
}

}  // namespace tb

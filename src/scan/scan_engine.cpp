#include "scan/scan_engine.h"

#include <algorithm>
#include <cmath>

#include "files/random_store.h"
#include "platform/program_error.h"
#include "radio/detection.h"
#include "radio/families/kenwood/kenwood.h"
#include "radio/families/optoscan/opto_tones.h"
#include "radio/radio_link.h"
#include "radio/signal_letter.h"
#include "radio/tuning.h"
#include "scan/activity_log.h"
#include "scan/record_search.h"
#include "scan/scan_banks.h"
#include "scan/scan_keys.h"
#include "scan/scan_screen.h"
#include "scan/scan_spectrum.h"
#include "scan/special_functions.h"
#include "shell/clock_display.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/messages.h"

namespace tb {

namespace {

/// A watch that comes back sooner than this did not wait on anything (no
/// reading, or a source that answers at once): the caller then waits in
/// the key poll instead of going round again, so nothing spins.
constexpr double kShortestWatch = 0.02;
/// How long such a caller waits for a key before it looks again.
constexpr double kIdleSlice = 0.25;
/// A paused channel that is not listened to only needs the clock and the
/// priority interval looked after: once a second.
constexpr double kPausedSlice = 1.0;
/// I/O errors in a row that a reading repeats silently before the radio
/// counts as gone.
constexpr int kSilentIoRepeats = 3;
/// A radio without a link (the simulated one) answers at once, so nothing
/// paces the scan: each channel it tunes waits this long in the key poll.
constexpr double kUnlinkedChannelSeconds = 0.05;
/// How long a logging message stays on row 22.
constexpr double kLogMessageSeconds = 2.0;
/// A watch that holds a busy channel reads it at most this often: a
/// reading that asks no radio (a squelch line, the joystick button) comes
/// back at once, and the hold would otherwise spin for as long as the
/// carrier lasts.
constexpr double kHoldReadingSeconds = 0.04;

double monoNow(ScanEnv& env) { return env.sh.platform.clock.monotonic(); }

/// The terminal is brought up to date at most this often while the scan
/// runs flat out; every wait shows the screen anyway.
constexpr double kPresentInterval = 0.05;

void presentNow(ScanEnv& env) {
  double now = monoNow(env);
  if (now - env.screen.presentedAt >= kPresentInterval) {
    env.screen.presentedAt = now;
    env.sh.present();
  }
}

bool isRandom(const ScanEnv& env) {
  return env.files.file.fileFormat == FileFormat::kRandom;
}

/// Puts a key back so that the next key read gets it again.
void pushBackKey(Shell& sh, int code) {
  RawKey k;
  if (code >= 100 && code != '|' && code < 256 &&
      !(code >= 'a' && code <= 'z')) {
    k.scanCode = code - 100;
  } else {
    k.ch = code;
  }
  sh.pendingKey = k;
  sh.pendingKeyValid = true;
}

/// Reads a waiting key (upper-cased), or -1. The key is also the shared
/// last-key text, which a confirmation then needs one reading more for.
int readScanKey(ScanEnv& env) {
  int code = readKeyNow(env.sh);
  if (code < 0) {
    env.sh.lastKey.clear();
    return -1;
  }
  code = upperKey(code);
  env.sh.lastKey = std::string(1, static_cast<char>(code));
  return code;
}

/// Waits in the key poll for up to `seconds` (the key stays waiting).
void idleWait(ScanEnv& env, double seconds, double slice = kIdleSlice) {
  if (seconds <= 0) {
    return;
  }
  timedWait(env.sh, std::min(seconds, slice));
}

/// A record's own attenuator, AGC and bandwidth go to the radio with its
/// tune.
void takeRecordExtras(ScanEnv& env, const FrequencyRecord& r) {
  TuningExtras& x = env.radio.families.extras;
  x.attenuator = r.attenuator;
  x.bandwidth = r.bandwidth;
  x.agc = r.agc;
}

/// Loads the priority record as the current channel and tunes it.
void tunePriorityChannel(ScanEnv& env) {
  ScanState& s = env.scan;
  FrequencyFile& f = env.files.file;
  int n = std::clamp(f.priorityRecord, 1, kRecordCapacity);
  const FrequencyRecord& r = f.record(n);
  s.displaced = currentChannel(env);
  s.currentFrequencyText = r.frequency;
  s.currentFrequency = basicVal(r.frequency);
  s.currentMode = r.mode;
  takeRecordExtras(env, r);
  s.priorityDisplaced = true;
  s.prioritySampling = true;
  env.radio.tuning.returnAfterTune = true;
  tuneCurrent(env, true);
  env.radio.tuning.returnAfterTune = false;
  showPriorityLabel(env, n);
}

/// One reading under the watch's error rules: an I/O error repeats the
/// reading (a few times), a radio that is gone gets the device message
/// (Enter retries, Esc leaves for the menu), anything else skips it.
ListenResult guardedReading(ScanEnv& env) {
  int ioRepeats = 0;
  for (;;) {
    try {
      return listenStep(env);
    } catch (const ProgramError& e) {
      int code = e.code();
      if (code == errc::kDeviceIo && ++ioRepeats <= kSilentIoRepeats) {
        continue;
      }
      if (code == errc::kDeviceIo || code == errc::kDeviceUnavailable ||
          code == errc::kDeviceTimeout || code == errc::kDeviceFault) {
        // A radio that keeps failing would otherwise be asked again and
        // again without a word: the user decides.
        int shown = code == errc::kDeviceIo ? errc::kDeviceUnavailable : code;
        if (handleError(env.sh, env.errors, shown, e.location(), e.what()) ==
            ErrorOutcome::kRetry) {
          ioRepeats = 0;
          continue;
        }
      }
      ListenResult skipped;
      skipped.letter = '!';
      return skipped;
    }
  }
}

void addToBypass(BypassList& list, const std::string& text) {
  for (int i = 1; i <= kBypassFrequencies; ++i) {
    if (!list.entries[i].empty() && sameFrequency(list.entries[i], text)) {
      return;
    }
  }
  for (int i = 1; i <= kBypassFrequencies; ++i) {
    if (trimRight(list.entries[i]).empty()) {
      list.entries[i] = formatFrequency(text);
      recountBypass(list);
      return;
    }
  }
}

void markBirdie(ScanEnv& env, const WatchSettings& w) {
  if (isRandom(env)) {
    return;
  }
  ScanState& s = env.scan;
  if (int ch = birdieChannel(s); ch >= 0) {
    env.spectrum.birdieFlags[static_cast<size_t>(ch)] = 1;
  }
  if (!w.birdieLockout) {
    return;
  }
  if (s.scanKind == 1 && s.currentRecord >= 1 &&
      s.currentRecord <= kRecordCapacity) {
    env.files.file.record(s.currentRecord).selected = 0;
  }
  addToBypass(env.bypass, s.currentFrequencyText);
}

/// Echoes and answers nobody asked to read (a scan that only tunes) are
/// dropped before the next command, as a full receive buffer would drop
/// them; left waiting they would stall a bus that echoes every frame.
void discardWaiting(ScanEnv& env) {
  RadioLink& link = env.radio.link;
  if (!link.serial || !link.serial->isOpen() ||
      link.serial->direction() == PortDirection::kOutputOnly) {
    return;
  }
  try {
    for (int chunk = 0; chunk < 16 && link.serial->waiting() > 0; ++chunk) {
      link.serial->readAll();
    }
  } catch (const ProgramError&) {
    // A port that fails here fails again on the write, which reports it.
  }
}

LogContext logContextFor(ScanEnv& env) {
  ScanState& s = env.scan;
  return LogContext{env.sh,
                    env.files,
                    env.bypass,
                    env.spectrum,
                    s.range,
                    env.log,
                    env.radio.radioKind,
                    s.scanKind == 2,
                    [&env](int record) { countHit(env, record); }};
}

/// The log's row-22 messages come down with the display refresh like the
/// scan's own: a duplicate message 2 seconds after it went up; a logging
/// line only restarts the time of a message still waiting to come down.
void followLogMessage(ScanEnv& env, double shownBefore) {
  HitLogState& log = env.log;
  const double until = env.sh.platform.clock.monotonic() + kLogMessageSeconds;
  if (log.messageNeedsClearing) {
    env.screen.messageUntil = until;
    log.messageNeedsClearing = false;
  } else if (env.screen.messageUntil > 0 && log.messageShownAt != shownBefore) {
    env.screen.messageUntil = until;
  }
}

/// Channels one pass of the range visits (at least one).
long channelsInPass(const PromptData& r) {
  if (!(r.scanIncrement > 0)) {
    return 1;
  }
  double steps = clampNumber((r.scanHigh - r.scanLow) / r.scanIncrement, 0.0,
                             static_cast<double>(kMaxRangeSteps));
  return std::lround(steps) + 2;
}

void nextRecord(ScanEnv& env) {
  ScanState& s = env.scan;
  int count =
      isRandom(env) ? env.files.store.recordCount : env.files.file.recordCount;
  count = std::max(count, 1);
  if (s.recordDirection == 0) {
    s.currentRecord = s.currentRecord >= count ? 1 : s.currentRecord + 1;
  } else {
    s.currentRecord = s.currentRecord <= 1 ? count : s.currentRecord - 1;
  }
}

}  // namespace

/// The channel being visited; its attenuator, AGC and bandwidth are the
/// radio's tuning extras, the one copy every tune sends.
ScanChannel currentChannel(const ScanEnv& env) {
  const ScanState& s = env.scan;
  const TuningExtras& x = env.radio.families.extras;
  return ScanChannel{
      s.stepBase,     s.rangeStep,  s.currentFrequency, s.currentFrequencyText,
      s.currentMode,  x.attenuator, x.bandwidth,        x.agc,
      s.currentRecord};
}

void restoreChannel(ScanEnv& env, const ScanChannel& c) {
  ScanState& s = env.scan;
  s.stepBase = c.stepBase;
  s.rangeStep = c.rangeStep;
  s.currentFrequency = c.frequency;
  s.currentFrequencyText = c.text;
  s.currentMode = c.mode;
  TuningExtras& x = env.radio.families.extras;
  x.attenuator = c.attenuator;
  x.bandwidth = c.bandwidth;
  x.agc = c.agc;
}

ListenResult listenStep(ScanEnv& env) {
  if (env.listenSource) {
    return env.listenSource();
  }
  ListenState& l = env.radio.listen;
  l.scanDelay = env.scan.resumeDelaySeconds;
  l.sigThreshold = env.scan.sigThreshold;
  l.settleReadings = env.scan.settleReadings;
  std::string letter = ReadSignalLetter(env.sh, env.radio);
  env.scan.settleReadings = l.settleReadings;
  ListenResult r;
  // An empty letter is undecided: neither activity nor silence.
  r.letter = letter.empty() ? '!' : letter[0];
  r.confirmed = l.confirmed;
  r.keyWaiting = l.keyAbandoned;
  r.levelMadeUp = l.madeUpLevel != 0;
  if (env.radio.radioKind == kind::kOptoScan) {
    r.tone = env.radio.families.opto.lastToneText;
    r.toneIsDcs = l.opto.dcs && !l.opto.ctcss;
    r.dtmf = env.radio.families.opto.stepDtmf;
  }
  return r;
}

void scanSetRemote(ScanEnv& env, int fromState) {
  ScanState& s = env.scan;
  ListenState& l = env.radio.listen;
  if (fromState == 0 || fromState == 1) {
    s.remoteState = fromState;
    l.remoteState = fromState;
  }
  if (fromState == 0) {
    l.remoteLatch = 0;
  }
  // The scan's own notion follows every call (0 -> under PC control = 1,
  // 1 -> released = 0); the radio layer sends the kind's commands, if any.
  s.remoteState = s.remoteState == 0 ? 1 : 0;
  withRetry(env.sh, env.errors, "SetRemoteState",
            [&] { SetRemoteState(env.sh, env.radio); });
}

int logHit(ScanEnv& env, int level, bool byHand) {
  ScanState& s = env.scan;
  ++s.hitsLogged;
  // A log by hand is a hit of level 3 wherever it is counted, whatever was
  // heard last.
  s.signalLevel = level;
  LogContext c = logContextFor(env);
  HitChannel channel;
  channel.frequencyText = s.currentFrequencyText;
  channel.mode = s.currentMode;
  const TuningExtras& x = env.radio.families.extras;
  channel.attenuator = x.attenuator;
  channel.bandwidth = x.bandwidth;
  channel.agc = x.agc;
  channel.incrementText = s.range.scanIncrementText;
  channel.signalLevel = level;
  channel.channelIndex = s.channelIndex;
  // The tone of the hit, not the radio's last one: the quiet readings
  // that ended the watch have cleared that.
  channel.toneText =
      s.watchTone.empty() ? env.radio.families.opto.lastToneText : s.watchTone;
  const double shownBefore = env.log.messageShownAt;
  std::optional<int> record = logHit(c, channel, byHand);
  followLogMessage(env, shownBefore);
  if (record) {
    activityLogged(env, *record);
    return *record;
  }
  // Nothing logged: a record scan's hit still belongs to the record.
  return s.scanKind == 1 ? s.currentRecord : 0;
}

void chooseScanLogMode(ScanEnv& env) {
  LogContext c = logContextFor(env);
  chooseLogMode(c);
  env.screen.logLabel = std::string(logLabel(env.log.logMode));
  drawPauseLine(env);
}

void countHit(ScanEnv& env, int record) {
  ++env.scan.hitsCounted;
  spectrumHit(env, record);
}

WatchSettings watchSettings(const BypassList& bypass) {
  using namespace bypass_entry;
  WatchSettings w;
  w.birdieLockout = settingValue(bypass, kBirdieLockout) >= 1;
  int rate = static_cast<int>(settingValue(bypass, kPriorityRate));
  w.priorityIntervalSeconds = rate == 0 ? 10 : rate;
  w.continueAfterSeconds = settingValue(bypass, kContinueAfter);
  w.continueAfterText = trimRight(bypass.entries[kContinueAfter]);
  if (!(basicVal(w.continueAfterText) == w.continueAfterSeconds)) {
    // The message says how long the scan really held on.
    w.continueAfterText = numberText(w.continueAfterSeconds).substr(1);
  }
  w.squelchDelaySeconds = settingValue(bypass, kSquelchDelay);
  return w;
}

int quietReadsNeeded(const ScanEnv& env) {
  int k = env.radio.radioKind;
  int m = env.radio.detectionMethod;
  int q = std::max(1, env.scan.quietReadsRequired);
  if (k == kind::kOptoScan && m == 5) {
    return env.screen.spectrumShown ? 7 : 3;
  }
  bool group = (k >= 0 && k <= 2) || k == 5 || k == 7 || k == 8 || k == 9 ||
               (k >= 13 && k <= 23) || (k >= 26 && k <= 30);
  if (group) {
    return m != 0 ? q : 1;
  }
  if (k == kind::kIcR7100 || k == kind::kIcR9000) {
    return m == 0 ? 4 : q;
  }
  return 1;
}

void placeOnStep(ScanState& s) {
  s.currentFrequency =
      s.stepBase + static_cast<double>(s.rangeStep) * s.range.scanIncrement;
  s.currentFrequencyText = numberText(s.currentFrequency);
}

void setDuplexShift(ScanEnv& env, double shift) {
  ScanState& s = env.scan;
  const double change = shift - s.duplexShift;
  s.duplexShift = shift;
  if (s.scanKind == 1) {
    s.currentFrequency = basicVal(s.currentFrequencyText) + change;
    std::string text = numberText(s.currentFrequency);
    s.currentFrequencyText = text.substr(text[0] == ' ' ? 1 : 0);
  } else if (s.singleFrequency) {
    // One frequency tuned by hand: no range to move.
    s.currentFrequency += change;
  } else {
    s.stepBase += change;
    placeOnStep(s);
  }
  // The Kenwood listens on VFO B, split, while duplex listening is on.
  if (env.radio.radioKind == kind::kKenwood) {
    withRetry(env.sh, env.errors, "duplex", [&] {
      if (shift != 0) {
        SelectVfoB(env.sh, env.radio);
      } else {
        SelectVfoA(env.sh, env.radio);
      }
      SplitOn(env.sh, env.radio);
    });
  }
  tuneCurrent(env, s.scanKind == 1);
}

void tuneCurrent(ScanEnv& env, bool priorityVisit) {
  ScanState& s = env.scan;
  RadioState& radio = env.radio;
  s.hitLogged = false;
  s.keyInterrupt = false;
  radio.tuning.mode = s.currentMode < 16 ? 16 : s.currentMode;
  // The step goes with every tune (the AR-3000 takes it in its line).
  if (s.range.scanIncrement > 0) {
    radio.families.extras.increment = s.range.scanIncrement;
  }
  env.errors.deviceRetryCount = 0;
  discardWaiting(env);
  bool byText = priorityVisit || s.scanKind == 1;
  withRetry(env.sh, env.errors, "TuneRadio", [&] {
    if (byText) {
      TuneRadio(env.sh, radio, std::string_view(s.currentFrequencyText));
    } else {
      TuneRadio(env.sh, radio, s.currentFrequency);
    }
  });
  s.bypassed = radio.tuning.skipped;
  if (!kindHasLink(radio.radioKind) && !keyWaiting(env.sh)) {
    timedWait(env.sh, kUnlinkedChannelSeconds);
  }
}

void watchChannel(ScanEnv& env) {
  ScanState& s = env.scan;
  Shell& sh = env.sh;
  s.readingsTaken = 0;
  s.activityStart = monoNow(env);
  s.watchTone.clear();
  env.screen.largeShown = false;
  beginWatch(env.radio.listen);
  // The interface hears of a hit once per watch.
  env.radio.families.opto.hitCommandSent = false;
  if (env.radio.detectionMethod == 3) {
    return;
  }
  if (env.radio.radioKind == 8 && s.paused && !env.radio.tuning.autoRead) {
    return;
  }
  WatchSettings w = watchSettings(env.bypass);
  double squelchDelay = w.squelchDelaySeconds;
  s.activeNow = false;
  s.hitPending = false;
  s.forcedAdvance = false;
  s.activeReads = 0;
  s.quietReads = 0;
  s.rewatchRequested = false;
  s.wasActive = false;
  if (s.keyInterrupt || s.hitLogged) {
    return;
  }
  s.lastActiveTime = monoNow(env);
  const int quietNeeded = quietReadsNeeded(env);
  bool keyExit = false;
  for (;;) {
    if (keyWaiting(sh)) {
      keyExit = true;
      break;
    }
    s.activeNow = false;
    presentNow(env);
    const double readingStart = monoNow(env);
    // Holding on: the clock goes on, and the next reading waits out the
    // rest of its slice in the key poll.
    auto paceHold = [&] {
      showClock(sh, false);
      idleWait(env, kHoldReadingSeconds - (monoNow(env) - readingStart));
    };
    ListenResult r = guardedReading(env);
    ++s.readingsTaken;
    if (env.radio.radioKind == kind::kOptoScan && s.readingsTaken == 1) {
      squelchDelay = std::max(squelchDelay, 0.5);
    }
    if (r.keyWaiting) {
      keyExit = true;
      break;
    }
    char letter = r.letter;
    if (letter > 'P' && letter <= 'Z') {
      letter = 'P';
    }
    double now = monoNow(env);
    if (letter >= 'A' && letter <= 'P') {
      if (env.screen.layoutStep == 2) {
        largeLetterText(env);
      }
      s.activeNow = true;
      if (s.activeReads == 0) {
        s.activeRunStart = now;
      }
      s.activeReads =
          r.confirmed ? std::max(s.activeReads, 10) : s.activeReads + 1;
      if (!r.tone.empty()) {
        s.watchTone = r.tone;
      }
      s.lastActiveTime = now;
      int needed = sh.lastKey.empty() ? 3 : 4;
      if (s.activeReads <= needed) {
        if (!s.wasActive) {
          s.activityStart = now;
        }
        paceHold();
        continue;
      }
      // A confirmed reading.
      ShowTuning(sh, env.radio);
      showClock(sh, false);
      if (env.radio.tuning.autoRead) {
        withRetry(sh, env.errors, "ReadBackTuning",
                  [&] { ReadBackTuning(sh, env.radio); });
      }
      samplePriorityBusy(env, true);
      s.hitPending = true;
      s.wasActive = true;
      s.quietReads = 0;
      s.signalLevel = letter - 64;
      activityReading(
          env,
          ActivityReading{
              s.signalLevel, r.levelMadeUp,
              r.toneIsDcs && !r.tone.empty() ? "D" + r.tone : r.tone, r.dtmf});
      drawSignalBar(env, s.signalLevel);
      if (env.radio.radioKind == kind::kOptoScan) {
        withRetry(sh, env.errors, "OptoScan hit",
                  [&] { optoHit(sh, env.radio); });
      }
      spectrumReading(env, true);
      if (s.paused || w.continueAfterSeconds <= 0 ||
          now <= s.activityStart + w.continueAfterSeconds) {
        paceHold();
        continue;
      }
      // The carrier has held too long: a birdie or a data channel.
      letter = '%';
      s.forcedAdvance = true;
      s.settleReadings = 1;
      s.quietReads = s.quietReadsRequired;
      showScanMessage(
          env, "Advancing scan after " + w.continueAfterText + " seconds", 2);
      markBirdie(env, w);
    }
    if (letter == '%') {
      s.activeReads = 0;
      s.activityStart = now;
    }
    if (s.wasActive && !s.forcedAdvance &&
        now < s.lastActiveTime + squelchDelay) {
      showClock(sh, false);
      paceHold();
      continue;
    }
    ++s.quietReads;
    if (s.quietReads >= quietNeeded) {
      break;
    }
  }
  if (keyExit) {
    s.keyInterrupt = true;
    s.rewatchRequested = true;
    s.activeNow = false;
    s.quietReads = s.quietReadsRequired;
    s.dwellStart = monoNow(env);
    s.hitLogged = false;
    activityInterrupted(env);
  }
  if ((s.hitPending && !s.hitLogged && !s.keyInterrupt) || s.forcedAdvance) {
    if (env.radio.radioKind == kind::kOptoScan) {
      withRetry(sh, env.errors, "OptoScan resume",
                [&] { optoResume(sh, env.radio); });
    }
    int record = logHit(env, s.signalLevel);
    countHit(env, record);
    s.hitPending = false;
    s.hitLogged = true;
  }
  if (s.forcedAdvance) {
    activityLeave(env);
  } else if (!keyExit) {
    activityQuiet(env);
  }
  if (s.wasActive) {
    // The column leaves the black of an active signal.
    spectrumReading(env, false);
  }
  if (!s.hitLogged) {
    clearSignalBar(env);
  }
}

void dwell(ScanEnv& env) {
  ScanState& s = env.scan;
  s.dwellKey = -1;
  s.dwellStart = monoNow(env);
  if (s.bypassed) {
    return;
  }
  for (;;) {
    double watchStart = monoNow(env);
    watchChannel(env);
    if (s.dwellKey >= 0) {
      return;
    }
    showClock(env.sh, false);
    double left = s.resumeDelaySeconds - (monoNow(env) - s.dwellStart);
    if (monoNow(env) - watchStart < kShortestWatch) {
      idleWait(env, left);
    }
    int code = readKeyNow(env.sh);
    if (code >= 0) {
      code = upperKey(code);
      if (inScanKeySet(code)) {
        s.dwellKey = code;
      }
      return;
    }
    if (monoNow(env) - s.dwellStart >= s.resumeDelaySeconds) {
      return;
    }
  }
}

void samplePriorityLoop(ScanEnv& env) {
  ScanState& s = env.scan;
  if (s.priorityIntervalSeconds == 0) {
    s.priorityIntervalSeconds = 5;
  }
  if (env.files.file.priorityRecord == 0) {
    env.files.file.priorityRecord = 1;
  }
  showPriorityLabel(env);
  if (!s.priorityEnabled ||
      monoNow(env) <= s.lastPrioritySample + s.priorityIntervalSeconds) {
    return;
  }
  tunePriorityChannel(env);
  s.prioritySampling = false;
  s.lastPrioritySample = monoNow(env);
  if (s.scanKind == 1) {
    // The displaced record is visited next when scanning forward.
    s.currentRecord = s.displaced.record - 1;
    if (s.currentRecord < 1) {
      s.currentRecord = std::max(1, env.files.file.recordCount);
    }
  }
}

void samplePriorityBusy(ScanEnv& env, bool insideActivity) {
  ScanState& s = env.scan;
  if (!s.priorityEnabled ||
      monoNow(env) <= s.lastPrioritySample + s.priorityIntervalSeconds ||
      (insideActivity && s.prioritySampling)) {
    return;
  }
  ScanChannel interrupted = currentChannel(env);
  int keptKey = s.dwellKey;
  tunePriorityChannel(env);
  dwell(env);
  if (!insideActivity && s.dwellKey < 0) {
    dwell(env);
  }
  if (s.dwellKey >= 0) {
    // The key belongs to the loop: it is read again there.
    pushBackKey(env.sh, s.dwellKey);
  }
  s.dwellKey = keptKey;
  s.prioritySampling = false;
  s.lastPrioritySample = monoNow(env);
  restoreChannel(env, interrupted);
  tuneCurrent(env, s.scanKind == 1);
  showPriorityLabel(env);
  s.displaced = interrupted;
  s.priorityDisplaced = true;
}

void endOfPass(ScanEnv& env) {
  ScanState& s = env.scan;
  if (!s.bankScan) {
    ++s.passCount;
    s.channelIndex = 0;
    s.stepIndex = 0;
    spectrumPassEnded(env);
    return;
  }
  nextSelectedBank(s, env.banks);
}

void manualStep(ScanEnv& env, int direction) {
  ScanState& s = env.scan;
  const PromptData& r = s.range;
  const double tolerance = r.scanIncrement * 1e-6;
  // Duplex listening moves the whole range by its offset.
  const double low = r.scanLow + s.duplexShift;
  const double high = r.scanHigh + s.duplexShift;
  if (direction > 0) {
    ++s.rangeStep;
    placeOnStep(s);
    s.channelIndex = std::min(s.channelIndex + 1, kChannelLimit);
    ++s.stepIndex;
    if (s.currentFrequency > high + tolerance) {
      s.stepBase = low;
      s.rangeStep = 0;
      placeOnStep(s);
      s.channelIndex = 0;
      endOfPass(env);
    }
  } else {
    --s.rangeStep;
    placeOnStep(s);
    --s.channelIndex;
    --s.stepIndex;
    if (s.currentFrequency + r.scanIncrement < low - tolerance) {
      s.stepBase = high;
      s.rangeStep = 0;
      placeOnStep(s);
      s.channelIndex = 0;
      endOfPass(env);
    }
  }
  tuneCurrent(env);
}

void pausedWatch(ScanEnv& env) {
  ScanState& s = env.scan;
  for (;;) {
    samplePriorityBusy(env, false);
    s.hitLogged = false;
    s.keyInterrupt = false;
    double watchStart = monoNow(env);
    watchChannel(env);
    showClock(env.sh, false);
    if (!keyWaiting(env.sh) && monoNow(env) - watchStart < kShortestWatch) {
      idleWait(env, kPausedSlice, kPausedSlice);
    }
    if (keyWaiting(env.sh)) {
      s.hitLogged = false;
      scanSetRemote(env, -1);
      s.remoteRetaken = true;
      return;
    }
    if (env.radio.tuning.autoRead) {
      withRetry(env.sh, env.errors, "ReadBackTuning",
                [&] { ReadBackTuning(env.sh, env.radio); });
    }
  }
}

void prepareRangeScan(ScanEnv& env) {
  ScanState& s = env.scan;
  PromptData& r = s.range;
  PresetBand& last = env.presets[kPresetCount];
  last.description = "Lst Active Srch";
  last.lowText = r.scanLowText;
  last.highText = r.scanHighText;
  last.incrementText = r.scanIncrementText;
  last.mode = s.currentMode;
  if (s.bankScan) {
    endOfPass(env);
  }
  tuneLowerEnd(env);
}

void tuneLowerEnd(ScanEnv& env) {
  ScanState& s = env.scan;
  s.stepBase = s.range.scanLow;
  s.rangeStep = 0;
  placeOnStep(s);
  ScanChecks checks(env, false);
  tuneCurrent(env);
  drawPauseLine(env);
  s.stepIndex = 0;
  s.channelIndex = 0;
}

ScanExit runRangeScan(ScanEnv& env) {
  ScanState& s = env.scan;
  const PromptData& r = s.range;
  ScanChecks checks(env);
  enum class Step { kWatch, kKey, kHandle, kNext };
  // Channels passed over in a row (bypassed or birdie-locked): once a
  // whole pass has gone by without one being listened to, each further
  // pass waits in the key poll instead of spinning.
  long passedOver = 0;
  for (;;) {
    showHelpLine(env);
    bool restored = false;
    if (s.priorityDisplaced) {
      restoreChannel(env, s.displaced);
      s.priorityDisplaced = false;
      restored = true;
    } else {
      ++s.rangeStep;
      placeOnStep(s);
    }
    if (!restored) {
      s.channelIndex = std::min(s.channelIndex + 1, kChannelLimit);
      ++s.stepIndex;
      s.visitCount = s.visitCount >= kVisitWrap ? 0 : s.visitCount + 1;
    }
    if (s.currentFrequency >
        r.scanHigh + s.duplexShift + r.scanIncrement * (1 + 1e-6)) {
      s.stepBase = r.scanLow + s.duplexShift;
      s.rangeStep = 0;
      placeOnStep(s);
      endOfPass(env);
    }
    samplePriorityLoop(env);
    spectrumStep(env);
    tuneCurrent(env, s.priorityDisplaced);
    presentNow(env);
    int key = -1;
    Step step = Step::kWatch;
    if (s.bypassed) {
      // Not listened to and no dwell, but the keys are still read.
      const long pass = std::max(1L, channelsInPass(r));
      if (++passedOver % pass == 0) {
        idleWait(env, kIdleSlice);
      }
      step = keyWaiting(env.sh) ? Step::kKey : Step::kNext;
    } else {
      passedOver = 0;
    }
    while (step != Step::kNext) {
      switch (step) {
        case Step::kWatch:
          s.keyInterrupt = false;
          watchChannel(env);
          step = Step::kKey;
          break;
        case Step::kKey:
          key = readScanKey(env);
          step = Step::kHandle;
          break;
        case Step::kHandle: {
          if (key >= 0) {
            handleScanKey(env, key);
            if (!s.leaveRequested) {
              handleRangeKey(env, key);
            }
            s.remoteRetaken = false;
            if (s.leaveRequested) {
              return s.exitRequest;
            }
          }
          if (s.rewatchRequested) {
            watchChannel(env);
            if (keyWaiting(env.sh)) {
              step = Step::kKey;
              break;
            }
          }
          if (s.resumeDelaySeconds > 0) {
            dwell(env);
            if (s.dwellKey >= 0) {
              key = s.dwellKey;
              env.sh.lastKey = std::string(1, static_cast<char>(key));
              s.hitLogged = false;
              step = Step::kHandle;
              break;
            }
          }
          if (s.paused) {
            scanSetRemote(env, 1);
            pausedWatch(env);
            scanSetRemote(env, 0);
            step = Step::kKey;
            break;
          }
          // A scan key watches the channel again, unless it is one the
          // scan passes over.
          step = key >= 0 && inScanKeySet(key) && !s.bypassed ? Step::kWatch
                                                              : Step::kNext;
          break;
        }
        case Step::kNext:
          break;
      }
    }
  }
}

ScanExit runRecordScan(ScanEnv& env) {
  ScanState& s = env.scan;
  FrequencyFile& f = env.files.file;
  const bool random = isRandom(env);
  s.scanKind = 1;
  s.skippedRun = 0;
  if (random) {
    s.currentRecord = 1;
  } else if (s.resumeRecord >= 1 && s.resumeRecord <= f.recordCount) {
    s.currentRecord = s.resumeRecord;
  } else {
    s.currentRecord = 1;
  }
  if (!random && f.recordCount == 0) {
    return ScanExit::kMenu;
  }
  ScanChecks checks(env);
  drawPauseLine(env);
  // Records passed over in a row without one being listened to (not
  // selected, not matching the search, without a frequency, bypassed):
  // after three whole rounds of them each further round waits in the key
  // poll, as a scan that listens would, instead of spinning.
  long passedOver = 0;
  for (;;) {
    int key = -1;
    bool handledKey = false;
    bool keyFirst = keyWaiting(env.sh);
    bool visit = false;
    if (!keyFirst) {
      ++s.skippedRun;
      int limit = random ? env.files.store.recordCount + 1 : 3 * f.recordCount;
      if (s.skippedRun > limit) {
        if (random) {
          showMessage(env.sh, "All records deselected or Search not found");
          if (!s.searchActive) {
            return ScanExit::kMenu;
          }
        }
        if (!s.stampSearch) {
          s.searchActive = false;
          s.skippedRun = 0;
          f.record(1).selected = 1;
        }
      }
      if (random) {
        readRandomRecord(env.files.store, f, s.currentRecord);
      }
      s.channelIndex = random ? FrequencyFile::scratchIndex : s.currentRecord;
      s.visitCount = s.visitCount >= kVisitWrap ? 0 : s.visitCount + 1;
      if (s.priorityDisplaced) {
        restoreChannel(env, s.displaced);
        s.priorityDisplaced = false;
      }
      const FrequencyRecord& rec =
          random ? f.scratchSlot()
                 : f.record(std::clamp(s.currentRecord, 1, kRecordCapacity));
      bool wanted = rec.selected != 0;
      if (s.searchActive) {
        const SearchVerdict v =
            searchRecord(rec, f.searchText, s.searchTimeText, s.stampSearch);
        wanted = v.visit;
        if (v.timeMismatch) {
          s.skippedRun = 0;
        }
        if (v.commentLine) {
          env.screen.commentLine = true;
        }
      }
      if (wanted) {
        s.currentFrequencyText = rec.frequency;
        s.skippedRun = 0;
        if (basicVal(rec.frequency) >= 0.1) {
          visit = true;
          s.currentFrequency = basicVal(rec.frequency);
          if (s.duplexShift != 0) {
            s.currentFrequency += s.duplexShift;
            std::string text = numberText(s.currentFrequency);
            s.currentFrequencyText = text.substr(text[0] == ' ' ? 1 : 0);
          }
          s.currentMode = rec.mode;
          double inc = basicVal(rec.increment);
          if (inc != 0) {
            s.range.scanIncrement = inc;
            s.range.scanIncrementText = rec.increment;
          }
          takeRecordExtras(env, rec);
          s.resumeRecord = s.currentRecord;
        } else {
          keyFirst = true;
        }
      }
    }
    bool listened = false;
    if (visit) {
      samplePriorityLoop(env);
      tuneCurrent(env, true);
      presentNow(env);
      if (!s.bypassed) {
        s.keyInterrupt = false;
        watchChannel(env);
        keyFirst = true;
        listened = true;
      }
    }
    if (listened) {
      passedOver = 0;
    } else if (!keyFirst || !keyWaiting(env.sh)) {
      // Not before the rounds after which a file with nothing selected
      // selects its first record.
      const long count =
          std::max(1, random ? env.files.store.recordCount : f.recordCount);
      if (++passedOver > 3 * count && passedOver % count == 0) {
        idleWait(env, kIdleSlice);
      }
    }
    bool advanceNow = false;
    while (keyFirst && !advanceNow) {
      key = readScanKey(env);
      if (key >= 0) {
        handleScanKey(env, key);
        if (!s.leaveRequested) {
          handleRecordKey(env, key);
        }
        s.remoteRetaken = false;
        if (s.leaveRequested) {
          return s.exitRequest;
        }
        handledKey = true;
        if (key == key::kUp || key == key::kDown) {
          advanceNow = true;
          break;
        }
      }
      if (s.paused) {
        scanSetRemote(env, 1);
        pausedWatch(env);
        scanSetRemote(env, 0);
        continue;
      }
      if (s.rewatchRequested) {
        watchChannel(env);
        if (keyWaiting(env.sh)) {
          continue;
        }
      }
      if (s.resumeDelaySeconds > 0 && visit) {
        dwell(env);
        if (s.dwellKey >= 0) {
          pushBackKey(env.sh, s.dwellKey);
          s.dwellKey = -1;
          continue;
        }
      }
      if (handledKey) {
        s.hitLogged = false;
        handledKey = false;
        continue;
      }
      break;
    }
    if (s.revisitRecord) {
      s.revisitRecord = false;
    } else {
      nextRecord(env);
    }
  }
}

}  // namespace tb

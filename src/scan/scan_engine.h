#pragma once

#include "scan/scan_state.h"

namespace tb {

/// One reading of the tuned channel: the radio layer's ReadSignalLetter
/// with the scan's dwell, threshold and settle count, or a test's scripted
/// radio (ScanEnv::listenSource) when one is set.
ListenResult listenStep(ScanEnv& env);

/// Hands the radio to the PC (from state 0) or to its front panel (from
/// state 1); `fromState` -1 toggles. The radio layer sends the kind's
/// commands; ScanState::remoteState keeps the scan's side of it.
void scanSetRemote(ScanEnv& env, int fromState);

/// Logs the channel as the logging mode says (prompts, duplicate checks,
/// the RANDOM log store) and counts it in ScanState::hitsLogged. Returns
/// the record the hit belongs to: the one logged to or refreshed, else in
/// a record scan the record being visited, else 0 (no record). The hit's
/// level becomes `level` (3 for key "M"). `byHand` is key "M": only a
/// refreshed duplicate is counted then, by the log itself.
int logHit(ScanEnv& env, int level, bool byHand = false);
/// The logging mode window (key "L"); the legend follows the new mode.
void chooseScanLogMode(ScanEnv& env);
/// The hit tally of the record or step; counts (ScanState::hitsCounted).
void countHit(ScanEnv& env, int record);

/// The special-function values the watch uses, from the bypass settings.
struct WatchSettings {
  double squelchDelaySeconds = 0;
  double continueAfterSeconds = 0;
  std::string continueAfterText;
  int priorityIntervalSeconds = 10;
  bool birdieLockout = false;
};
WatchSettings watchSettings(const BypassList& bypass);

/// Quiet readings that end a watch, by radio kind and detection method.
int quietReadsNeeded(const ScanEnv& env);

/// Listens to the tuned channel until it is quiet, a key is waiting or the
/// continue-after timer moves the scan on; logs and counts a hit.
void watchChannel(ScanEnv& env);
/// Stays on the channel for resumeDelaySeconds, watching it; a scan key
/// pressed meanwhile is left in ScanState::dwellKey.
void dwell(ScanEnv& env);
/// The loop form: before a channel is tuned, puts the priority record in
/// its place when a sample is due.
void samplePriorityLoop(ScanEnv& env);
/// The busy form: inside an activity or a pause, visits the priority
/// channel for a dwell and comes back.
void samplePriorityBusy(ScanEnv& env, bool insideActivity);
/// A pass ended: the pass counter, or the next selected bank.
void endOfPass(ScanEnv& env);
/// Up (+1) or Down (-1) by one increment, wrapping at the range's ends,
/// then tunes.
void manualStep(ScanEnv& env, int direction);
/// While paused: the channel is still watched until a key is waiting.
void pausedWatch(ScanEnv& env);

/// Range set-up once the range is known (and held to the tally by the
/// set-up screen): preset 30, the first bank; then tuneLowerEnd.
void prepareRangeScan(ScanEnv& env);
/// Tunes scanLow, shows the legend and starts the step counters at 0 (key
/// "4" starts here, without the set-up).
void tuneLowerEnd(ScanEnv& env);
/// The range scan loop; returns when the user leaves.
ScanExit runRangeScan(ScanEnv& env);
/// The record scan loop over the selected records.
ScanExit runRecordScan(ScanEnv& env);

/// Tunes the current channel under the error handler (a vanished radio
/// gets the device message: Enter retries, Esc leaves for the menu).
void tuneCurrent(ScanEnv& env, bool priorityVisit = false);
/// Sets currentFrequency from stepBase and rangeStep.
void placeOnStep(ScanState& scan);
/// The channel the scan is on, and putting one back (priority samples, the
/// list editor over the scan). Its attenuator, AGC and bandwidth are the
/// radio's tuning extras.
ScanChannel currentChannel(const ScanEnv& env);
void restoreChannel(ScanEnv& env, const ScanChannel& c);
/// Duplex listening on (shift the band's offset, + or -) or off (0): the
/// channel and the range's bounds move by it, and the radio is tuned there.
void setDuplexShift(ScanEnv& env, double shift);

}  // namespace tb

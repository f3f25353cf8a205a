#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "platform/joystick.h"

namespace tb {

/// Uniform numbers in [0, 1) for the simulated radio and the made-up
/// strengths of cable-detected activity. Seeded from the system normally;
/// tests seed it so that a run repeats.
class RandomSource {
 public:
  RandomSource() : engine_(std::random_device{}()) {}
  void seed(uint32_t value) { engine_.seed(value); }
  double uniform() {
    double x = std::generate_canonical<double, 32>(engine_);
    // Some library versions can round up to exactly 1.
    return x < 1.0 ? x : std::nextafter(1.0, 0.0);
  }

 private:
  std::mt19937 engine_;
};

/// What the scanner interface's status byte reported on the last reading.
struct OptoStatus {
  bool squelch = false;  ///< 10h
  bool ctcss = false;    ///< 20h
  bool dcs = false;      ///< 40h
  bool dtmf = false;     ///< 02h
  /// Carrier-detect line seen by the turbo method.
  bool carrier = false;
};

/// What a listen step asks of the screens above the radio layer. Each hook
/// is optional.
struct ListenHooks {
  /// Redraws the threshold marks beside the signal bar.
  std::function<void()> refreshThresholdScale;
  /// Draws the signal bar for a strength 0..16.
  std::function<void(int level)> showSignalBar;
  /// Shows the tone and DTMF indications of the scanner interface.
  std::function<void(const OptoStatus&)> showOptoIndications;
  /// Shows a CTCSS tone or DCS code just read.
  std::function<void(const std::string& text)> showToneText;
  /// Shows the DTMF history from its view offset.
  std::function<void()> showDtmfLine;
  /// Shows the DTMF caption again once a pause has separated the digits.
  std::function<void()> showDtmfCaption;
  /// Blanks the last step's tone indications as a new step starts.
  std::function<void()> clearOptoIndications;
};

/// Everything a listen step keeps: what the scan engine sets before it
/// asks, the reading being built, and the state that lasts between
/// readings. One per program run, inside RadioState.
struct ListenState {
  // Set by the scan engine before a reading.
  /// The dwell per channel in seconds (the simulated radio answers less
  /// often the longer it is).
  double scanDelay = 0;
  /// The scan has just resumed on this channel after a hit: the NRD-535
  /// needs a moment before it is asked again.
  bool justResumed = false;
  /// Weakest strength 0..15 counted as activity; 0 counts everything.
  int sigThreshold = 6;
  /// Set to 1 when the engine forces the scan on: the next joystick
  /// reading first lets the squelch settle for 0.3 s per count.
  int settleReadings = 0;

  // Timings from the settings (loadListenTimings).
  double ar3000PollPause = 0.04;
  double icomSquelchPause = 0.15;
  double optoTiming = 0;

  // The last reading.
  std::string letter = "%";
  /// MarkActivity ran (or the interface's squelch bit was open) in it.
  bool activity = false;
  /// The reading needs no confirmation: the hit starts at once.
  bool confirmed = false;
  /// A key was waiting: the reading was given up and the key is left for
  /// the scan's key handling.
  bool keyAbandoned = false;
  OptoStatus opto;

  // Per watch (beginWatch clears them).
  /// Strength 1..12 given to cable-detected activity; 0 until drawn.
  int madeUpLevel = 0;
  /// Letters the simulated radio has produced in this watch.
  int simulatedLetters = 0;

  // Between the radio's own panel and the PC (SetRemoteState).
  int remoteState = 0;
  int remoteLatch = 0;

  RandomSource random;
  /// The game port; null reads as every button released.
  std::unique_ptr<Joystick> joystick;
  ListenHooks hooks;
};

}  // namespace tb

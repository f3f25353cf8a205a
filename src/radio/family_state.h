#pragma once

#include <array>
#include <string>

#include "radio/families/rigctld/rigctld_state.h"

namespace tb {

/// Per-record tuning extras: taken from the record being tuned or set on the
/// function keypad, read by the families whose radios have the controls.
struct TuningExtras {
  int attenuator = 0;  ///< 0 off, 1 on
  int agc = 0;         ///< 0..2
  int bandwidth = 0;   ///< 0..5
  int speaker = 0;     ///< AR-3000 speaker switch, 0/1
  /// The current increment in MHz (the AR-3000 step).
  double increment = 0.005;
};

struct YaesuState {
  /// The last parameter of each column: a mode without an entry keeps it.
  std::array<int, 4> params{0, 1, 0, 16};
};

/// What a Kenwood reply carried (the fields the read-back and the memory
/// functions use).
struct KenwoodReply {
  std::string text;
  /// "014.19500": three integer digits.
  std::string frequencyText;
  char modeDigit = ' ';
  /// Characters 5-6 and 19 of a memory reply.
  std::string chars56;
  char char19 = ' ';
};

/// The model number itself is RadioState::kenwoodModel (the listen step
/// reads it too).
struct KenwoodState {
  /// 0 = VFO A, 1 = VFO B.
  int vfo = 0;
  bool voice = false;
  /// Set while the single-frequency screen handles a tune.
  bool singleFrequencyScreen = false;
  /// The frequency command a memory load prepares instead of sending.
  std::string preparedFrequency;
  /// The command the function keypad prepared for SetRadioMode.
  std::string preparedCommand;
  /// Memory channel counter of a memory load or read (last two digits
  /// are sent), the split digit and the TS-940 bank.
  int channelCounter = 0;
  int splitHalf = 0;
  char bank = ' ';
};

/// What the AR-3000 remembers from its last full line.
struct Ar3000State {
  std::string attenuatorText;
  std::string modeLetter;
  std::string stepText;
};

struct NrdSetting {
  std::string command;
  std::string label;
};

struct NrdState {
  /// The line SetRadioMode sends: the mode command, or a keypad command.
  std::string preparedCommand;
  /// A bandwidth, AGC or attenuator line the function keypad prepared: the
  /// next SetRadioMode sends it once instead of the mode command.
  std::string keypadCommand;
  /// Bandwidth slots 0..5; slot 0 is the default the keypad overwrites.
  std::array<NrdSetting, 6> bandwidth{{{"B0", "WIDE        "},
                                       {"B0", "WIDE        "},
                                       {"B1", "INTERMEDIATE"},
                                       {"B2", "NARROW      "},
                                       {"B3", "AUXILIARY"},
                                       {"B1", "INTERMEDIATE"}}};
};

struct DrakeState {
  /// Command slots: bandwidth 0..5 (0 the default), AGC 6..8, then the
  /// keypad's squelch-off and gain steps.
  std::array<std::string, 14> slots{"W6", "W0", "W1", "W2", "W4", "W6", "AS",
                                    "AF", "AO", "SO", "",   "G+", "G-", "G0"};
};

struct Aor2500State {
  bool modeCommandPending = false;
  /// The last frequency command, sent again for a mode change.
  std::string lastCommand;
};

/// The OptoScan interface's decoded tones, DTMF history, tone search and
/// automatic mute. The status flags of the last reading are in
/// ListenState::opto.
struct OptoScanState {
  /// The last frame a tune built (mode or frequency), sent again by a mode
  /// change.
  std::string lastFrame;
  /// The CTCSS tone ("88.5") or DCS code ("023") read in this listen step.
  std::string lastToneText;
  /// DTMF keys decoded in the current listen step.
  std::string stepDtmf;
  /// DTMF digits heard, at most 50 characters, and the first one shown.
  std::string dtmfHistory;
  int dtmfOffset = 0;
  double lastDtmfAt = 0;
  bool separatorAdded = true;
  bool toneSearch = false;
  /// " 88.5 100.0 ": a blank, the tones and a blank.
  std::string toneList;
  bool autoMute = false;
  /// The mute was engaged and not released since.
  bool muteEngaged = false;
  /// 7Fh 03h went out for this hit.
  bool hitCommandSent = false;
};

/// Everything the families other than Icom keep between calls.
struct FamilyState {
  TuningExtras extras;
  YaesuState yaesu;
  KenwoodState kenwood;
  Ar3000State ar3000;
  NrdState nrd;
  DrakeState drake;
  Aor2500State aor2500;
  OptoScanState opto;
  RigctldState rigctld;
};

}  // namespace tb

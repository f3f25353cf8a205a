#pragma once

#include "radio/catalogue.h"
#include "radio/keypad_keys.h"
#include "radio/radio_state.h"
#include "shell/shell.h"

namespace tb {

/// Why SetRemoteState runs: the scanner interface lets go of the radio only
/// on the way back to the main menu, never on a pause.
enum class RemoteCall { kToggle, kMainMenuRelease };

/// The command set of one protocol family: what it sends at each step of
/// the radio operations. A step a family has nothing for stays null and
/// sends nothing. Every family fills its own entry in family_table.cpp.
struct FamilyCommands {
  /// Sent right after the link is opened.
  void (*afterOpen)(Shell&, RadioState&) = nullptr;
  /// Tuning: the frequency command, sent before the mode. Returns false
  /// when the tune ends here (a memory load only prepares it).
  bool (*frequencyFirst)(Shell&, RadioState&) = nullptr;
  /// Tuning, kinds outside the CI-V mode rule: mode normalisation
  /// and mode command.
  void (*modeStep)(Shell&, RadioState&) = nullptr;
  /// Tuning, kinds under the CI-V mode rule: the mode command,
  /// sent when the mode differs from the last one sent.
  void (*civRuleMode)(Shell&, RadioState&, int mode) = nullptr;
  /// Tuning, kinds under the CI-V mode rule: sent on every tune
  /// after the mode.
  void (*civRuleFrequency)(Shell&, RadioState&) = nullptr;
  /// Tuning: the tuning command, sent after the mode.
  void (*tuningCommand)(Shell&, RadioState&) = nullptr;
  /// SetRadioMode: a mode change alone.
  void (*setMode)(Shell&, RadioState&, int mode) = nullptr;
  /// ReadBackTuning: reads the radio's frequency and mode.
  void (*readBack)(Shell&, RadioState&) = nullptr;
  /// SetRemoteState: hands the radio to the PC (radio.listen.remoteState
  /// 0) or back to its front panel (state 1) and updates the state and latch
  /// as the family's radio needs.
  void (*setRemote)(Shell&, RadioState&, RemoteCall) = nullptr;
  /// ReadSignalLetter: one listen step, the family's query and the reading
  /// of its answer, or the PC-side detection its cable gives
  /// (listen_step.h); the reading is left in radio.listen.
  void (*listen)(Shell&, RadioState&) = nullptr;
  /// FunctionKeypadKey: what a digit or shifted digit does (keypad_keys.h
  /// has the key sets families share). The window is redrawn afterwards.
  void (*keypadKey)(Shell&, RadioState&, KeypadPress,
                    const KeypadView&) = nullptr;
  /// ShowRadioSettings: the family's settings beside the keypad's
  /// functions, while the window is open and the spectrum display is not.
  void (*keypadSettings)(Shell&, RadioState&) = nullptr;
  /// askDefaultBandwidth: makes the bandwidth answered (its first
  /// character) the default slot and its label. Families without a
  /// default bandwidth leave it null and are not asked.
  bool (*defaultBandwidth)(RadioState&, char answer) = nullptr;
};

/// The command set of a family (all steps null for families without one).
const FamilyCommands& familyCommands(ProtocolFamily family);

/// The command set of each family, one file each.
FamilyCommands icomCommands();
FamilyCommands yaesuCommands();
FamilyCommands kenwoodCommands();
FamilyCommands ar3000Commands();
FamilyCommands nrdCommands();
FamilyCommands drakeCommands();
FamilyCommands aor2500Commands();
FamilyCommands optoScanCommands();
FamilyCommands rigctldCommands();

}  // namespace tb

#pragma once

#include <string>
#include <string_view>

#include "radio/radio_state.h"
#include "shell/config_record.h"
#include "shell/menu_entry.h"
#include "shell/shell.h"

namespace tb {

/// Index of a programmable slot kind (20, 21, 22, 29) in the configuration's
/// slot arrays, or -1 for any other kind.
int programmableSlotIndex(int kind);

/// Puts the catalogue's shipped values into the radio fields of a fresh
/// configuration (serial settings per kind, the programmable slots), so
/// that a missing or short tunebox.cfg leaves the catalogue defaults. Call
/// before readConfig.
void seedRadioConfigDefaults(ConfigRecord& config);

/// Takes the radio settings of the configuration into the radio state:
/// kind, programmable slots, serial settings per kind, the IC-735 offset,
/// the Drake delay, the bandwidth labels and the current mode. A stored kind
/// outside 0..34 becomes 0.
void loadRadioSettings(const ConfigRecord& config, RadioState& radio);
/// The reverse, for writing the configuration.
void storeRadioSettings(const RadioState& radio, ConfigRecord& config);

/// The serial settings a kind opens with: the configuration's copy when it
/// has one, else the catalogue's.
std::string serialSettingsFor(const RadioState& radio,
                              const ConfigRecord& config, int kind);

/// Replaces the settings part of a port string (from character 6 on) with
/// `settings`, keeping the string's length: only as many characters are
/// replaced as both texts allow ("COM2:4800,N,8,2" with "1200,N,8,1" gives
/// "COM2:1200,N,8,1").
std::string withSerialSettings(std::string_view portSpec,
                               std::string_view settings);

/// Makes `kind` the current radio: the kind and its detection method. The
/// radio port string is left as the user set it.
void selectRadioKind(RadioState& radio, ConfigRecord& config, int kind);

/// selectRadioKind, and the kind's serial settings go into the settings part
/// of the radio port string: what choosing a radio on the selection screen
/// does.
void applyRadioKind(RadioState& radio, ConfigRecord& config, int kind);

/// The radio word of the command line: selects the first catalogue kind
/// whose name contains it, ignoring case, without touching the port string;
/// false (nothing changed) when none does.
bool applyRadioWord(RadioState& radio, ConfigRecord& config,
                    std::string_view word);

/// Main menu "R": the radio selection screen, with the programmable slots
/// (key U) and the dual-radio set (key V). Returns the main menu's entry to
/// go on with (the menu text is drawn again).
MenuEntry SelectRadio(Shell& sh, RadioState& radio, ConfigRecord& config);

/// The Drake's pacing delay per character, in seconds, from the answer to
/// its prompt: a number from 1 up is milliseconds ("200"), a smaller one
/// seconds (".200", as the settings file keeps it); at most
/// kLongestDrakeDelay.
double drakeDelaySeconds(std::string_view typed);

/// Main menu backslash: the option of the current radio (the Drake's
/// character delay, the IC-735's frequency offset); other radios have none.
/// Returns the main menu's entry to go on with.
MenuEntry radioOptions(Shell& sh, RadioState& radio, ConfigRecord& config);

}  // namespace tb

#pragma once

#include <string_view>

#include "files/companion_files.h"
#include "radio/catalogue.h"
#include "radio/radio_state.h"
#include "shell/config_record.h"
#include "shell/shell.h"

namespace tb {

/// The activity-detection methods, as stored per radio kind.
namespace detection {
constexpr int kRadioSquelch = 0;  ///< the radio's own replies
constexpr int kJoystick = 1;      ///< joystick button 2 (game port)
constexpr int kCarrierLine = 2;   ///< DCD of the radio's serial port
constexpr int kOff = 3;           ///< channels are tuned, never listened to
constexpr int kRingLine = 4;      ///< RI, or its trailing edge
constexpr int kTurbo = 5;         ///< DCD as a pre-test of the interface
constexpr int kMethods = 6;
}  // namespace detection

/// The label the special-functions screen shows for a method.
std::string_view detectionLabel(int method);

/// Takes the methods of kinds 1..34 from the bypass file's table; kind 0
/// is not stored there and starts at 0. Values outside 0..5 read as 0.
void loadDetectionMethods(RadioCatalogue& catalogue, const BypassList& list);
/// Puts the methods back into the bypass file's table for saving.
void storeDetectionMethods(const RadioCatalogue& catalogue, BypassList& list);

/// The special-functions key "Z": the current kind's method becomes the
/// next one (0 after 5) and the scan state takes it at once. Returns it.
int selectNextMethod(RadioState& radio);

/// Which button state counts as activity: a squelch output pulls the line
/// low (pressed) on most wiring; the old Yaesu sets are wired the other way.
enum class Polarity { kPressedActive, kReleasedActive };

/// The game-port reading (method 1 only; false at once otherwise). A key
/// waiting abandons it; a pending settle wait (settleReadings) is served
/// first. On activity MarkActivity has run. True when there was activity.
bool readJoystick(Shell& sh, RadioState& radio, Polarity polarity);

/// The serial-line reading (methods 2, 4 and 5, and every method on the
/// Drake R-8). A key waiting abandons it. Method 2: carrier detect is
/// activity; method 4: ring indicator or its trailing edge; method 5: the
/// carrier sets the interface's carrier flag and makes the reading "C". A
/// port without modem lines reports neither line. True on activity.
bool readPortLines(Shell& sh, RadioState& radio);

/// Activity without a usable strength: the reading becomes the made-up
/// level of this watch ("D".."O", drawn once per watch), and on the kinds
/// whose cable readings need no confirmation (methods 2 and 4) the reading
/// is marked confirmed.
void MarkActivity(RadioState& radio);

/// Starts a new watch of a channel: the made-up level is drawn afresh and
/// the simulated radio's letter count starts over.
void beginWatch(ListenState& listen);

/// Copies the listen-step timings and the threshold from the settings,
/// with their lower limits applied.
void loadListenTimings(ListenState& listen, const ConfigRecord& config);

/// Pauses for `seconds` in short slices; gives up (false, keyAbandoned set)
/// as soon as a key is waiting.
bool listenPause(Shell& sh, ListenState& listen, double seconds);

}  // namespace tb

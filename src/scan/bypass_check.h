#pragma once

#include <functional>
#include <string_view>

#include "files/companion_files.h"
#include "files/tally_tables.h"
#include "radio/radio_state.h"
#include "scan/special_functions.h"
#include "shell/shell.h"

namespace tb {

/// Whether the frequency falls into a bypassed block at the chosen
/// resolution (1: 100 kHz, 2: 10 kHz, 3: 1 kHz); shows the pass marks in
/// the dial when it does. Sets state.bypassed.
bool checkBypass(Shell& sh, BypassList& list, SpecialFunctionsState& state,
                 RadioState& radio, std::string_view frequencyText);

/// Whether the channel has been marked as a birdie. Sets state.bypassed.
bool checkBirdie(const SpectrumTally& tally, SpecialFunctionsState& state,
                 int channelIndex);

/// What the tuning skip hook consults.
struct BypassHookContext {
  Shell& sh;
  BypassList& list;
  SpecialFunctionsState& state;
  SpectrumTally& tally;
  /// True while a scan runs and is not paused: only then is anything
  /// skipped.
  std::function<bool()> scanningUnpaused;
  /// The channel being tuned (its birdie flag).
  std::function<int()> channelIndex;
};

/// Makes TuneRadio skip bypassed and birdie frequencies: installed when a
/// scan starts; the context must outlive the scan.
void installBypassChecks(RadioState& radio, const BypassHookContext& context);
/// Removes the hook when the scan ends.
void removeBypassChecks(RadioState& radio);

}  // namespace tb

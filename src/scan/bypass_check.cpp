/*
 * Decides whether a scan should pass over a frequency, either because it matches an entry of the
 * bypass list or because its channel carries a birdie flag. installBypassChecks puts both tests
 * into the radio's skip hook, with the settings loaded afresh on each unpaused call. The outcome
 * is returned and also left in state.bypassed.
 */
#include "scan/bypass_check.h"

#include <algorithm>

#include "shell/format.h"

namespace tb {

bool checkBypass(Shell& sh, BypassList& list, SpecialFunctionsState& state,
                 RadioState& radio, std::string_view frequencyText) {
  loadSettings(list, state, radio);
  state.bypassed = false;
  // A finer resolution compares more leading characters: setting 1 compares 6, setting 3 compares
  // 8.
  const size_t n = static_cast<size_t>(state.settings.bypassResolution + 5);
  const std::string key = bypassForm(frequencyText).substr(0, n);
  const int count = std::clamp(list.bypassCount, 0, kBypassFrequencies);
  for (int i = 1; i <= count; ++i) {
    std::string& entry = list.entries[static_cast<size_t>(i)];
    if (trimRight(entry).empty()) {
      continue;
    }
    if (!state.listNormalised) {
      entry = bypassForm(entry);
    }
    // Entries typed since are compared in the same form.
    if (bypassForm(entry).substr(0, n) == key) {
      state.bypassed = true;
      sh.screen.printAt(7, 27, " PASS  PASS PASS PASS  PASS ",
                        radio.display.dialAttr);
      return true;
    }
  }
  // Set only after a full pass, since a match returns early and leaves later entries unconverted.
  state.listNormalised = true;
  return false;
}

bool checkBirdie(const SpectrumTally& tally, SpecialFunctionsState& state,
                 int channelIndex) {
  state.bypassed = channelIndex >= 0 &&
                   channelIndex < static_cast<int>(tally.birdieFlags.size()) &&
                   tally.birdieFlags[static_cast<size_t>(channelIndex)] != 0;
  return state.bypassed;
}

void installBypassChecks(RadioState& radio, const BypassHookContext& context) {
  RadioState* r = &radio;
  // The hook copies the context, but its references still point at the caller's objects, which
  // must stay alive until removal.
  radio.hooks.skipFrequency = [context, r](std::string_view text) {
    if (!context.scanningUnpaused || !context.scanningUnpaused()) {
      return false;
    }
    loadSettings(context.list, context.state, *r);
    const SpecialSettings& s = context.state.settings;
    if (s.bypassOption &&
        checkBypass(context.sh, context.list, context.state, *r, text)) {
      return true;
    }
    if (s.birdieLockout && context.channelIndex &&
        checkBirdie(context.tally, context.state, context.channelIndex())) {
      return true;
    }
    context.state.bypassed = false;
    return false;
  };
}

void removeBypassChecks(RadioState& radio) {
  radio.hooks.skipFrequency = nullptr;
}

}  // namespace tb

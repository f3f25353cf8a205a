#pragma once

#include <optional>

#include "radio/radio_state.h"
#include "shell/prompts.h"
#include "shell/shell.h"

namespace tb {

/// The radio's mode menu in a small window: entries keyed 1..9 and 0 for
/// the tenth, the key of the last entry whose mode is `presetMode` offered
/// (else the previous answer). The chosen entry's mode becomes the current
/// mode (a mode code above 15; a current mode below 16 becomes 20) and is
/// returned. nullopt when the menu was left with Esc, or not shown because
/// a prompt run was abandoned (promptAbort); the mode is then unchanged.
std::optional<int> ModeMenuPopup(Shell& sh, RadioState& radio,
                                 PromptData& prompts, int presetMode);

}  // namespace tb

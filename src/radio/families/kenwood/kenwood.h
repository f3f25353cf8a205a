#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "radio/radio_state.h"
#include "shell/shell.h"

namespace tb {

/// What KenwoodQuery asks for.
enum class KenwoodQueryKind { kId, kIf, kMr };

/// The display name of a Kenwood model number ("TS-850" for 9); "" for 0
/// and numbers outside the list.
std::string_view kenwoodModelName(int model);

/// The radio's name as the screens show it: the catalogue name, followed
/// directly by the model name on a Kenwood.
std::string radioDisplayName(const RadioState& radio, int kind);

/// Reads one reply of the kind out of what arrived: the last 10 + minimum
/// characters are kept and anything before the prefix is cut away. Nothing
/// when the prefix is missing or the reply too short for its fields.
std::optional<KenwoodReply> parseKenwoodReply(KenwoodQueryKind kind,
                                              std::string_view received);
/// The model number of an identification reply ("ID009;" -> 9).
int kenwoodModelOf(const KenwoodReply& reply);
/// The mode code of a reply's mode digit (1 -> 16 ... 6 -> 24; others 16).
int kenwoodModeForDigit(char digit);
/// The mode command of a mode code ("MD2;"); "" for codes without one.
std::string_view kenwoodModeCommand(int mode);

/// Sends the request until a complete reply arrives; nothing when a key was
/// pressed (the key is left waiting). Every 0.2 s without an answer the
/// request goes out again.
std::optional<KenwoodReply> KenwoodQuery(Shell& sh, RadioState& radio,
                                         KenwoodQueryKind kind);

/// VFO and split selection; they send only on a Kenwood.
void SelectVfoA(Shell& sh, RadioState& radio);
void SelectVfoB(Shell& sh, RadioState& radio);
void SplitOn(Shell& sh, RadioState& radio);

}  // namespace tb

#pragma once

// What the radios answer to the listen-step queries, read by pattern: each
// parser looks for its pattern anywhere in what arrived (echoes and stale
// bytes before it are skipped) and reports nothing when it is not there.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "radio/listen_state.h"

namespace tb {

/// The letter of a strength 1..16 ("A".."P"); levels above 16 give "P",
/// levels below 1 give "%" (nothing heard).
std::string letterForLevel(int level);
/// Strength of a one-letter reading: "A" 1 .. "P" 16; 0 for anything else.
int levelOfLetter(std::string_view letter);
/// Letter of a threshold 1..15 ("F" for 6); "" at 0 (no threshold).
std::string thresholdLetter(int sigThreshold);

/// AR-3000: the last character of the reply that is "%" or a letter, with
/// letters after "P" read as "P"; "" when there is none.
std::string ar3000Letter(std::string_view reply);

/// NRD-535: the squelch reply holds "Q0" when the squelch is open.
bool nrdSquelchOpen(std::string_view reply);
/// NRD-535: strength 1..16 from the meter reply ("M" and three digits,
/// 000 strongest, 255 weakest); nothing without the "M".
std::optional<int> nrdMeterLevel(std::string_view reply);

/// Kenwood: strength from the last ten characters of an "SM" reply (the
/// number after "SM", scaled by 0.66 and rounded); nothing without "SM".
std::optional<int> kenwoodMeterLevel(std::string_view reply);

/// AR-2500: strength from the first character of the "ME" reply (its
/// numeric value); nothing for an empty reply.
std::optional<int> aor2500MeterLevel(std::string_view reply);

/// Yaesu status (kinds 32 and 34): the third byte over 4, at least 1,
/// rounded; nothing when fewer than three bytes came.
std::optional<int> yaesuStatusValue(std::string_view reply);
/// Letter of a Yaesu status value: 1 "%", 2 "A" .. 17 "P"; "%" above 17.
std::string yaesuStatusLetter(int value);

/// Icom squelch query (15 01): open when an answer to the PC (FE FE E0 ..
/// 15) holds 01 01 or 02 01; echoes of the PC's own frames are skipped.
bool icomSquelchOpen(std::string_view reply);

/// Scanner interface status (7F 05): the byte after E0 80 7F 05.
std::optional<OptoStatus> optoStatus(std::string_view reply);
/// Scanner interface signal (15 02): |135 - (100 x first + second)| of the
/// two bytes after 80 15 02; nothing when either is missing.
std::optional<int> optoSignalValue(std::string_view reply);
/// A signal value below 1 counts as 1, or as 2 under the turbo method
/// (the carrier line has already shown a signal there).
int optoSignalAdjusted(int value, bool turbo);
/// Letter of an adjusted scanner-interface signal value 1..90; "" above.
std::string optoSignalLetter(int value);

}  // namespace tb

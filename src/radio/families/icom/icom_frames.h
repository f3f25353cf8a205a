#pragma once

// The Icom CI-V bytes: frequency and mode data, and the read-back answers.
// The frame itself (BuildCivFrame) is shared with the scanner interface.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tb {

/// The CI-V frequency bytes of a kind, least significant first: five
/// bytes, or four for the IC-735 (the first four, or the last four with
/// the offset option).
std::string civFrequencyBytes(int kind, std::string_view frequencyText,
                              int icom735Offset);

/// Frequency of an Icom read-back reply (command 03): the frequency text in
/// the wide form ("0145.50000"), "0000.00000" for an empty memory channel
/// (FF FD among the last 11 bytes), or nothing when the reply holds no
/// frequency frame addressed to the PC (silent radio, only the echo,
/// garbage). Four- and five-byte answers are both read.
std::optional<std::string> decodeIcomFrequencyReply(std::string_view reply);

/// Mode of an Icom read-back reply (command 04) as a mode code, or nothing
/// when the reply holds no mode frame addressed to the PC.
std::optional<int> decodeIcomModeReply(std::string_view reply);
/// Mode code for an Icom mode byte: 0..6 map to LSB, USB, AM-Wide, CW, RTTY,
/// FM-Narrow and FM-Wide; anything else to LSB.
int modeForIcomByte(uint8_t b);
/// The data bytes of the CI-V mode frame for a mode code ("" for codes
/// without any).
std::string_view icomModeData(int code);

}  // namespace tb

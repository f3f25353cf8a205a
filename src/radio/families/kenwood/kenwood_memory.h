#pragma once

#include <string>
#include <string_view>

#include "files/frequency_file.h"
#include "radio/families/kenwood/kenwood.h"

namespace tb {

/// The Kenwood mode digit a memory write stores for a mode code ('1' LSB,
/// '2' USB, '3' CW, '4' FM, '5' AM, '6' FSK); '1' for codes without one.
char kenwoodMemoryModeDigit(int mode);

/// The TS-940's bank digit of a channel 1..40 ('1' for 1..10 ...).
char ts940Bank(int channel);

/// The memory write ("MW...;") of one channel: `half` 'B' writes the VFO B
/// half of a split channel; `digits11` are the frequency's eleven digits.
std::string kenwoodMemoryWrite(int model, char half, int channel,
                               std::string_view digits11, int mode);

/// The record a memory reply (MR) gives: frequency, mode and the
/// selected flag (a channel not locked out).
FrequencyRecord kenwoodMemoryRecord(const KenwoodReply& reply);

}  // namespace tb

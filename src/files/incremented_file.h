#pragma once

#include <functional>
#include <string>

#include "files/frequency_file.h"

namespace tb {

/// The text of a generated frequency: floating-point noise is nudged away
/// (at most nine nudges of about 1e-7) and the value written in fixed-point
/// form, never with an exponent, then in the four-digit frequency form.
std::string incrementedFrequencyText(double value);

/// One range of generated channels.
struct IncrementRun {
  double lower = 0;
  double upper = 0;
  double step = 0;
  std::string channelIncrement;  ///< stored in every record
  std::string baseName;          ///< first 10 characters are used
  int mode = 0;
  int firstRecord = 1;
};

/// "AIR-007": the base name, a dash and the record number's last three
/// digits.
std::string generatedDescription(const std::string& baseName, int number);

/// Fills records from firstRecord on with the range's channels, stopping at
/// the file's capacity; recordCount becomes the last record made. Returns
/// that record number (firstRecord - 1 when nothing was made). `shown` is
/// told of every record made.
int generateRange(
    FrequencyFile& file, const IncrementRun& run,
    const std::function<void(int, const std::string&)>& shown = {});

}  // namespace tb

#pragma once

#include <string>

#include "files/companion_files.h"
#include "files/frequency_file.h"
#include "shell/prompts.h"
#include "shell/shell.h"

namespace tb {

/// The record (or preset band) a record prompt reads its default from and
/// stores its answer in.
struct RecordPromptSubject {
  FrequencyRecord* record = nullptr;
  /// The record before the one being added (defaults of codes 6, 7, 46).
  const FrequencyRecord* previous = nullptr;
  PresetBand* preset = nullptr;
  int radioKind = 0;
  /// The description prompt asks for a call sign (logging mode 4).
  bool callsignLabel = false;
  /// The time-stamp option of hit logging (default of code 8).
  bool timestampOption = true;
  /// "DEFAULT" while the radio's default bandwidth is set, else empty.
  std::string bandwidthLabel;
};

/// How a record prompt ended.
enum class RecordPromptEnd {
  kAnswered,    ///< the answer is in fieldResult (and stored, where owned)
  kBackToList,  ///< Esc: the list editor redraws, earlier answers stay
  kDropRecord,  ///< Esc while adding: the new record is to be dropped
  kAbort,       ///< Esc: promptAbort is set, the rest of the run is skipped
  kEsc,         ///< Esc returned as the answer
};

/// The standard prompts that concern one record: descriptions (6, 10, 46),
/// comments (7, 14), time stamp (8, 13), frequencies (11, 12), preset
/// increment (15), attenuator (16), AGC (31), bandwidth (32) and lockout
/// (51). Returns at once with kAbort while promptAbort is set.
RecordPromptEnd askRecordPrompt(Shell& sh, PromptData& data, int code,
                                RecordPromptSubject& subject);

}  // namespace tb

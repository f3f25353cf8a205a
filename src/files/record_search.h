#pragma once

#include <string>

#include "files/frequency_file.h"

namespace tb {

/// The text a search word is looked for in: the description between
/// blanks (STANDARD), or description and comment (RANDOM), so that a word
/// with blanks around it still matches at either end.
std::string standardSearchText(const FrequencyRecord& record);
std::string randomSearchText(const FrequencyRecord& record);

/// Whether `word` occurs in `text`, ignoring case. "*" is an ordinary
/// character here.
bool searchMatches(const std::string& text, const std::string& word);

/// Whether a record's stamp holds the time text ("HH:MM"); an empty time
/// text matches every record.
bool stampMatches(const FrequencyRecord& record, const std::string& timeText);

/// The first record before `before` (1-based) that holds the same non-zero
/// frequency value as `frequency`, or 0 when there is none.
int findDuplicate(const FrequencyFile& file, const std::string& frequency,
                  int before);

/// Selects every record 1..recordCount that matches the word; returns how
/// many matched. Records that do not match keep their flag.
int wildtagStandard(FrequencyFile& file, const std::string& word);

}  // namespace tb

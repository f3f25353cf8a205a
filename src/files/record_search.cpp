/*
 * Finds records by a word, a time text or a frequency. The text builders put blanks around the
 * fields, searchMatches compares without regard to case, and wildtagStandard joins the two to mark
 * slots, which are numbered from 1.
 */
#include "files/record_search.h"

#include "shell/format.h"

namespace tb {

std::string standardSearchText(const FrequencyRecord& record) {
  return std::string(5, ' ') + record.description + std::string(19, ' ');
}

std::string randomSearchText(const FrequencyRecord& record) {
  return std::string(5, ' ') + record.description + record.comment +
         std::string(5, ' ');
}

bool searchMatches(const std::string& text, const std::string& word) {
  // An empty word is found in any text, so it matches every record.
  return upperCase(text).find(upperCase(word)) != std::string::npos;
}

bool stampMatches(const FrequencyRecord& record, const std::string& timeText) {
  return timeText.empty() || record.stamp.find(timeText) != std::string::npos;
}

int findDuplicate(const FrequencyFile& file, const std::string& frequency,
                  int before) {
  // Stays within the filled slots; with before = 1 the loop does not run and the result is 0.
  int last = std::min(before - 1, file.recordCount);
  for (int k = 1; k <= last; ++k) {
    if (sameFrequency(file.slots[k].frequency, frequency)) {
      return k;
    }
  }
  return 0;
}

int wildtagStandard(FrequencyFile& file, const std::string& word) {
  int found = 0;
  for (int k = 1; k <= file.recordCount; ++k) {
    if (searchMatches(standardSearchText(file.slots[k]), word)) {
      file.slots[k].selected = 1;
      ++found;
    }
  }
  return found;
}

}  // namespace tb

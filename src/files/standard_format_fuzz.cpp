// Feeds arbitrary bytes to the STANDARD reader in both layouts, alone and
// merged into a partly filled file, and checks the in-memory invariants.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "files/standard_format.h"

namespace {

void check(bool ok) {
  if (!ok) {
    std::abort();
  }
}

void checkInvariants(const tb::FrequencyFile& file) {
  check(file.recordCount >= 0 &&
        file.recordCount <= tb::FrequencyFile::recordCapacity);
  check(file.slots.size() == tb::FrequencyFile::recordCapacity + 2u);
  for (int n = file.recordCount + 1; n <= tb::FrequencyFile::recordCapacity;
       ++n) {
    check(file.slots[n] == tb::FrequencyRecord{});
  }
  for (const auto& r : file.slots) {
    check(r.frequency.size() <= 255 && r.description.size() <= 255 &&
          r.comment.size() <= 255 && r.stamp.size() <= 12);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (int layout = 0; layout < 2; ++layout) {
    tb::FrequencyFile file;
    file.formatVersion = layout;
    std::istringstream in(bytes);
    tb::readStandardFile(in, file, {});
    checkInvariants(file);
    check(file.formatVersion == 0);

    // What was read writes and reads back to the same records.
    file.formatVersion = layout;
    const std::string saved = tb::encodeStandardFile(file);
    tb::FrequencyFile again;
    again.formatVersion = layout;
    std::istringstream back(saved);
    tb::readStandardFile(back, again, {});
    check(again.recordCount == file.recordCount);
    check(again.slots == file.slots);
    check(again.priorityRecord == file.priorityRecord);

    // Merged with duplicate checking into a file that is nearly full.
    tb::FrequencyFile merged;
    merged.recordCount = 395;
    for (int n = 1; n <= 395; ++n) {
      merged.slots[n].frequency = "0146.52000";
    }
    merged.formatVersion = layout;
    std::istringstream again2(bytes);
    tb::readStandardFile(again2, merged, {.checkDuplicates = true});
    checkInvariants(merged);
  }
  return 0;
}

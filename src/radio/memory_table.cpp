// The one table from protocol family to memory steps, beside the family
// table of the tuning steps.
#include <array>

#include "radio/memory_family.h"

namespace tb {

namespace {

// Entries are placed by the family's number, so the order of the calls does not matter. A family
// with no call here keeps the default commands that table{} gave it.
std::array<MemoryCommands, kProtocolFamilies> buildTable() {
  std::array<MemoryCommands, kProtocolFamilies> table{};
  auto set = [&table](ProtocolFamily f, MemoryCommands c) {
    table[static_cast<int>(f)] = c;
  };
  set(ProtocolFamily::kIcom, icomMemoryCommands());
  set(ProtocolFamily::kYaesu, yaesuMemoryCommands());
  set(ProtocolFamily::kKenwood, kenwoodMemoryCommands());
  set(ProtocolFamily::kAor3000, ar3000MemoryCommands());
  set(ProtocolFamily::kJapanRadio, nrdMemoryCommands());
  set(ProtocolFamily::kDrake, drakeMemoryCommands());
  set(ProtocolFamily::kAor2500, aor2500MemoryCommands());
  return table;
}

}  // namespace

// The table is built on the first call and kept, so the returned reference stays valid. A number
// outside 0..kProtocolFamilies - 1 gets the default kNone instead of reading past the array.
const MemoryCommands& memoryCommands(ProtocolFamily family) {
  static const std::array<MemoryCommands, kProtocolFamilies> kTable =
      buildTable();
  int i = static_cast<int>(family);
  static const MemoryCommands kNone{};
  return i >= 0 && i < kProtocolFamilies ? kTable[static_cast<size_t>(i)]
                                         : kNone;
}

}  // namespace tb

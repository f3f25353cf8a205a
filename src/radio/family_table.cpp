// The one table from protocol family to command set. A family that gets its
// commands adds its entry here and nowhere else.
#include <array>

#include "radio/family_commands.h"

namespace tb {

namespace {

std::array<FamilyCommands, kProtocolFamilies> buildTable() {
  std::array<FamilyCommands, kProtocolFamilies> table{};
  auto set = [&table](ProtocolFamily f, FamilyCommands c) {
    table[static_cast<int>(f)] = c;
  };
  set(ProtocolFamily::kIcom, icomCommands());
  set(ProtocolFamily::kYaesu, yaesuCommands());
  set(ProtocolFamily::kKenwood, kenwoodCommands());
  set(ProtocolFamily::kAor3000, ar3000Commands());
  set(ProtocolFamily::kJapanRadio, nrdCommands());
  set(ProtocolFamily::kDrake, drakeCommands());
  set(ProtocolFamily::kAor2500, aor2500Commands());
  set(ProtocolFamily::kOptoScan, optoScanCommands());
  set(ProtocolFamily::kRigctld, rigctldCommands());
  return table;
}

}  // namespace

const FamilyCommands& familyCommands(ProtocolFamily family) {
  static const std::array<FamilyCommands, kProtocolFamilies> kTable =
      buildTable();
  return kTable[static_cast<int>(family)];
}

}  // namespace tb

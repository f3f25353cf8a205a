// The one table from protocol family to command set. A family that gets its
// commands adds its entry here and nowhere else.
#include <array>

#include "radio/family_commands.h"

namespace tb {

namespace {

std::array<FamilyCommands, kProtocolFamilies> buildTable() {
  std::array<FamilyCommands, kProtocolFamilies> table{};
  table[static_cast<int>(ProtocolFamily::kIcom)] = icomCommands();
  return table;
}

}  // namespace

const FamilyCommands& familyCommands(ProtocolFamily family) {
  static const std::array<FamilyCommands, kProtocolFamilies> kTable =
      buildTable();
  return kTable[static_cast<int>(family)];
}

}  // namespace tb

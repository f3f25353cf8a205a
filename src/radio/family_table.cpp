// The one table from protocol family to command set. A family that gets its
// commands adds its entry here and nowhere else.
#include <array>

#include "radio/family_commands.h"
#include "radio/signal_letter.h"

namespace tb {

namespace {

/// The demo radio says nothing on a wire; it only makes up readings.
FamilyCommands simulatedCommands() {
  FamilyCommands c;
  c.listen = [](Shell&, RadioState& radio) {
    radio.listen.letter = SimulatedRadio(radio.listen);
  };
  return c;
}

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
  set(ProtocolFamily::kSimulated, simulatedCommands());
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

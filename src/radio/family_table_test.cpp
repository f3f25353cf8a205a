// The family table: every family that speaks on a wire has its steps.
// Each family's bytes are tested beside its code (families/*/*_test.cpp).
#include <gtest/gtest.h>

#include "radio/family_commands.h"

namespace tb {
namespace {

TEST(FamilyTableTest, OnlyTheSimulatedRadioIsEmpty) {
  for (int k = 0; k < kRadioKinds; ++k) {
    SCOPED_TRACE(k);
    ProtocolFamily f = familyOf(k);
    const FamilyCommands& c = familyCommands(f);
    bool any = c.frequencyFirst || c.civRuleMode || c.tuningCommand ||
               c.modeStep || c.setMode;
    EXPECT_EQ(any,
              f != ProtocolFamily::kSimulated && f != ProtocolFamily::kNone);
  }
}

}  // namespace
}  // namespace tb

// Alt+B in the list editor asks the radio's default bandwidth, as the
// function keypad does.
#include <gtest/gtest.h>

#include "app/app_rig.h"

namespace tb {
namespace {

constexpr int kAltBScanCode = 48;

TEST(DefaultBandwidth, AltBInTheListEditorSetsTheDrakesDefault) {
  testing::AppRig rig;
  rig.app.config.radioKind = kind::kDrake;
  rig.pastBanner();
  rig.type("B3");  // the list editor on the working file
  rig.extended(kAltBScanCode);
  rig.type("2");
  EXPECT_FALSE(rig.run());
  EXPECT_TRUE(rig.console.shown("SET DEFAULT BNDWIDTH:"));
  EXPECT_EQ(rig.app.radio.families.drake.slots[0], "W1");
  EXPECT_EQ(rig.app.radio.catalogue.labels[kBandwidthDefaultSlot], "Bandw=1.8");
}

}  // namespace
}  // namespace tb

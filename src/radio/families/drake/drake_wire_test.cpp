// The bytes this family puts on the wire for a tune, a mode change and the
// remote hand-over, through the real link into a fake port.
#include <gtest/gtest.h>

#include "platform/program_error.h"
#include "radio/families/kenwood/kenwood.h"
#include "radio/families/optoscan/optoscan.h"
#include "radio/family_commands.h"
#include "radio/family_wire_rig.h"
#include "radio/signal_letter.h"
#include "radio/tuning.h"
#include "shell/keys.h"

namespace tb {
namespace {

using testing::RadioRig;
using testing::Wire;

TEST(DrakeWireTest, PacedCommands) {
  Wire w(9, 22);
  w.rig.radio.families.extras.bandwidth = 2;
  w.tune(145.5);
  EXPECT_EQ(w.text(), "M5\rAS\rF 145.5000\rW1\r");
  const auto& writes = w.rig.port->writes;
  ASSERT_EQ(writes.size(), 20u);
  for (size_t i = 1; i < writes.size(); ++i) {
    EXPECT_EQ(writes[i].bytes.size(), 1u);
    EXPECT_NEAR(testing::gapAfter(*w.rig.port, i - 1), 0.015, 1e-6);
  }
  w.rig.radio.families.extras.agc = 2;
  w.rig.radio.families.extras.bandwidth = 0;
  w.rig.radio.tuning.mode = 25;
  w.tune(14.25);
  EXPECT_EQ(w.text(), "M4\rAO\rF 14.25000\rW6\r");
  SetRemoteState(w.rig.shell(), w.rig.radio);
  SetRemoteState(w.rig.shell(), w.rig.radio);
  EXPECT_EQ(w.text(), "PO\r");
  EXPECT_EQ(w.rig.radio.listen.remoteState, 1);
}

TEST(DrakeWireTest, ReadBackWaitsForRAndReopens) {
  RadioRig rig(false);
  rig.select(9);
  rig.open();
  rig.radio.tuning.autoRead = true;
  int redraws = 0;
  rig.radio.hooks.redrawScanScreen = [&] { ++redraws; };
  rig.rig.console.key('x', 0.5);
  rig.rig.console.key('r', 3.0);
  double before = rig.rig.clock.now();
  ReadBackTuning(rig.shell(), rig.radio);
  EXPECT_GE(rig.rig.clock.now() - before, 3.5);
  EXPECT_EQ(rig.port->opens, 1);  // a new port: the old one was closed
  EXPECT_TRUE(radioLinkOpen(rig.radio));
  EXPECT_FALSE(rig.radio.tuning.autoRead);
  EXPECT_EQ(redraws, 1);
}

}  // namespace
}  // namespace tb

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

TEST(OptoScanWireTest, TuneModeAndRelease) {
  RadioRig fresh;
  fresh.select(12);
  fresh.open();
  EXPECT_EQ(fresh.sent(), "FE FE 80 E0 7F 02 FD");
  Wire w(12, 22);
  w.tune(145.5);
  EXPECT_EQ(w.rig.sent(),
            "FE FE 80 E0 01 05 FD FE FE 80 E0 00 00 00 50 45 01 FD");
  w.tune(1296.12345);
  EXPECT_EQ(w.rig.sent(), "FE FE 80 E0 00 50 34 12 96 12 FD");
  w.rig.radio.tuning.mode = 23;
  SetRadioMode(w.rig.shell(), w.rig.radio, 23);
  EXPECT_EQ(w.rig.sent(), "FE FE 80 E0 00 50 34 12 96 12 FD");
  // A pause keeps the interface; the way back to the main menu releases it.
  w.rig.radio.listen.remoteState = 1;
  SetRemoteState(w.rig.shell(), w.rig.radio);
  EXPECT_EQ(w.rig.sent(), "");
  releaseRadioForMainMenu(w.rig.shell(), w.rig.radio);
  EXPECT_EQ(w.rig.sent(), "FE FE 80 E0 7F 01 FD");
}

}  // namespace
}  // namespace tb

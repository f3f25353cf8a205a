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

TEST(YaesuWireTest, TuneSendsTheFrequencyAndModeBlocks) {
  struct Row {
    int kind;
    double mhz;
    int mode;
    int lastMode;
    const char* bytes;
  };
  const Row rows[] = {
      {1, 145.5, 23, 0, "0A 14 55 00 00 0D 17 00 00 00 00 0D"},
      {0, 14.25, 17, 0, "00 50 42 01 0A 0D 11 00 00 00 00 0D"},
      {2, 7.05, 16, 0, "00 50 70 00 01 00 00 00 01 80"},
      // CW is sent as LSB on the FT-767.
      {4, 145.5, 25, 0,
       "00 00 55 14 08 00 00 00 00 0B 00 00 00 10 0A 0D 00 00 00 00 0B"},
      {15, 145.5, 22, 0,
       "00 00 55 14 08 00 00 00 00 0B 00 00 55 14 0A 0D 00 00 00 00 0B"},
      {11, 145.5, 23, 0, "00 00 55 14 0A 0D 00 00 55 05 0C 0D"},
      // Mode changed, the frequency position, and the tuning command.
      {32, 7.1, 17, 16,
       "00 00 71 00 0A 00 00 71 01 0C 00 00 71 01 0C 00 00 71 01 0C"},
      // Unchanged mode: no block for the mode change.
      {34, 145.5, 23, 23, "00 00 55 14 0A 00 00 55 06 0C 00 00 55 06 0C"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    Wire w(row.kind, row.mode);
    w.rig.radio.tuning.lastIcomMode = row.lastMode;
    w.tune(row.mhz);
    EXPECT_EQ(w.rig.sent(), row.bytes);
  }
}

TEST(YaesuWireTest, Frg8800PausesBetweenFrequencyAndMode) {
  Wire w(2, 16);
  w.tune(7.05);
  ASSERT_EQ(w.rig.port->writes.size(), 2u);
  EXPECT_NEAR(testing::gapAfter(*w.rig.port, 0), 0.15, 1e-6);
}

TEST(YaesuWireTest, StartAndRemoteBlocks) {
  Wire frg100(32);
  RadioRig fresh;
  fresh.select(32);
  fresh.open();
  EXPECT_EQ(fresh.sent(), "00 00 00 00 05");

  struct Row {
    int kind;
    const char* toPc;
    const char* release;
  };
  for (Row row : {Row{2, "00 01 00 00 00", "00 00 00 80 00"},
                  Row{4, "00 00 00 00 00 00 00 00 00 0B",
                      "00 00 00 01 00 00 00 00 00 0B"},
                  Row{0, "", ""}}) {
    SCOPED_TRACE(row.kind);
    Wire w(row.kind);
    auto call = [&] { SetRemoteState(w.rig.shell(), w.rig.radio); };
    call();
    EXPECT_EQ(w.rig.sent(), row.toPc);
    call();  // the latch holds until the screen clears it
    EXPECT_EQ(w.rig.sent(), "");
    w.rig.radio.listen.remoteLatch = 0;
    call();
    EXPECT_EQ(w.rig.sent(), row.release);
  }
}

TEST(YaesuWireTest, ModeChangeAloneSendsTheModeBlock) {
  Wire w(0, 17);
  w.rig.radio.tuning.mode = 25;
  SetRadioMode(w.rig.shell(), w.rig.radio, 25);
  EXPECT_EQ(w.rig.sent(), "19 00 00 00 00 0D");
  Wire w2(2, 16);
  w2.rig.radio.tuning.mode = 22;
  SetRadioMode(w2.rig.shell(), w2.rig.radio, 22);
  EXPECT_EQ(w2.rig.sent(), "00 00 00 0C 80");
}

}  // namespace
}  // namespace tb

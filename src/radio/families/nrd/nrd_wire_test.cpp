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

TEST(NrdWireTest, TuneLinesAndRemote) {
  struct Row {
    int kind;
    const char* text;
  };
  for (Row row : {Row{8, "D3\r\rF14250000\r\rG1\r\rB0\r\rA0\r\r"},
                  Row{7, "D3\rF014250000\rG1\rB0\rA0\r"}}) {
    SCOPED_TRACE(row.kind);
    Wire w(row.kind, 16);
    w.rig.radio.families.extras.agc = 1;
    w.tune(14.25);
    EXPECT_EQ(w.text(), row.text);
  }
  Wire w(8, 18);
  w.rig.radio.families.extras.bandwidth = 3;
  w.rig.radio.families.extras.attenuator = 1;
  w.tune(0.6);
  EXPECT_EQ(w.text(), "D2\r\rF00600000\r\rG0\r\rB2\r\rA1\r\r");
  w.rig.radio.tuning.mode = 25;
  SetRadioMode(w.rig.shell(), w.rig.radio, 25);
  EXPECT_EQ(w.text(), "D1\r\r");

  int& state = w.rig.radio.listen.remoteState;
  SetRemoteState(w.rig.shell(), w.rig.radio);
  EXPECT_EQ(w.text(), "H1\r\r");
  w.rig.radio.tuning.autoRead = true;
  SetRemoteState(w.rig.shell(), w.rig.radio);
  EXPECT_EQ(w.text(), "");  // the NRD-535 reading back stays under control
  EXPECT_EQ(state, 1);
  w.rig.radio.tuning.autoRead = false;
  SetRemoteState(w.rig.shell(), w.rig.radio);
  EXPECT_EQ(w.text(), "H0\r\r");
  EXPECT_EQ(state, 0);
}

}  // namespace
}  // namespace tb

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

TEST(Aor2500WireTest, FrequencyCommandAndModeChange) {
  Wire w(10, 23);
  w.tune(145.5);
  // A port without modem lines gets the text without the handshake.
  EXPECT_EQ(w.rig.sent(), "20 46 52 00 00 55 14 0D 0A");
  w.rig.radio.tuning.mode = 22;
  SetRadioMode(w.rig.shell(), w.rig.radio, 22);
  EXPECT_EQ(w.rig.sent(), "20 46 52 80 00 55 14 0D 0A");
  w.tune(7.05);  // the new mode went out already: one command
  EXPECT_EQ(w.rig.sent(), "20 46 52 80 50 70 00 0D 0A");
  w.tune(7.05);
  EXPECT_EQ(w.rig.sent(), "20 46 52 80 50 70 00 0D 0A");
}

TEST(Aor2500WireTest, HandshakeIsKeptWhereTheLinesExist) {
  RadioRig rig;
  rig.select(10);
  rig.onNewPort = [](FakeSerialPort& p) {
    p.lines.present = true;
    p.lines.cts = true;  // never drops: the radio is not answering
  };
  rig.open();
  rig.sent();
  rig.radio.tuning.mode = 23;
  int code = 0;
  try {
    TuneRadio(rig.shell(), rig.radio, 145.5);
  } catch (const ProgramError& e) {
    code = e.code();
  }
  EXPECT_EQ(code, errc::kDeviceTimeout);
  EXPECT_EQ(rig.sent(), "20");
}

}  // namespace
}  // namespace tb

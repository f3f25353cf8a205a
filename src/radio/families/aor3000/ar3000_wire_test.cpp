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

TEST(Ar3000WireTest, FullLineThenShortLine) {
  struct Row {
    int kind;
    const char* first;
    const char* second;
  };
  for (Row row : {Row{6, " 5S 0145.50000 T W\r", "0146.0000W\r"},
                  Row{3, " 5S 0145.50000 T W\r", "0146.0000W\rG\r\r"}}) {
    SCOPED_TRACE(row.kind);
    Wire w(row.kind, 23);
    w.rig.radio.families.extras.increment = 0.005;
    w.tune(145.5);
    EXPECT_EQ(w.text(), row.first);
    w.tune(146.0);
    EXPECT_EQ(w.text(), row.second);
    // A new attenuator setting needs the full line again.
    w.rig.radio.families.extras.attenuator = 1;
    w.tune(146.0);
    EXPECT_EQ(w.text(), " 5S 0146.00000 R W\r");
  }
  Wire w(3, 27);
  w.tune(0.9);
  EXPECT_EQ(w.text(), " 5S 0000.90000 T A\r");
  EXPECT_EQ(w.rig.radio.tuning.mode, 21);
  w.rig.radio.families.extras.speaker = 1;
  w.rig.radio.tuning.mode = 25;
  SetRadioMode(w.rig.shell(), w.rig.radio, 25);
  EXPECT_EQ(w.text(), "0000.90000 T C\rE\r");
}

}  // namespace
}  // namespace tb

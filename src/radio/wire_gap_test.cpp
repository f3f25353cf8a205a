// The pauses between the commands of one tune, measured on the line.
#include <gtest/gtest.h>

#include <vector>

#include "radio/family_wire_rig.h"
#include "radio/framing.h"

namespace tb {
namespace {

using testing::Wire;

// Every pause between two commands is a gap on the line: measured from the
// moment the first command's last byte has left to the start of the next.
TEST(WireGapTest, PausesAreMeasuredFromTheEndOfTheBytes) {
  struct Case {
    const char* name;
    int kind;
    int mode;
    std::vector<double> gaps;
  };
  const Case cases[] = {
      // D3, F..., G, B, A: 10 + 7.5 ms, 29 ms, then 10 ms each.
      {"NRD-535 tune", 8, 16, {0.0175, 0.029, 0.01, 0.01}},
      {"NRD-525 tune", 7, 16, {0.0175, 0.029, 0.01, 0.01}},
      // Frequency block, 0B, mode block, 0B.
      {"FT-767GX-A tune", 4, 16, {0.1, 0.01, 0.01}},
      // Frequency block, 0.15 s, mode block.
      {"FRG-8800 tune", 2, 16, {0.15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* portSpec : {"COM1:1200,N,8,1", "COM1:4800,N,8,2"}) {
      SCOPED_TRACE(portSpec);
      Wire w(c.kind, c.mode);
      w.rig.config.radioPortSpec = portSpec;
      w.rig.open();
      w.tune(14.25);  // the first tune may send the mode twice
      w.rig.port->writes.clear();
      w.tune(7.05);
      const auto& writes = w.rig.port->writes;
      ASSERT_EQ(writes.size(), c.gaps.size() + 1);
      for (size_t i = 0; i + 1 < writes.size(); ++i) {
        EXPECT_NEAR(testing::gapAfter(*w.rig.port, i), c.gaps[i], 1e-6)
            << "after " << hexBytes(writes[i].bytes);
      }
    }
  }
}

}  // namespace
}  // namespace tb

// The emulator's line timing: how long bytes take on a paced line, and
// which buses hand the controller's frames back without costing time.
#include "line_pacing.h"

#include <gtest/gtest.h>

#include "family_emulator.h"

namespace tb::rigsim {
namespace {

TEST(LinePacingTest, BytesTakeTheirBitTimesOnOneSharedBus) {
  LinePacing off(0, 10);
  EXPECT_FALSE(off.enabled());
  LinePacing line(1200, 11);  // 4800,N,8,2 would be 11 bits a byte as well
  const double b = 11.0 / 1200;
  EXPECT_DOUBLE_EQ(line.byteSeconds(), b);
  // A frame read at t = 5 has fully arrived 11 byte times later; the answer
  // follows it on the same wire.
  EXPECT_DOUBLE_EQ(line.received(5, 11, false), 5 + 11 * b);
  EXPECT_DOUBLE_EQ(line.answered(8), 5 + 19 * b);
  // More was waiting than one read takes, read a little late: the line was
  // busy all along, so the next bytes follow on.
  EXPECT_DOUBLE_EQ(line.received(5 + 19 * b + 0.01, 16, true), 5 + 35 * b);
  // After a quiet spell the bytes start when they are read, backlog or not:
  // a burst the controller wrote at once gets no credit for the quiet time.
  EXPECT_DOUBLE_EQ(line.received(100, 1, false), 100 + b);
  EXPECT_DOUBLE_EQ(line.received(200, 16, true), 200 + 16 * b);
}

TEST(LinePacingTest, OnlyCivBusesEchoAndTheEchoIsTheEmulatorsOwn) {
  struct Row {
    const char* family;
    bool echoOption;
    bool echoes;
  };
  for (Row row : {Row{"icom", true, true}, Row{"icom", false, false},
                  Row{"opto", true, true}, Row{"opto", false, true},
                  Row{"yaesu", true, false}, Row{"kenwood", true, false},
                  Row{"ar3000", true, false}, Row{"nrd", true, false},
                  Row{"drake", true, false}, Row{"aor2500", true, false}}) {
    SCOPED_TRACE(row.family);
    EXPECT_EQ(busEchoes(row.family, row.echoOption), row.echoes);
  }
  // The interface answers a status query after handing the query back; the
  // pacing counts only what follows the echo as the answer's time.
  FamilyOptions o;
  o.family = "opto";
  o.kind = 12;
  auto opto = makeEmulator(o);
  const std::string query("\xFE\xFE\x80\xE0\x7F\x05\xFD", 7);
  std::string out = opto->receive(query, 0);
  EXPECT_EQ(out.substr(0, query.size()), query);
  EXPECT_GT(out.size(), query.size());
}

}  // namespace
}  // namespace tb::rigsim

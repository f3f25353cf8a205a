/*
 * Follows one console wait after another on a fake clock, with serial input and a key arriving at
 * different times. It checks both the reason each wait ended and how far the clock jumped.
 */
#include "platform/scripted_console.h"

#include <gtest/gtest.h>

#include "platform/fake_serial_port.h"

namespace tb {
namespace {

TEST(ScriptedConsoleTest, WaitJumpsToTheNextKeyOrTheInputDue) {
  FakeClock clock(100);
  ScriptedConsole console(clock);
  FakeSerialPort port(clock);
  port.open("/dev/fake", SerialSettings{}, PortDirection::kReadWrite);
  port.deliver("x", 2);
  console.key('k', 5);
  InputSource source = port.inputSource();
  // Starting at 100, the wait ends at 101, before the input due at 102 and the key ready at 105.
  EXPECT_EQ(console.waitKeyOrInput(1, source), InputWait::kTimedOut);
  EXPECT_DOUBLE_EQ(clock.now(), 101);
  EXPECT_EQ(console.waitKeyOrInput(10, source), InputWait::kInput);
  EXPECT_DOUBLE_EQ(clock.now(), 102);
  EXPECT_EQ(port.read(8), "x");
  EXPECT_EQ(console.waitKeyOrInput(10, source), InputWait::kKey);
  EXPECT_DOUBLE_EQ(clock.now(), 105);
  RawKey k;
  ASSERT_TRUE(console.readKey(0, k));
  EXPECT_EQ(k.ch, 'k');
  // Nothing typed and nothing due any more: the headless run is over.
  EXPECT_THROW(console.waitKeyOrInput(10, source), ScriptExhausted);
  port.close();
  // The source is used after its port has closed and must still answer, with nothing waiting.
  EXPECT_FALSE(source.waiting());
}

}  // namespace
}  // namespace tb

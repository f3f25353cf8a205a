/*
 * Drives a SerialLink on top of a fake serial port, with a fake clock handed to both, and checks
 * how the port options turn into waits, written bytes and error codes. A typical test opens the
 * link with a parsed port string, presets what the fake device will do through its fields, makes a
 * call and then compares the bytes recorded and the time that passed on the clock. The link can be
 * opened again without a close, which several tests use to change options while the fake keeps its
 * state.
 */
#include "platform/serial_link.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/error_test_support.h"
#include "platform/fake_serial_port.h"
#include "platform/program_error.h"

namespace tb {
namespace {

class SerialLinkTest : public ::testing::Test {
 protected:
  // The raw pointer is taken before the move, because p is empty afterwards. The link owns the
  // port, so `port` is valid only while `link` lives. `clock` is declared before `link` and is
  // therefore destroyed after it.
  SerialLinkTest() {
    auto p = std::make_unique<FakeSerialPort>(clock);
    port = p.get();
    link = std::make_unique<SerialLink>(std::move(p), clock);
  }
  // A string that does not parse marks the test as failed but lets it run on with a default
  // PortSpec, so the empty optional is never dereferenced.
  PortSpec portSpec(const char* text) {
    auto s = parsePortSpec(text);
    EXPECT_TRUE(s.has_value()) << text;
    return s.value_or(PortSpec{});
  }
  int errorCodeOf(const std::function<void()>& f) { return testing::codeOf(f); }

  FakeClock clock;
  FakeSerialPort* port;
  std::unique_ptr<SerialLink> link;
};

TEST_F(SerialLinkTest, OpenRaisesDtrAndRtsUnlessRs) {
  link->open("/dev/x", portSpec("COM1:1200,N,8,1,DS0"),
             PortDirection::kReadWrite);
  EXPECT_TRUE(port->dtr);
  EXPECT_TRUE(port->rts);
  EXPECT_EQ(port->settings, (SerialSettings{1200, 'N', 8, 1}));
  // Opened without a close in between: the link must pass the new settings and direction to the
  // port, not keep the old ones. The parser folds case, so "rs" works like "RS" and leaves RTS
  // down while DTR still goes up.
  link->open("/dev/x", portSpec("COM1:4800,N,8,2,DS0,rs"),
             PortDirection::kOutputOnly);
  EXPECT_TRUE(port->dtr);
  EXPECT_FALSE(port->rts);
  EXPECT_EQ(port->direction, PortDirection::kOutputOnly);
  EXPECT_EQ(port->opens, 2);
}

TEST_F(SerialLinkTest, ParityOptionReachesThePort) {
  // The parser records PE only in the options and leaves settings.checkParity false, so the flag
  // reaches the port only if the link copies it across. The row without PE comes last to show that
  // the flag does not stick from an earlier open.
  for (auto [text, check] : {std::pair{"COM1:1200,E,7,1,DS0,PE", true},
                             std::pair{"COM1:1200,E,7,1,DS0,pe", true},
                             std::pair{"COM1:1200,E,7,1,DS0", false}}) {
    SCOPED_TRACE(text);
    link->open("/dev/x", portSpec(text), PortDirection::kReadWrite);
    EXPECT_EQ(port->settings.checkParity, check);
  }
}

TEST_F(SerialLinkTest, OpenWaitsForDsrAndCarrierWithinTheirTimeOuts) {
  // DSR comes on 0.5 s after the open: within the default 1000 ms.
  double opened = clock.now();
  // The lines are a function of the clock here, so DSR can change while the open is still waiting.
  // Carrier stays off, which does not matter to the first open because the CD time-out defaults to
  // 0.
  port->linesAt = [&](double now) {
    ModemLines m;
    m.dsr = now >= opened + 0.5;
    m.cts = true;
    return m;
  };
  link->open("/dev/x", portSpec("COM1:1200,N,8,1"), PortDirection::kReadWrite);
  // The two bounds show that the open ends soon after DSR comes on, and neither earlier nor at the
  // end of the full second.
  EXPECT_GE(clock.now(), opened + 0.5);
  EXPECT_LT(clock.now(), opened + 0.6);

  // Carrier never comes: CD300 gives up after 0.3 s with a time-out.
  double before = clock.now();
  // By now DSR and CTS are both on, so the missing carrier alone can end this open.
  EXPECT_EQ(errorCodeOf([&] {
              link->open("/dev/x", portSpec("COM1:1200,N,8,1,CD300"),
                         PortDirection::kReadWrite);
            }),
            errc::kDeviceTimeout);
  EXPECT_NEAR(clock.now() - before, 0.3, 0.02);
  EXPECT_FALSE(link->isOpen());
}

TEST_F(SerialLinkTest, WriteChecksCtsUnlessSwitchedOff) {
  struct Case {
    const char* portSpec;
    bool cts;
    int expectedCode;
    double waited;
  };
  // Options are applied from left to right. RS sets the CTS time-out to 0, so the write goes out
  // with CTS off; a CS400 after it turns the check on again and the write gives up after 0.4 s.
  // Code 0 stands for a call that did not throw.
  const Case cases[] = {
      {"COM1:1200,N,8,1,DS0", true, 0, 0},
      {"COM1:1200,N,8,1,DS0", false, errc::kDeviceTimeout, 1.0},
      {"COM1:1200,N,8,1,DS0,CS250", false, errc::kDeviceTimeout, 0.25},
      {"COM1:1200,N,8,1,DS0,CS0", false, 0, 0},
      {"COM1:1200,N,8,1,DS0,RS", false, 0, 0},
      {"COM1:1200,N,8,1,DS0,RS,CS400", false, errc::kDeviceTimeout, 0.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.portSpec);
    // All rows share one fake port, so bytes from the row before must go first.
    port->writes.clear();
    port->lines = ModemLines{c.cts, true, false, false, false, true};
    link->open("/dev/x", portSpec(c.portSpec), PortDirection::kReadWrite);
    double before = clock.now();
    EXPECT_EQ(errorCodeOf([&] { link->write("AB"); }), c.expectedCode);
    EXPECT_NEAR(clock.now() - before, c.waited, 0.02);
    // A write that times out on the handshake must not have sent any of its bytes.
    EXPECT_EQ(port->written(), c.expectedCode == 0 ? "AB" : "");
  }
}

TEST_F(SerialLinkTest, WriteChecksDsrAndCarrierWhenAsked) {
  // DSR off: DS0 lets both the open and the write through.
  port->lines = ModemLines{true, false, true, false, false, true};
  link->open("/dev/x", portSpec("COM1:1200,N,8,1,DS0"),
             PortDirection::kReadWrite);
  link->write("x");
  EXPECT_EQ(port->written(), "x");
  // With DS500 the write waits for DSR and gives up.
  port->lines.dsr = true;
  // DS500 makes the open wait for DSR as well, so the line is on for the open and dropped only
  // before the write.
  link->open("/dev/x", portSpec("COM1:1200,N,8,1,DS500"),
             PortDirection::kReadWrite);
  port->lines.dsr = false;
  EXPECT_EQ(errorCodeOf([&] { link->write("y"); }), errc::kDeviceTimeout);
  // Carrier is checked only with a CD time-out.
  port->lines.dsr = true;
  link->open("/dev/x", portSpec("COM1:1200,N,8,1,DS0,CD200"),
             PortDirection::kReadWrite);
  port->lines.dcd = false;
  EXPECT_EQ(errorCodeOf([&] { link->write("z"); }), errc::kDeviceTimeout);
  // Still just the first "x": neither "y" nor "z" reached the port.
  EXPECT_EQ(port->written(), "x");
}

TEST_F(SerialLinkTest, PortWithoutModemLinesActsAsLoopedBack) {
  // Each raw value is the opposite of what a looped-back cable shows, so the results below cannot
  // be the raw lines passed on. The open also passes its default DSR check although the raw DSR is
  // off.
  port->lines = ModemLines{false, false, true, true, true, false};
  link->open("/dev/x", portSpec("COM1:1200,N,8,1"), PortDirection::kReadWrite);
  link->write("hello");
  EXPECT_EQ(port->written(), "hello");
  ModemLines m = link->modemLines();
  EXPECT_FALSE(m.present);
  EXPECT_TRUE(m.cts);
  EXPECT_TRUE(m.dsr);
  EXPECT_FALSE(m.dcd);
  EXPECT_FALSE(m.ri);
  EXPECT_EQ(link->waitForCts(true, 1.0), WaitResult::kReady);
}

TEST_F(SerialLinkTest, KeyEndsAHandshakeWaitAsATimeOut) {
  port->lines = ModemLines{false, true, false, false, false, true};
  // 60000 ms is below the parser's limit of 65535 and far longer than the test allows, so only the
  // key can end the wait in time.
  link->open("/dev/x", portSpec("COM1:1200,N,8,1,CS60000"),
             PortDirection::kReadWrite);
  double before = clock.now();
  bool key = false;
  // Reading the lines also presses the key once 0.1 s have passed, so it comes in the middle of
  // the wait. CTS stays off throughout.
  port->linesAt = [&](double now) {
    key = now > before + 0.1;
    return ModemLines{false, true, false, false, false, true};
  };
  // A write has no result for a key press, so it reports the time-out code, whereas waitForCts
  // returns kKeyWaiting.
  EXPECT_EQ(errorCodeOf([&] { link->write("x", [&] { return key; }); }),
            errc::kDeviceTimeout);
  EXPECT_LT(clock.now() - before, 0.2);
}

TEST_F(SerialLinkTest, StalledDeviceEndsInTimeOutNotHang) {
  link->open("/dev/x", portSpec("COM1:1200,N,8,1,DS0"),
             PortDirection::kReadWrite);
  // The device takes "ABC" and then stalls; the link has to remember "DEFG" as the unsent rest.
  port->acceptLimit = 3;
  EXPECT_EQ(errorCodeOf([&] { link->write("ABCDEFG"); }), errc::kDeviceTimeout);
  // The device takes bytes again: the retry sends the rest of the frame,
  // never its start a second time.
  port->acceptLimit = -1;
  link->write("ABCDEFG");
  EXPECT_EQ(port->written(), "ABCDEFG");
  // Cut short again, and then something else is sent: the broken frame is
  // finished first.
  port->writes.clear();
  port->acceptLimit = 3 + 4 + 2;  // 7 taken so far, then "12"
  EXPECT_EQ(errorCodeOf([&] { link->write("1234"); }), errc::kDeviceTimeout);
  port->acceptLimit = -1;
  // The text differs from the broken frame, so it is not taken as a retry: "34" goes out first,
  // then all of "xyz".
  link->write("xyz");
  EXPECT_EQ(port->written(), "1234xyz");
  // A drain that never ends is a time-out too.
  port->queuedSeconds = 60;
  EXPECT_EQ(errorCodeOf([&] { link->write("q"); }), errc::kDeviceTimeout);
}

// A command is done when its bytes have left the wire: at 1200 baud, 8N1,
// an 11-byte frame takes 11 x 10 / 1200 s, and a pause after it is a gap on
// the line, not time spent while the frame still goes out.
TEST_F(SerialLinkTest, WriteReturnsOnceTheBytesHaveLeftTheWire) {
  struct Case {
    const char* portSpec;
    double queuedSeconds;  // how long the driver holds the bytes
    double expected;
  };
  // A character is a start bit, the data bits, a parity bit if used, and the stop bits: 10 bits
  // for 8N1 and 7E1, 11 for 8N2. In the last row the wire time is 110 / 9600, about 0.011 s, so
  // the longer drain decides.
  const Case cases[] = {
      {"COM1:1200,N,8,1,DS0", 0, 11 * 10 / 1200.0},
      {"COM1:9600,N,8,2,DS0", 0, 11 * 11 / 9600.0},
      {"COM1:4800,E,7,1,DS0", 0, 11 * 10 / 4800.0},
      // A real port that reports its queue empty only later: the drain.
      {"COM1:9600,N,8,1,DS0", 0.5, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.portSpec);
    link->open("/dev/x", portSpec(c.portSpec), PortDirection::kReadWrite);
    port->writes.clear();
    port->queuedSeconds = c.queuedSeconds;
    int drains = port->drains;
    double began = clock.monotonic();
    link->write("ABCDEFGHIJK");
    EXPECT_NEAR(clock.monotonic() - began, c.expected, 1e-9);
    EXPECT_EQ(port->drains, drains + 1);
    // The second write must start the full 0.15 s after the first has left the wire, so the
    // distance between the two starts is the transmission time plus the pause.
    clock.sleep(0.15);
    link->write("L");
    ASSERT_EQ(port->writes.size(), 2u);
    EXPECT_NEAR(port->writes[1].time - port->writes[0].time, c.expected + 0.15,
                1e-6);
  }
}

TEST_F(SerialLinkTest, PartialWritesContinueWithTheRemainingBytes) {
  link->open("/dev/x", portSpec("COM1:1200,N,8,1,DS0"),
             PortDirection::kReadWrite);
  // Eight bytes at three a time make writes of 3, 3 and 2. A short write counts as progress, not
  // as an error.
  port->writeChunk = 3;
  link->write("FEFE34E0");
  ASSERT_EQ(port->writes.size(), 3u);
  EXPECT_EQ(port->writes[0].bytes, "FEF");
  EXPECT_EQ(port->writes[1].bytes, "E34");
  EXPECT_EQ(port->writes[2].bytes, "E0");
}

// A device lost while reading (an adapter pulled, the emulator stopped) is
// opened again by the next call of any kind, so that a retry finds it once
// it is back, instead of asking the dead descriptor for ever.
TEST_F(SerialLinkTest, LostDeviceIsOpenedAgainByTheNextCall) {
  link->open("/dev/x", portSpec("COM1:1200,N,8,1,DS0"),
             PortDirection::kReadWrite);
  int opens = port->opens;
  port->readErrno = ENODEV;
  EXPECT_EQ(errorCodeOf([&] { link->waitFor(1, 1.0); }),
            errc::kDeviceUnavailable);
  // The port is closed but the link still counts as open: its state says that the caller wants the
  // device, not that the device is there.
  EXPECT_FALSE(port->isOpen());
  EXPECT_TRUE(link->isOpen());
  // Still gone: every call says so.
  port->readErrno = 0;
  port->openErrno = ENOENT;
  EXPECT_EQ(errorCodeOf([&] { link->waiting(); }), errc::kDeviceUnavailable);
  EXPECT_EQ(errorCodeOf([&] { link->modemLines(); }), errc::kDeviceUnavailable);
  // Back: the next call opens it with the same settings and carries on.
  port->openErrno = 0;
  // The bytes arrive only through a new open, so the wait below can succeed only if the link has
  // opened the port again.
  port->onOpen = [](FakeSerialPort& p) { p.deliver("ok"); };
  EXPECT_EQ(link->waitFor(2, 1.0), WaitResult::kReady);
  EXPECT_EQ(port->opens, opens + 1);
  EXPECT_EQ(port->device, "/dev/x");
  EXPECT_EQ(port->settings.baud, 1200);
  link->write("x");
  EXPECT_EQ(port->written(), "x");
  // A link closed on purpose stays closed.
  link->close();
  // The device could be opened now, yet the count stays the same: after close() the link does not
  // try.
  EXPECT_EQ(errorCodeOf([&] { link->waiting(); }), errc::kDeviceUnavailable);
  EXPECT_EQ(port->opens, opens + 1);
}

TEST_F(SerialLinkTest, ClosingDropsWhatTheDeviceHasNotSent) {
  link->open("/dev/x", portSpec("COM1:1200,N,8,1,DS0"),
             PortDirection::kReadWrite);
  // Counted after the open, so that only the discard made by close() is measured.
  int before = port->discards;
  link->close();
  EXPECT_EQ(port->discards, before + 1);
  EXPECT_FALSE(link->isOpen());
}

TEST_F(SerialLinkTest, DeviceErrorsCarryTheirCodes) {
  port->openErrno = ENOENT;
  EXPECT_EQ(errorCodeOf([&] {
              link->open("/dev/none", portSpec("COM1:1200,N,8,1"),
                         PortDirection::kReadWrite);
            }),
            errc::kDeviceUnavailable);
  port->openErrno = 0;
  link->open("/dev/x", portSpec("COM1:1200,N,8,1,DS0"),
             PortDirection::kReadWrite);
  port->writeErrno = EIO;
  EXPECT_EQ(errorCodeOf([&] { link->write("x"); }), errc::kDeviceIo);
  port->readErrno = ENODEV;
  EXPECT_EQ(errorCodeOf([&] { link->waitFor(1, 1.0); }),
            errc::kDeviceUnavailable);
  link->close();
  // writeErrno is still EIO, so this code shows that a closed link refuses the write before it
  // reaches the port.
  EXPECT_EQ(errorCodeOf([&] { link->write("x"); }), errc::kDeviceUnavailable);
}

TEST_F(SerialLinkTest, WaitForCountsKeysAndTimeOuts) {
  link->open("/dev/x", portSpec("COM1:1200,N,8,1,DS0"),
             PortDirection::kReadWrite);
  port->deliver("abc", 0.05);
  port->deliver("defg", 0.3);
  double start = clock.now();
  // The three bytes at 0.05 s are not enough; the wait ends when the other four arrive at 0.3 s.
  EXPECT_EQ(link->waitFor(7, 2.0), WaitResult::kReady);
  EXPECT_NEAR(clock.now() - start, 0.3, 0.03);
  EXPECT_EQ(link->readAll(), "abcdefg");

  start = clock.now();
  EXPECT_EQ(link->waitFor(1, 0.5), WaitResult::kTimedOut);
  EXPECT_NEAR(clock.now() - start, 0.5, 0.001);

  bool key = false;
  port->deliver("x", 0.2);
  start = clock.now();
  port->linesAt = nullptr;
  // One byte comes at 0.2 s, short of the five wanted, and the key ends the wait at 0.25 s. The
  // byte stays in the buffer for readAll.
  EXPECT_EQ(link->waitFor(5, 10.0,
                          [&] {
                            key = clock.now() >= start + 0.25;
                            return key;
                          }),
            WaitResult::kKeyWaiting);
  EXPECT_LT(clock.now() - start, 0.3);
  EXPECT_EQ(link->readAll(), "x");
}

TEST_F(SerialLinkTest, OutputOnlyLinkNeverReads) {
  link->open("/dev/x", portSpec("COM1:4800,N,8,2,DS0,rs"),
             PortDirection::kOutputOnly);
  // Bytes do wait at the port, but the link must report none and let the wait run out.
  port->deliver("junk");
  EXPECT_EQ(link->waiting(), 0u);
  EXPECT_EQ(link->readAll(), "");
  EXPECT_EQ(link->waitFor(1, 5.0), WaitResult::kTimedOut);
}

TEST_F(SerialLinkTest, LineEndAndCharacterTime) {
  link->open("/dev/x", portSpec("COM1:9600,N,8,1,DS0"),
             PortDirection::kReadWrite);
  EXPECT_EQ(link->lineEnd(), "\r");
  EXPECT_DOUBLE_EQ(link->characterTime(), 10.0 / 9600);
  link->open("/dev/x", portSpec("COM1:1200,E,7,2,DS0,LF"),
             PortDirection::kReadWrite);
  EXPECT_EQ(link->lineEnd(), "\r\n");
  // One start, seven data, one parity and two stop bits make 11.
  EXPECT_DOUBLE_EQ(link->characterTime(), 11.0 / 1200);
}

TEST_F(SerialLinkTest, CtsWaitFollowsTheLineAndEndsOnKey) {
  link->open("/dev/x", portSpec("COM1:4800,N,8,2,DS0"),
             PortDirection::kReadWrite);
  double start = clock.now();
  port->linesAt = [&](double now) {
    return ModemLines{now >= start + 0.2, true, false, false, false, true};
  };
  EXPECT_EQ(link->waitForCts(true, 5.0), WaitResult::kReady);
  EXPECT_NEAR(clock.now() - start, 0.2, 0.02);
  EXPECT_TRUE(port->dtr);
  EXPECT_TRUE(port->rts);
  // CTS has been on since 0.2 s, so a wait for it to go off can end only on the key or the
  // time-out.
  EXPECT_EQ(link->waitForCts(false, 5.0, [] { return true; }),
            WaitResult::kKeyWaiting);
  EXPECT_EQ(link->waitForCts(false, 0.1), WaitResult::kTimedOut);
}

}  // namespace
}  // namespace tb

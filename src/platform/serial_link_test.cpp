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
  SerialLinkTest() {
    auto p = std::make_unique<FakeSerialPort>(clock);
    port = p.get();
    link = std::make_unique<SerialLink>(std::move(p), clock);
  }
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
  link->open("/dev/x", portSpec("COM1:4800,N,8,2,DS0,rs"),
             PortDirection::kOutputOnly);
  EXPECT_TRUE(port->dtr);
  EXPECT_FALSE(port->rts);
  EXPECT_EQ(port->direction, PortDirection::kOutputOnly);
  EXPECT_EQ(port->opens, 2);
}

TEST_F(SerialLinkTest, ParityOptionReachesThePort) {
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
  port->linesAt = [&](double now) {
    ModemLines m;
    m.dsr = now >= opened + 0.5;
    m.cts = true;
    return m;
  };
  link->open("/dev/x", portSpec("COM1:1200,N,8,1"), PortDirection::kReadWrite);
  EXPECT_GE(clock.now(), opened + 0.5);
  EXPECT_LT(clock.now(), opened + 0.6);

  // Carrier never comes: CD300 gives up after 0.3 s with a time-out.
  double before = clock.now();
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
    port->writes.clear();
    port->lines = ModemLines{c.cts, true, false, false, false, true};
    link->open("/dev/x", portSpec(c.portSpec), PortDirection::kReadWrite);
    double before = clock.now();
    EXPECT_EQ(errorCodeOf([&] { link->write("AB"); }), c.expectedCode);
    EXPECT_NEAR(clock.now() - before, c.waited, 0.02);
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
  EXPECT_EQ(port->written(), "x");
}

TEST_F(SerialLinkTest, PortWithoutModemLinesActsAsLoopedBack) {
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
  link->open("/dev/x", portSpec("COM1:1200,N,8,1,CS60000"),
             PortDirection::kReadWrite);
  double before = clock.now();
  bool key = false;
  port->linesAt = [&](double now) {
    key = now > before + 0.1;
    return ModemLines{false, true, false, false, false, true};
  };
  EXPECT_EQ(errorCodeOf([&] { link->write("x", [&] { return key; }); }),
            errc::kDeviceTimeout);
  EXPECT_LT(clock.now() - before, 0.2);
}

TEST_F(SerialLinkTest, StalledDeviceEndsInTimeOutNotHang) {
  link->open("/dev/x", portSpec("COM1:1200,N,8,1,DS0"),
             PortDirection::kReadWrite);
  port->acceptLimit = 3;
  EXPECT_EQ(errorCodeOf([&] { link->write("ABCDEFG"); }), errc::kDeviceTimeout);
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
  EXPECT_EQ(errorCodeOf([&] { link->write("x"); }), errc::kDeviceUnavailable);
}

TEST_F(SerialLinkTest, WaitForCountsKeysAndTimeOuts) {
  link->open("/dev/x", portSpec("COM1:1200,N,8,1,DS0"),
             PortDirection::kReadWrite);
  port->deliver("abc", 0.05);
  port->deliver("defg", 0.3);
  double start = clock.now();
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
  EXPECT_EQ(link->waitForCts(false, 5.0, [] { return true; }),
            WaitResult::kKeyWaiting);
  EXPECT_EQ(link->waitForCts(false, 0.1), WaitResult::kTimedOut);
}

}  // namespace
}  // namespace tb

// The termios port against a pseudo-terminal: real bytes through the
// kernel, no modem lines, and a far side that can be closed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "platform/error_test_support.h"
#include "platform/program_error.h"
#include "platform/serial_port.h"

namespace tb {
namespace {

// Drives the port from makeTermiosSerialPort() through the slave side of a pseudo-terminal, while
// each test that needs a far device acts as one on the master side. PtyPair owns the master
// descriptor and keeps only the path of the slave, which the port opens itself. If any setup step
// fails the path stays empty, which some tests assert against before they open the port. Closing
// the master early stands for a device that vanishes.
class PtyPair {
 public:
  PtyPair() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
      slave_ = ptsname(master_);
    }
  }
  ~PtyPair() { closeMaster(); }
  int master() const { return master_; }
  const std::string& slave() const { return slave_; }
  void closeMaster() {
    if (master_ >= 0) {
      ::close(master_);
      // Marks the master as closed, so that the destructor after an explicit closeMaster() does
      // not close a descriptor number that may since belong to something else.
      master_ = -1;
    }
  }
  // Collects bytes until `want` have come, a wait runs out or the read fails. The time-out applies
  // to each wait, not to the whole call, and the result can be shorter than `want`, so callers
  // compare the content.
  std::string readMaster(size_t want, int timeoutMs = 2000) {
    std::string out;
    while (out.size() < want) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, timeoutMs) <= 0) {
        break;
      }
      char buf[256];
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) {
        break;
      }
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }

 private:
  int master_ = -1;
  std::string slave_;
};

using testing::codeOf;

TEST(TermiosSerialPortTest, CarriesBytesBothWays) {
  PtyPair pty;
  ASSERT_FALSE(pty.slave().empty());
  auto port = makeTermiosSerialPort();
  port->open(pty.slave(), SerialSettings{9600, 'N', 8, 1},
             PortDirection::kReadWrite);
  ASSERT_TRUE(port->isOpen());
  // The explicit length keeps the zero byte and what follows it; without it the string would end
  // after six bytes.
  std::string frame("\xFE\xFE\x34\xE0\x03\xFD\x00\x0D", 8);
  EXPECT_EQ(port->write(frame, 1.0), frame.size());
  EXPECT_EQ(pty.readMaster(frame.size()), frame);

  EXPECT_FALSE(port->waitReadable(0.05));
  EXPECT_EQ(port->bytesWaiting(), 0u);
  std::string reply("\xFE\xFE\xE0\x34\xFB\xFD", 6);
  ASSERT_EQ(::write(pty.master(), reply.data(), reply.size()), 6);
  EXPECT_TRUE(port->waitReadable(2.0));
  std::string got;
  // The reply may arrive in pieces. The count bounds the loop: 100 turns of 0.05 s wait about 5 s
  // at most before the comparison fails.
  for (int i = 0; i < 100 && got.size() < reply.size(); ++i) {
    port->waitReadable(0.05);
    got += port->read(64);
  }
  EXPECT_EQ(got, reply);
}

TEST(TermiosSerialPortTest, InputSourcePollsReadableWhenBytesArrive) {
  PtyPair pty;
  ASSERT_FALSE(pty.slave().empty());
  auto port = makeTermiosSerialPort();
  port->open(pty.slave(), SerialSettings{9600, 'N', 8, 1},
             PortDirection::kReadWrite);
  InputSource source = port->inputSource();
  ASSERT_TRUE(source.active());
  pollfd p{source.fd, POLLIN, 0};
  // Not readable yet, so the later result of 1 can only come from the four bytes written in
  // between.
  EXPECT_EQ(::poll(&p, 1, 0), 0);
  // No line end is sent: a terminal in canonical mode would hold these bytes back and the poll
  // below would time out.
  ASSERT_EQ(::write(pty.master(), "cmd:", 4), 4);
  EXPECT_EQ(::poll(&p, 1, 2000), 1);
  EXPECT_NE(p.revents & POLLIN, 0);
}

TEST(TermiosSerialPortTest, AcceptsEverySettingOnAPseudoTerminal) {
  PtyPair pty;
  auto port = makeTermiosSerialPort();
  // One port object is opened four times without a close in between, so open() must also cope with
  // a port that is already open.
  for (SerialSettings s :
       {SerialSettings{75, 'E', 5, 2}, SerialSettings{1200, 'O', 7, 1},
        SerialSettings{4800, 'M', 8, 2}, SerialSettings{115200, 'S', 6, 1}}) {
    SCOPED_TRACE(s.baud);
    port->open(pty.slave(), s, PortDirection::kReadWrite);
    EXPECT_TRUE(port->isOpen());
  }
}

// The order on, off, on shows that a reopen clears the flags as well as setting them.
TEST(TermiosSerialPortTest, ParityCheckingIsAppliedOnlyWhenAsked) {
  PtyPair pty;
  auto port = makeTermiosSerialPort();
  // A pseudo-terminal keeps the input modes but not the character format,
  // so the line stays at 8 bits without parity here.
  for (bool asked : {true, false, true}) {
    SCOPED_TRACE(asked);
    SerialSettings s{1200, 'N', 8, 1};
    s.checkParity = asked;
    port->open(pty.slave(), s, PortDirection::kReadWrite);
    // The pair shares one set of modes: the far side shows what was set.
    termios t{};
    ASSERT_EQ(tcgetattr(pty.master(), &t), 0);
    EXPECT_EQ((t.c_iflag & INPCK) != 0, asked);
    EXPECT_EQ((t.c_iflag & IGNPAR) != 0, asked);
  }
}

TEST(TermiosSerialPortTest, PseudoTerminalHasNoModemLines) {
  PtyPair pty;
  auto port = makeTermiosSerialPort();
  port->open(pty.slave(), SerialSettings{1200, 'N', 8, 1},
             PortDirection::kReadWrite);
  port->setModemControl(true, true);
  ModemLines m = port->modemLines();
  EXPECT_FALSE(m.present);
  EXPECT_TRUE(m.cts);
  EXPECT_TRUE(m.dsr);
  EXPECT_FALSE(m.dcd);
  EXPECT_FALSE(m.ri);
  EXPECT_FALSE(m.ringTrailingEdge);
}

TEST(TermiosSerialPortTest, DevicesThatCannotBeOpenedAreUnavailable) {
  auto port = makeTermiosSerialPort();
  // /dev/null exists and can be opened, but it is not a terminal; opening the file is therefore
  // not enough to succeed.
  for (const char* device : {"/dev/no-such-tty-here", "/dev/null", ""}) {
    SCOPED_TRACE(device);
    EXPECT_EQ(codeOf([&] {
                port->open(device, SerialSettings{}, PortDirection::kReadWrite);
              }),
              errc::kDeviceUnavailable);
    EXPECT_FALSE(port->isOpen());
  }
}

TEST(TermiosSerialPortTest, FarSideClosedEndsInDeviceErrorWithoutHanging) {
  PtyPair pty;
  auto port = makeTermiosSerialPort();
  port->open(pty.slave(), SerialSettings{1200, 'N', 8, 1},
             PortDirection::kReadWrite);
  pty.closeMaster();
  auto start = std::chrono::steady_clock::now();
  // The calls share one port, so the later ones run after an earlier one has already failed and
  // must still report the same code.
  EXPECT_EQ(codeOf([&] { port->waitReadable(5.0); }), errc::kDeviceUnavailable);
  EXPECT_EQ(codeOf([&] { port->write("x", 5.0); }), errc::kDeviceUnavailable);
  EXPECT_EQ(codeOf([&] { port->bytesWaiting(); }), errc::kDeviceUnavailable);
  EXPECT_EQ(codeOf([&] { port->read(10); }), errc::kDeviceUnavailable);
  // Two of the calls allow 5 s each; staying under 2 s in total shows that neither sat out its
  // time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
}  // namespace tb

/*
 * Checks the address parser against a table and the TCP port against a real listening socket on
 * the loopback interface. Everything runs in one thread: the kernel completes a connection from
 * the listen queue, so open() returns before the test calls accept(). The test then plays the
 * server through `peer`, closes it, and expects the port to report the loss and to connect again.
 */
#include "platform/tcp_port.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

#include "platform/program_error.h"

namespace tb {
namespace {

TEST(NetAddressTest, ParsesWhatUsersTypeAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    int port;
  };
  // The last entry is a serial setting: split at its colon, the port text is "4800,N,8,2", which
  // is too long and not all digits.
  const Case cases[] = {
      {"localhost:4532", true, "localhost", 4532},
      {"tcp:127.0.0.1:7356", true, "127.0.0.1", 7356},
      {"TCP:localhost:1", true, "localhost", 1},
      {"[::1]:4532", true, "[::1]", 4532},
      {"my-pc.lan:65535", true, "my-pc.lan", 65535},
      {"localhost", false, "", 0},
      {":4532", false, "", 0},
      {"localhost:", false, "", 0},
      {"localhost:0", false, "", 0},
      {"localhost:65536", false, "", 0},
      {"localhost:45x", false, "", 0},
      {"local host:4532", false, "", 0},
      {"COM1:4800,N,8,2", false, "", 0},
  };
  for (const Case& c : cases) {
    std::string why;
    auto a = parseNetAddress(c.text, &why);
    EXPECT_EQ(a.has_value(), c.ok) << c.text;
    if (a && c.ok) {
      EXPECT_EQ(a->host, c.host) << c.text;
      EXPECT_EQ(a->port, c.port) << c.text;
    } else {
      // Each refusal must also give a reason.
      EXPECT_FALSE(why.empty()) << c.text;
    }
  }
  EXPECT_TRUE(isTcpDevice("tcp:localhost:4532"));
  EXPECT_FALSE(isTcpDevice("/dev/ttyUSB0"));
}

/// A listening socket on a free loopback port.
struct Listener {
  Listener() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 4);
    // The bind asked for port 0, which lets the kernel choose a free one; getsockname() reads back
    // the number chosen.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~Listener() {
    if (peer >= 0) {
      ::close(peer);
    }
    if (fd >= 0) {
      ::close(fd);
    }
  }
  void accept() { peer = ::accept(fd, nullptr, nullptr); }
  std::string address() const { return "127.0.0.1:" + std::to_string(port); }
  int fd = -1;
  int peer = -1;
  int port = 0;
};

// Returns 0 when the step throws nothing; an exception of another type passes through and fails
// the test.
int codeOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const ProgramError& e) {
    return e.code();
  }
  return 0;
}

TEST(TcpPortTest, RefusedConnectionIsDeviceUnavailable) {
  std::string address;
  {
    // The listener closes at the end of this block, leaving an address on which nothing listens
    // any more, so the connection is refused.
    Listener gone;
    address = gone.address();
  }
  auto port = makeTcpPort();
  EXPECT_EQ(codeOf([&] { port->open(address, {}, PortDirection::kReadWrite); }),
            errc::kDeviceUnavailable);
  EXPECT_FALSE(port->isOpen());
}

TEST(TcpPortTest, CarriesBytesBothWaysAndNoticesTheOtherEndClosing) {
  Listener server;
  auto port = makeTcpPort();
  port->open(server.address(), {}, PortDirection::kReadWrite);
  server.accept();
  ASSERT_GE(server.peer, 0);
  EXPECT_FALSE(port->modemLines().present);
  EXPECT_GE(port->inputSource().fd, 0);

  EXPECT_EQ(port->write("F 145500000\n", 1.0), 12u);
  char buf[64] = {};
  ssize_t n = ::recv(server.peer, buf, sizeof buf, 0);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), "F 145500000\n");

  EXPECT_FALSE(port->waitReadable(0.01));
  EXPECT_EQ(port->bytesWaiting(), 0u);
  ::send(server.peer, "RPRT 0\n", 7, 0);
  // Waiting first matters, because read() does not block and would return an empty string if the
  // bytes had not arrived.
  EXPECT_TRUE(port->waitReadable(2.0));
  EXPECT_EQ(port->read(64), "RPRT 0\n");

  ::close(server.peer);
  // Keeps the listener's destructor from closing the same descriptor number again.
  server.peer = -1;
  // The close makes the socket readable with nothing to read; bytesWaiting() then has to tell this
  // from an idle line.
  EXPECT_TRUE(port->waitReadable(2.0));
  EXPECT_EQ(codeOf([&] { port->bytesWaiting(); }), errc::kDeviceUnavailable);
  EXPECT_FALSE(port->isOpen());
  // Open again: the reconnect of a retry.
  port->open(server.address(), {}, PortDirection::kReadWrite);
  // No second accept() is needed, as the listening socket is still open and its queue takes the
  // new connection.
  EXPECT_TRUE(port->isOpen());
}

}  // namespace
}  // namespace tb

// The network radio against real servers: Hamlib's rigctld with its dummy
// radio (read back with Hamlib's own rigctl), and the emulator in both
// dialects with a busy channel.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/program_error.h"
#include "radio/radio_link.h"
#include "radio/rigsim_child.h"
#include "radio/signal_letter.h"
#include "radio/tuning.h"

namespace tb {
namespace {

using testing::LiveRadio;
using testing::RigsimChild;

// The shell's own lookup decides: exit status 0 means the tool is on the PATH, and its output is
// thrown away.
bool have(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " > /dev/null 2>&1")
                         .c_str()) == 0;
}

/// A loopback port nobody listens on right now.
int freePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  // Zeroed, so the port stays 0 and bind lets the system choose a free one. getsockname then reads
  // the chosen number back, and the socket is closed so that the server can bind it.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

/// Waits until something accepts connections on the port.
bool listening(int port, double seconds) {
  // Twenty tries a second with 50 ms between them: 10 seconds give 200 tries. Each try takes a new
  // socket, because one whose connect failed cannot be relied on for another.
  for (int i = 0; i < seconds * 20; ++i) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    if (ok) {
      return true;
    }
    usleep(50000);
  }
  return false;
}

// Error output is merged in, so a failing tool shows its message in the comparison. When the
// command cannot be started the text is empty.
std::string run(const std::string& command) {
  FILE* out = popen((command + " 2>&1").c_str(), "r");
  std::string text;
  char buf[256];
  while (out != nullptr && fgets(buf, sizeof buf, out) != nullptr) {
    text += buf;
  }
  if (out != nullptr) {
    pclose(out);
  }
  return text;
}

// Must run before OpenRadioLink: the kind goes into both the radio state and the configuration,
// and the address into the network kind's settings slot.
void pointAt(LiveRadio& live, const std::string& address) {
  live.radio.radioKind = kind::kNetwork;
  live.config.radioKind = kind::kNetwork;
  live.config.serialSettings[kind::kNetwork] = address;
  live.radio.tuning.mode = 26;
}

TEST(NetworkLiveTest, TunesHamlibsDummyRadioAsRigctlReadsItBack) {
  if (!have("rigctld") || !have("rigctl")) {
    GTEST_SKIP() << "Hamlib's rigctld is not installed (libhamlib-utils)";
  }
  int port = freePort();
  RigsimChild server({"/usr/bin/env", "rigctld", "-m", "1", "-T", "127.0.0.1",
                      "-t", std::to_string(port)});
  // The server needs time to bind its port; opening the link at once could be refused.
  ASSERT_TRUE(listening(port, 10));
  std::string address = "127.0.0.1:" + std::to_string(port);
  // Model 2 is Hamlib's network client, so this reads the same server through a second connection.
  // The timeout keeps a stuck client from blocking the test.
  std::string rigctl = "timeout 20 rigctl -m 2 -r " + address + " ";

  LiveRadio live;
  pointAt(live, address);
  OpenRadioLink(live.shell, live.radio, live.config);
  EXPECT_EQ(live.radio.families.rigctld.listening, NetListening::kDcd);
  // A short range, as a scan steps it, then a mode change.
  // (The dummy's squelch opens and closes by itself: any reading goes.)
  for (double mhz : {145.5, 145.525, 145.55}) {
    TuneRadio(live.shell, live.radio, mhz);
    std::string letter = ReadSignalLetter(live.shell, live.radio);
    EXPECT_EQ(letter.size(), 1u);
  }
  // The server counts in Hz, so the last step of the loop, 145.55 MHz, reads back as 145550000.
  EXPECT_EQ(run(rigctl + "f"), "145550000\n");
  SetRadioMode(live.shell, live.radio, 23);
  // rigctl prints the passband on a line after the mode; the first four characters leave it out of
  // the comparison.
  EXPECT_EQ(run(rigctl + "m").substr(0, 4), "WFM\n");
  EXPECT_TRUE(live.radio.families.rigctld.refusal.empty())
      << live.radio.families.rigctld.refusal;
  CloseRadioLink(live.radio);
}

TEST(NetworkLiveTest, EmulatorBusyChannelIsHeardInBothDialects) {
  for (const char* family : {"rigctld", "gqrx"}) {
    SCOPED_TRACE(family);
    RigsimChild sim({testing::rigsimPath(), std::string("--family=") + family,
                     "--listen=0", "--signal=145.55:S9+20"});
    std::string address = sim.firstLine();
    // rfind from position 0 is a prefix test. Without an address there is nothing to connect to,
    // so the test stops here.
    ASSERT_EQ(address.rfind("127.0.0.1:", 0), 0u) << address;
    LiveRadio live;
    pointAt(live, address);
    OpenRadioLink(live.shell, live.radio, live.config);
    EXPECT_EQ(live.radio.families.rigctld.listening,
              std::string(family) == "gqrx" ? NetListening::kSquelchLevel
                                            : NetListening::kDcd);
    // 25 kHz below the emulated signal, so the quiet reading is expected first.
    TuneRadio(live.shell, live.radio, 145.525);
    EXPECT_EQ(ReadSignalLetter(live.shell, live.radio), "%");
    TuneRadio(live.shell, live.radio, 145.55);
    std::string busy = ReadSignalLetter(live.shell, live.radio);
    // Has to be an ASSERT, as the next lines index the first character.
    ASSERT_EQ(busy.size(), 1u);
    EXPECT_GE(busy[0], 'A');
    EXPECT_LE(busy[0], 'P');
    // The emulator going away mid-scan is the unplugged radio's device
    // error, not a hang.
    sim.stop(SIGTERM);
    bool failed = false;
    try {
      // Either the tuning or the reading may be the first to notice the loss, so both stand in the
      // try block. A ProgramError with another code leaves `failed` false.
      TuneRadio(live.shell, live.radio, 145.575);
      ReadSignalLetter(live.shell, live.radio);
    } catch (const ProgramError& e) {
      failed = e.code() == errc::kDeviceUnavailable;
    }
    EXPECT_TRUE(failed);
    CloseRadioLink(live.radio);
  }
}

}  // namespace
}  // namespace tb

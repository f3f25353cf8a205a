// Key "C" of the main menu: the quick terminal on a fake TNC port, and back.
#include <gtest/gtest.h>

#include "app/app_rig.h"
#include "platform/fake_serial_port.h"

namespace tb {
namespace {

TEST(QuickTerminalMenuTest, KeyCTalksToTheTncAndEscReturnsToTheMenu) {
  testing::AppRig rig;
  std::string sent;
  std::string device;
  rig.app.radio.link.comPorts.com2 = "/dev/tnc-here";
  rig.app.config.tncPortSpec = "COM2:9600,N,8,1";
  rig.app.terminal.link.makePort = [&] {
    auto port = std::make_unique<FakeSerialPort>(rig.clock);
    port->onOpen = [&](FakeSerialPort& p) {
      device = p.device;
      p.deliver("cmd:");
    };
    port->onWrite = [&](FakeSerialPort&, std::string_view bytes) {
      sent += bytes;
    };
    return port;
  };
  rig.pastBanner();
  rig.type("C");
  rig.type("hi\r");
  rig.console.key(27, 1.0);
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(device, "/dev/tnc-here");
  EXPECT_EQ(sent, "hi\r");
  EXPECT_EQ(rig.text(9, 15, 34), "< A >    Radio Scanning Selections");
  EXPECT_EQ(rig.app.terminal.link.serial, nullptr);
  // F6 is the terminal's until the menu's Redraw programs it back.
  EXPECT_EQ(rig.app.shell.functionKeys[6], 209);
}

}  // namespace
}  // namespace tb

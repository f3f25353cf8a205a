/*
 * Checks the port string parser, the status register bits and the choice of COM devices, with no
 * device opened. The parser tests run tables of strings and compare the whole settings and options
 * structs, so an option that changes a field it should not touch is caught as well.
 */
#include "platform/serial_port.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

struct SpecCase {
  const char* text;
  int com;
  SerialSettings settings;
  SerialOptions options;
};

TEST(PortSpecTest, ParsesSettingsAndOptions) {
  // The defaults; the other sets are copied from it or from each other and then changed by what
  // their strings ask for.
  const SerialOptions plain;
  SerialOptions ds0 = plain;
  ds0.dsrTimeoutMs = 0;
  SerialOptions ds0rs = ds0;
  ds0rs.raiseRts = false;
  ds0rs.ctsTimeoutMs = 0;
  SerialOptions drake = ds0;
  // The same as the default: CS1000 spells out the standard time-out.
  drake.ctsTimeoutMs = 1000;
  SerialOptions kenwood = ds0;
  kenwood.ctsTimeoutMs = 0;
  SerialOptions aor2500 = ds0rs;
  // raiseRts stays true because the string for this set has no RS.
  SerialOptions all;
  all.ctsTimeoutMs = 250;
  all.dsrTimeoutMs = 0;
  all.cdTimeoutMs = 1500;
  all.lineFeed = true;
  all.parityCheck = true;
  // Bare "cs" must equal CS0, "COM2:" must give the defaults, 75 baud without stop bits must give
  // 2, and the old driver's buffer options must change nothing.
  const SpecCase cases[] = {
      {"COM1:4800,N,8,2", 1, {4800, 'N', 8, 2}, plain},
      {"COM2:1200,N,8,1,DS0", 2, {1200, 'N', 8, 1}, ds0},
      {"COM1:4800,N,8,2,DS0,rs", 1, {4800, 'N', 8, 2}, ds0rs},
      {"COM1:4800,N,8,2,DS0,CS1000", 1, {4800, 'N', 8, 2}, drake},
      {"com1:4800,n,8,2,cs,ds0", 1, {4800, 'N', 8, 2}, kenwood},
      {"COM1:4800,N,8,2,DS0,RS,CS", 1, {4800, 'N', 8, 2}, aor2500},
      {"COM1:9600,n,8,2", 1, {9600, 'N', 8, 2}, plain},
      {"COM1:75,E,5", 1, {75, 'E', 5, 2}, plain},
      {"COM1:115200,M,7,1,CS250,DS0,CD1500,LF,PE", 1, {115200, 'M', 7, 1}, all},
      {"COM2:", 2, {300, 'E', 7, 1}, plain},
      {"COM1:19200,S,6,1.5,ASC,RB512,TB256,OP", 1, {19200, 'S', 6, 2}, plain},
      {"COM1:2400,O,8,DS0", 1, {2400, 'O', 8, 1}, ds0},
      {" COM1:1200 , N , 8 , 1 ", 1, {1200, 'N', 8, 1}, plain},
  };
  for (const SpecCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto portSpec = parsePortSpec(c.text, &error);
    ASSERT_TRUE(portSpec.has_value()) << error;
    EXPECT_EQ(portSpec->comNumber, c.com);
    EXPECT_EQ(portSpec->settings, c.settings);
    EXPECT_EQ(portSpec->options, c.options);
  }
}

TEST(PortSpecTest, RejectsWhatNoPortCanTake) {
  for (const char* text :
       {"", "LPT1:", "COM3:1200,N,8,1", "COM1", "COM1:1201,N,8,1",
        "COM1:1200,X,8,1", "COM1:1200,N,9,1", "COM1:1200,N,4,1",
        "COM1:1200,N,8,3", "COM1:1200,N,8,1,ZZ", "COM1:1200,N,8,1,CS99999",
        "COM1:1200,N,8,1,DSx", "COM1:abc"}) {
    SCOPED_TRACE(text);
    // New for each string, so every rejection has to supply its own reason.
    std::string error;
    EXPECT_FALSE(parsePortSpec(text, &error).has_value());
    EXPECT_FALSE(error.empty());
  }
}

TEST(PortSpecTest, WriteTimeOutIsTheLongestOfTheThree) {
  auto portSpec = parsePortSpec("COM1:1200,N,8,1,CS200,DS700,CD300");
  ASSERT_TRUE(portSpec);
  EXPECT_EQ(portSpec->options.writeTimeoutMs(), 700);
}

TEST(ModemLinesTest, StatusRegisterBits) {
  ModemLines m;
  EXPECT_EQ(m.statusRegister(), 0);
  m.cts = true;
  EXPECT_EQ(m.statusRegister(), 0x10);
  m.dsr = true;
  m.ri = true;
  m.dcd = true;
  m.ringTrailingEdge = true;
  // 10h + 20h + 40h + 80h + 04h.
  EXPECT_EQ(m.statusRegister(), 0xF4);
}

TEST(ComPortMapTest, EnvironmentThenCommandLine) {
  // One value unset and one empty: both must leave the default.
  ComPortMap defaults = comPortMapFromEnvironment(nullptr, "");
  EXPECT_EQ(defaults.device(1), "/dev/ttyS0");
  EXPECT_EQ(defaults.device(2), "/dev/ttyS1");
  EXPECT_EQ(defaults.device(3), "");

  ComPortMap map = comPortMapFromEnvironment("/dev/ttyUSB0", "/dev/pts/7");
  EXPECT_EQ(map.device(1), "/dev/ttyUSB0");
  EXPECT_EQ(map.device(2), "/dev/pts/7");
  // Replaces COM1 from the environment and leaves COM2 alone. The two arguments after it are not
  // COM options and must not change the map.
  EXPECT_TRUE(takeComPortOption("--com1=/dev/serial/by-id/x", map));
  EXPECT_FALSE(takeComPortOption("--com3=/dev/ttyS2", map));
  EXPECT_FALSE(takeComPortOption("STEM", map));
  EXPECT_EQ(map.device(1), "/dev/serial/by-id/x");
  EXPECT_EQ(map.device(2), "/dev/pts/7");
  EXPECT_NE(comPortHelpText().find("--com2=DEVICE"), std::string_view::npos);
}

}  // namespace
}  // namespace tb

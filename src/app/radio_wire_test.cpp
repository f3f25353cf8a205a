// What the whole program puts on the wire from its screens: a record's own
// attenuator, AGC, bandwidth and increment on every tune of it, the scan's
// increment on the single-frequency screen, and the release of the radios
// that have one whenever a screen is left.
#include <gtest/gtest.h>

#include "app/radio_port_rig.h"
#include "radio/framing.h"

namespace tb {
namespace {

struct WireRig : testing::RadioPortRig {
  explicit WireRig(int kind) : RadioPortRig(kind) {}
  FrequencyRecord& add(const char* frequency, int mode) {
    FrequencyFile& file = app.files.file;
    ++file.recordCount;
    FrequencyRecord& r = file.record(file.recordCount);
    r.frequency = frequency;
    r.mode = mode;
    r.selected = 1;
    return r;
  }
};

bool has(const std::string& sent, const std::string& part) {
  return sent.find(part) != std::string::npos;
}

// Main menu "5" visits the selected records; each record's extras are the
// ones its tune sends.
TEST(RadioWire, RecordScanSendsEachRecordsOwnSettings) {
  struct Rec {
    const char* frequency;
    int mode;
    int attenuator, agc, bandwidth;
    const char* increment;
  };
  struct Case {
    const char* name;
    int kind;
    Rec rec;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"NRD-535 AGC fast", 8, {"0014.25000", 16, 0, 1, 0, ""}, {"G1\r\r"}},
      {"NRD-535 att, AGC off, narrow",
       8,
       {"0014.25000", 16, 1, 2, 3, ""},
       {"G2\r\r", "B2\r\r", "A1\r\r"}},
      {"Drake AGC fast, bandwidth 3",
       9,
       {"0014.25000", 17, 0, 1, 3, ""},
       {"AF\r", "W2\r"}},
      {"AR-3000A step and attenuator",
       6,
       {"0145.50000", 23, 1, 0, 0, ".0125"},
       {" 12.5S 0145.50000 R W\r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WireRig rig(c.kind);
    FrequencyRecord& r = rig.add(c.rec.frequency, c.rec.mode);
    r.attenuator = c.rec.attenuator;
    r.agc = c.rec.agc;
    r.bandwidth = c.rec.bandwidth;
    r.increment = c.rec.increment;
    rig.pastBanner();
    rig.type("5");
    EXPECT_FALSE(rig.runFor(1.5));
    for (const std::string& part : c.expected) {
      EXPECT_TRUE(has(rig.sent, part)) << part << " not in " << rig.sent;
    }
  }
}

// The AR-3000's step is the increment of the single-frequency screen.
TEST(RadioWire, SingleFrequencyIncrementIsTheAr3000Step) {
  WireRig rig(6);
  rig.pastBanner();
  rig.type("1");
  rig.type("145.5\r");
  rig.type("5");  // a mode from the list
  rig.type(".0125\r");
  EXPECT_FALSE(rig.runFor(1.0));
  EXPECT_TRUE(has(rig.sent, " 12.5S 0145.50000 T ")) << rig.sent;
  EXPECT_FALSE(has(rig.sent, " 5S ")) << rig.sent;
}

// The FRG-8800 and FT-767GX-A are handed back to their panels when the
// program leaves them: Esc from a range scan, the single-frequency screen
// and a record scan.
TEST(RadioWire, EscReleasesTheRadiosThatHaveARemoteBlock) {
  struct Case {
    int kind;
    std::string take;
    std::string release;
  };
  const Case cases[] = {
      {2, std::string("\x00\x01\x00\x00\x00", 5),
       std::string("\x00\x00\x00\x80\x00", 5)},
      {4, std::string("\x00\x00\x00\x00\x00\x00\x00\x00\x00\x0B", 10),
       std::string("\x00\x00\x00\x01\x00\x00\x00\x00\x00\x0B", 10)},
  };
  for (const Case& c : cases) {
    for (const char* screen : {"2", "1", "5"}) {
      SCOPED_TRACE(std::to_string(c.kind) + " screen " + screen);
      WireRig rig(c.kind);
      rig.add("0014.25000", 16);
      rig.pastBanner();
      if (std::string(screen) == "2") {
        rig.type("2");
        rig.type("14\r15\r.005\r\rN");  // kept the spectrum data
      } else if (std::string(screen) == "1") {
        rig.type("1");
        rig.type("14.25\r1\r");
      } else {
        rig.type("5");
      }
      rig.console.pause(0.8);
      rig.console.key(27);
      EXPECT_FALSE(rig.runFor(0.5));
      EXPECT_TRUE(has(rig.sent, c.take)) << hexBytes(rig.sent);
      size_t released = rig.sent.rfind(c.release);
      ASSERT_NE(released, std::string::npos) << hexBytes(rig.sent);
      EXPECT_GT(released, rig.sent.rfind(c.take));
      EXPECT_EQ(rig.text(9, 15, 34), "< A >    Radio Scanning Selections");
    }
  }
}

}  // namespace
}  // namespace tb

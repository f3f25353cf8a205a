// The PC-side detection methods on a fake port and a fake joystick.
#include "radio/detection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "radio/radio_test_support.h"
#include "radio/signal_letter.h"

namespace tb {
namespace {

using testing::RadioRig;

// Gives each test a rig with a fake joystick and a fixed random seed. The listen state owns the
// joystick; the plain pointer is kept for setting buttons and counting reads, and is valid only
// while that state keeps the object.
class DetectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto js = std::make_unique<FakeJoystick>();
    joystick = js.get();
    r.radio.listen.joystick = std::move(js);
    r.radio.listen.random.seed(7);
  }
  /// Opens kind `kind` with method `method` and the lines given.
  void start(int kind, int method, ModemLines lines) {
    r.select(kind);
    r.open();
    r.port->lines = lines;
    r.radio.detectionMethod = method;
    beginWatch(r.radio.listen);
    // Takes away what opening the link has sent, so that a later check of sent() covers the
    // reading alone.
    r.sent();
  }
  RadioRig r;
  FakeJoystick* joystick = nullptr;
};

ModemLines lines(bool dcd, bool ri, bool edge, bool present = true) {
  ModemLines m;
  // The handshake lines are on in every case, so a reader that took them for activity would fail
  // the quiet rows.
  m.cts = m.dsr = true;
  m.dcd = dcd;
  m.ri = ri;
  m.ringTrailingEdge = edge;
  m.present = present;
  return m;
}

TEST_F(DetectionTest, EachMethodReadsItsOwnSource) {
  struct Row {
    const char* what;
    int kind;
    int method;
    ModemLines lines;
    bool button;
    bool active;
    bool confirmed;
  };
  const ModemLines quiet = lines(false, false, false);
  // Some rows set a source that the method must not look at: "carrier low" has the button pressed
  // and still expects quiet. Kind 24 isn't among those that confirm at once, so its carrier hit
  // stays unconfirmed.
  const Row rows[] = {
      {"carrier held", 13, 2, lines(true, false, false), false, true, true},
      {"carrier low", 13, 2, quiet, true, false, false},
      {"carrier, kind not confirming", 24, 2, lines(true, false, false), false,
       true, false},
      {"ring level", 13, 4, lines(false, true, false), false, true, true},
      {"ring trailing edge", 13, 4, lines(false, false, true), false, true,
       true},
      {"ring method ignores carrier", 13, 4, lines(true, false, false), false,
       false, false},
      {"button pulled low", 7, 1, quiet, true, true, false},
      {"button released", 7, 1, quiet, false, false, false},
      {"old Yaesu: released is busy", 1, 1, quiet, false, true, false},
      {"old Yaesu: pressed is quiet", 1, 1, quiet, true, false, false},
      {"method off", 13, 3, lines(true, true, true), true, false, false},
      {"Drake without a method", 9, 0, lines(true, true, true), true, false,
       false},
      {"Drake on the carrier", 9, 2, lines(true, false, false), false, true,
       true},
      {"no modem lines", 13, 2, lines(true, true, true, false), false, false,
       false},
      {"radio squelch ignores cables", 13, 0, lines(true, true, true), true,
       false, false},
  };
  // All rows share one rig, so an activity or confirmed flag left over from the row before would
  // show up here.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    start(row.kind, row.method, row.lines);
    joystick->buttons[1] = row.button;
    std::string letter = ReadSignalLetter(r.shell(), r.radio);
    EXPECT_EQ(r.radio.listen.activity, row.active);
    EXPECT_EQ(r.radio.listen.confirmed, row.confirmed);
    if (row.active) {
      // ASSERT stops the test before letter[0] is used on a string of the wrong length.
      ASSERT_EQ(letter.size(), 1u);
      EXPECT_GE(letter[0], 'D');
      EXPECT_LE(letter[0], 'O');
    } else {
      EXPECT_EQ(letter, "%");
    }
    // No row may send the radio a command, whether the reading ends busy or quiet.
    EXPECT_EQ(r.sent(), "");
  }
}

TEST_F(DetectionTest, MethodOffNeverReadsTheJoystickOrLines) {
  start(13, 3, lines(true, true, true));
  joystick->buttons[1] = true;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ReadSignalLetter(r.shell(), r.radio), "%");
  }
  // The "%" alone wouldn't show this, as the joystick could be read and its result dropped.
  EXPECT_EQ(joystick->reads, 0);
}

TEST_F(DetectionTest, JoystickWaitsToSettleAfterAForcedAdvance) {
  start(7, 1, lines(false, false, false));
  joystick->buttons[1] = true;
  r.radio.listen.settleReadings = 1;
  double before = r.rig.clock.now();
  EXPECT_TRUE(readJoystick(r.shell(), r.radio, Polarity::kPressedActive));
  // One pending reading is worth 0.3 seconds; the slices add up in floating point, hence the
  // tolerance.
  EXPECT_NEAR(r.rig.clock.now() - before, 0.3, 1e-6);
  EXPECT_EQ(r.radio.listen.settleReadings, 0);
  // Only once.
  before = r.rig.clock.now();
  readJoystick(r.shell(), r.radio, Polarity::kPressedActive);
  // Exact equality holds because no sleep takes place once the count is 0.
  EXPECT_EQ(r.rig.clock.now(), before);

  // The line methods read at once and leave the settle count for the
  // joystick.
  start(13, 2, lines(true, false, false));
  r.radio.listen.settleReadings = 1;
  before = r.rig.clock.now();
  EXPECT_TRUE(readPortLines(r.shell(), r.radio));
  EXPECT_EQ(r.rig.clock.now(), before);
  EXPECT_EQ(r.radio.listen.settleReadings, 1);
}

TEST_F(DetectionTest, MadeUpLevelIsDrawnOncePerWatch) {
  start(13, 2, lines(true, false, false));
  std::string first = ReadSignalLetter(r.shell(), r.radio);
  std::set<std::string> seen{first};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ReadSignalLetter(r.shell(), r.radio), first);
  }
  // beginWatch resets the level to 0, so the next reading draws again. The seed is fixed in SetUp,
  // which keeps the forty draws repeatable.
  for (int watch = 0; watch < 40; ++watch) {
    beginWatch(r.radio.listen);
    seen.insert(ReadSignalLetter(r.shell(), r.radio));
  }
  // Forty watches draw from all twelve strengths D..O and nothing else.
  EXPECT_EQ(seen.size(), 12u);
  EXPECT_EQ(*seen.begin(), "D");
  EXPECT_EQ(*seen.rbegin(), "O");
}

TEST_F(DetectionTest, ZCyclesThroughTheSixMethodsBackToTheFirst) {
  for (int start : {0, 2, 5}) {
    SCOPED_TRACE(start);
    r.select(24);
    r.radio.catalogue.detectionMethod[24] = start;
    std::vector<int> seen;
    // Six steps make a full round: from 2 the methods are 3, 4, 5, 0, 1, 2. Sorting them then
    // shows that none is skipped or repeated.
    for (int i = 0; i < 6; ++i) {
      seen.push_back(selectNextMethod(r.radio));
      EXPECT_EQ(r.radio.detectionMethod, seen.back());
    }
    EXPECT_EQ(seen.back(), start);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Stepping kind 24 must leave the neighbouring kind's method alone.
    EXPECT_EQ(r.radio.catalogue.detectionMethod[23], 0);
  }
}

TEST_F(DetectionTest, MethodsComeFromTheBypassFileAndGoBack) {
  BypassList list;
  list.detectionMethod[1] = 1;
  list.detectionMethod[24] = 4;
  list.detectionMethod[12] = 9;  // not a method: read as 0
  // Kind 0 isn't taken from the list, so loading must reset this 3 to 0.
  r.radio.catalogue.detectionMethod[0] = 3;
  loadDetectionMethods(r.radio.catalogue, list);
  EXPECT_EQ(r.radio.catalogue.detection(0), 0);
  EXPECT_EQ(r.radio.catalogue.detection(1), 1);
  EXPECT_EQ(r.radio.catalogue.detection(24), 4);
  EXPECT_EQ(r.radio.catalogue.detection(12), 0);
  r.select(24);
  selectNextMethod(r.radio);
  storeDetectionMethods(r.radio.catalogue, list);
  EXPECT_EQ(list.detectionMethod[24], 5);
  // The 9 was read as 0, and storing puts that 0 in its place.
  EXPECT_EQ(list.detectionMethod[12], 0);
}

TEST(DetectionKeyTest, AWaitingKeyAbandonsTheReading) {
  RadioRig r(false);
  auto js = std::make_unique<FakeJoystick>();
  FakeJoystick* joystick = js.get();
  // With the button pressed and a settle wait pending, a reading that missed the key would report
  // activity and move the clock.
  joystick->buttons[1] = true;
  r.radio.listen.joystick = std::move(js);
  r.select(7);
  r.open();
  r.radio.detectionMethod = 1;
  r.radio.listen.settleReadings = 1;
  r.rig.console.type("X");
  double before = r.rig.clock.now();
  EXPECT_EQ(ReadSignalLetter(r.shell(), r.radio), "%");
  EXPECT_TRUE(r.radio.listen.keyAbandoned);
  EXPECT_FALSE(r.radio.listen.activity);
  EXPECT_EQ(joystick->reads, 0);
  EXPECT_EQ(r.rig.clock.now(), before);
}

TEST(ListenTimingsTest, SettingsWithTheirLimits) {
  // The first row lies within the limits and passes unchanged. In the others the fine delay of 2
  // is cut to 1.5 and the -1 raised to 0, while the huge timings show that both pauses have an
  // upper limit.
  const std::tuple<double, double, double, double, double, double> rows[] = {
      // timing A, timing B, fine delay -> squelch pause, poll pause, opto
      {.15, .04, 0, .15, .04, 0},
      {.005, .01, 2, .12, .04, 1.5},
      {9e99, 9e99, -1, 1.5, 1.5, 0},
  };
  for (auto [a, bTiming, fine, squelch, poll, opto] : rows) {
    ConfigRecord config;
    config.scanTimingA = a;
    config.scanTimingB = bTiming;
    config.scanFineDelay = fine;
    ListenState l;
    loadListenTimings(l, config);
    EXPECT_DOUBLE_EQ(l.icomSquelchPause, squelch);
    EXPECT_DOUBLE_EQ(l.ar3000PollPause, poll);
    EXPECT_DOUBLE_EQ(l.optoTiming, opto);
  }
}

}  // namespace
}  // namespace tb

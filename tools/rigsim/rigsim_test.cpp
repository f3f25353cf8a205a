// The emulator on bytes, its schedule and its command line.
#include <gtest/gtest.h>

#include "icom_emulator.h"
#include "rigsim_options.h"
#include "signal_schedule.h"

namespace tb::rigsim {
namespace {

// Builds the string from numbers so that 00h bytes survive; a frame written as a plain literal
// would end at its first zero when converted.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) {
    s.push_back(static_cast<char>(b));
  }
  return s;
}

std::string hex(std::string_view s) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: as a signed char, FEh would be negative and index outside kDigits.
  for (unsigned char c : s) {
    if (!out.empty()) {
      out.push_back(' ');
    }
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

TEST(CivAddressTest, HexAsRadioUsersWriteItOrDecimal) {
  // -1 stands for a refused text, which cannot clash with a real address. DFh and E0h lie on
  // either side of the upper limit, and 0x1234 has an acceptable number of digits but is out of
  // range.
  const std::pair<const char*, int> rows[] = {
      {"0x08", 8}, {"0X34", 0x34}, {"34h", 0x34}, {"5CH", 0x5C},  {"8", 8},
      {"52", 52},  {"0xDF", 0xDF}, {"0x00", -1},  {"0xE0", -1},   {"0x", -1},
      {"", -1},    {"12z", -1},    {"-4", -1},    {"0x1234", -1},
  };
  for (auto [text, want] : rows) {
    SCOPED_TRACE(text);
    auto got = parseCivAddress(text);
    EXPECT_EQ(got.value_or(-1), want);
  }
}

TEST(RigsimOptionsTest, ValueAfterEqualsOrAsTheNextArgument) {
  using Args = std::vector<std::string>;
  // Four spellings of address 8, covering both ways to pass a value and the hex and decimal forms.
  for (const Args& args : {Args{"--address", "0x08"}, Args{"--address=8"},
                           Args{"--address", "8"}, Args{"--address=08h"}}) {
    SCOPED_TRACE(args[0]);
    std::string error;
    auto o = parseRigsimOptions(args, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->emulator.address, 8);
  }
  std::string error;
  auto o = parseRigsimOptions({"--signal", "146.52", "--log", "x.log",
                               "--signal=118-137:S5", "--no-echo"},
                              error);
  ASSERT_TRUE(o) << error;
  // Two --signal options, one in each style, must add up and not replace each other.
  EXPECT_EQ(o->emulator.signals.size(), 2u);
  EXPECT_EQ(o->logPath, "x.log");
  EXPECT_FALSE(o->emulator.echo);
  // One case for each kind of failure: value missing, value out of range, unknown name, unparsable
  // signal and empty path.
  for (const Args& bad :
       {Args{"--address"}, Args{"--address", "0xE0"}, Args{"--bogus"},
        Args{"--signal", "abc"}, Args{"--log="}}) {
    SCOPED_TRACE(bad[0]);
    EXPECT_FALSE(parseRigsimOptions(bad, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(SignalScheduleTest, EntriesChannelsRangesLevelsAndTimes) {
  struct Row {
    const char* text;
    uint64_t hz;
    double at;
    bool busy;
    int level;
  };
  // The level is compared in idle rows too, since it belongs to the entry and not to the moment;
  // without a level in the text it is 200. Range ends are included, as 137000000 is busy and one
  // hertz more is not, while the end of a time window is excluded, as @-30 is idle at 30. In ~2/8
  // the signal is on for 2 seconds and then off for 8, a cycle of 10: at 10.5 it is half a second
  // into the second turn and busy again.
  const Row rows[] = {
      {"146.52", 146520000, 0, true, 200},
      {"146.52", 146525000, 0, false, 200},
      {"118-137:90", 118000000, 0, true, 90},
      {"118-137:90", 137000000, 0, true, 90},
      {"118-137:90", 137000001, 0, false, 90},
      {"145.5:S9", 145500000, 0, true, 120},
      {"145.5:S0", 145500000, 0, true, 0},
      {"145.5:S9+60", 145500000, 0, true, 241},
      {"145.5@10-", 145500000, 9.9, false, 200},
      {"145.5@10-", 145500000, 1e6, true, 200},
      {"145.5@-30", 145500000, 30, false, 200},
      {"145.5@5-10", 145500000, 7, true, 200},
      {"162.55~2/8", 162550000, 1.9, true, 200},
      {"162.55~2/8", 162550000, 2.1, false, 200},
      {"162.55~2/8", 162550000, 10.5, true, 200},
      {"162.55@100-~2/8", 162550000, 101, true, 200},
      {"162.55@100-~2/8", 162550000, 103, false, 200},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.text) + " at " + std::to_string(row.at));
    auto s = parseSignal(row.text);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->busyAt(row.hz, row.at), row.busy);
    EXPECT_EQ(s->level, row.level);
  }
  // Covers levels past 255, S9 or S9+60, a plus after anything but S9, reversed ranges and
  // windows, a window without its dash, and a cycle with no off time or a zero on time. Each must
  // also leave a reason.
  for (const char* bad : {"", "abc", "145.5:256", "145.5:S10", "145.5:S8+10",
                          "145.5:S9+61", "137-118", "145.5@5", "145.5@10-5",
                          "145.5~2", "145.5~0/3", "145.5@x-"}) {
    SCOPED_TRACE(bad);
    std::string why;
    EXPECT_FALSE(parseSignal(bad, &why));
    EXPECT_FALSE(why.empty());
  }
  auto list = parseSignalList("146.52:S9,118-137:S5~3/12");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 2u);
  // A trailing comma leaves an empty entry, which spoils the whole list.
  EXPECT_FALSE(parseSignalList("146.52,"));
}

class EmulatorTest : public ::testing::Test {
 protected:
  std::string send(std::string_view frame) {
    return hex(radio.receive(frame, 0));
  }
  // Address 34h, echo off, five frequency bytes and no signals. With the echo off, send() returns
  // the answers alone.
  IcomEmulator radio{EmulatorOptions{0x34, false, 5, {}}};
};

TEST_F(EmulatorTest, FrameWithTheCollisionCodeIsIgnored) {
  // Read-frequency request with a jam in the middle, then a clean one.
  EXPECT_EQ(send(bytes({0xFE, 0xFE, 0x34, 0xE0, 0xFC, 0x03, 0xFD})), "");
  // Here FCh falls inside the data of a tuning command, so the frame must not change the frequency
  // either.
  EXPECT_EQ(send(bytes({0xFE, 0xFE, 0x34, 0xE0, 0x05, 0x00, 0x00, 0xFC, 0x46,
                        0x01, 0xFD})),
            "");
  EXPECT_EQ(radio.frequencyHz(), 145000000u);
  // The clean request is answered at once, which shows that the spoiled frames left nothing behind
  // in the receiver. The starting 145 MHz reads 00 00 00 45 01, lowest digits first.
  EXPECT_EQ(send(bytes({0xFE, 0xFE, 0x34, 0xE0, 0x03, 0xFD})),
            "FE FE E0 34 03 00 00 00 45 01 FD");
}

TEST_F(EmulatorTest, NewPreambleInsideAFrameStartsOver) {
  // A sender gave up after three bytes and started again.
  EXPECT_EQ(send(bytes({0xFE, 0xFE, 0x34, 0xE0, 0x05, 0xFE, 0xFE, 0x34, 0xE0,
                        0x05, 0x00, 0x00, 0x00, 0x46, 0x01, 0xFD})),
            "FE FE E0 34 FB FD");
  EXPECT_EQ(radio.frequencyHz(), 146000000u);
  // The abandoned start must not be recorded as a frame of its own.
  ASSERT_EQ(radio.frames.size(), 1u);
  EXPECT_EQ(hex(radio.frames[0]), "FE FE 34 E0 05 00 00 00 46 01 FD");
}

TEST_F(EmulatorTest, FrequencyOfTheWrongLengthIsRefused) {
  struct Row {
    int radioBytes;
    std::string frame;
    const char* answer;
    uint64_t hz;
  };
  // Command 05h is answered with FBh when accepted, while 00h tunes in silence; both are refused
  // with FAh when the length is wrong for the radio. With four bytes, 00 00 05 07 is 7050000 Hz.
  // The last row has the right length, but 0Ah is not a pair of decimal digits.
  const Row rows[] = {
      {5, bytes({0xFE, 0xFE, 0x34, 0xE0, 0x05, 0x00, 0x00, 0x46, 0x01, 0xFD}),
       "FE FE E0 34 FA FD", 145000000},
      {5, bytes({0xFE, 0xFE, 0x34, 0xE0, 0x00, 0x00, 0x00, 0x46, 0x01, 0xFD}),
       "FE FE E0 34 FA FD", 145000000},
      {5,
       bytes(
           {0xFE, 0xFE, 0x34, 0xE0, 0x00, 0x00, 0x00, 0x00, 0x46, 0x01, 0xFD}),
       "", 146000000},
      {4,
       bytes(
           {0xFE, 0xFE, 0x34, 0xE0, 0x05, 0x00, 0x00, 0x00, 0x46, 0x01, 0xFD}),
       "FE FE E0 34 FA FD", 145000000},
      {4, bytes({0xFE, 0xFE, 0x34, 0xE0, 0x05, 0x00, 0x00, 0x05, 0x07, 0xFD}),
       "FE FE E0 34 FB FD", 7050000},
      {5,
       bytes(
           {0xFE, 0xFE, 0x34, 0xE0, 0x05, 0x00, 0x00, 0x0A, 0x46, 0x01, 0xFD}),
       "FE FE E0 34 FA FD", 145000000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(hex(row.frame));
    // A new radio for each row, so a refused frame is checked against the starting 145 MHz and not
    // against what an earlier row tuned.
    IcomEmulator r(EmulatorOptions{0x34, false, row.radioBytes, {}});
    EXPECT_EQ(hex(r.receive(row.frame, 0)), row.answer);
    EXPECT_EQ(r.frequencyHz(), row.hz);
  }
}

TEST_F(EmulatorTest, SquelchFollowsTheSchedule) {
  // The range takes in the radio's starting 145 MHz, so no tuning is needed, and the window closes
  // at 10 seconds, between the two query times of 1 and 11.
  auto busy = parseSignalList("145-146:S9@-10");
  ASSERT_TRUE(busy);
  IcomEmulator r(EmulatorOptions{0x34, false, 5, *busy});
  std::string query = bytes({0xFE, 0xFE, 0x34, 0xE0, 0x15, 0x01, 0xFD});
  EXPECT_EQ(hex(r.receive(query, 1)), "FE FE E0 34 15 01 01 FD");
  EXPECT_EQ(hex(r.receive(query, 11)), "FE FE E0 34 15 01 00 FD");
  std::string meter = bytes({0xFE, 0xFE, 0x34, 0xE0, 0x15, 0x02, 0xFD});
  // S9 is level 120, sent as decimal digits in two bytes, 01 20.
  EXPECT_EQ(hex(r.receive(meter, 1)), "FE FE E0 34 15 02 01 20 FD");
}

}  // namespace
}  // namespace tb::rigsim

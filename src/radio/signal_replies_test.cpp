#include "radio/signal_replies.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

std::string b(std::initializer_list<int> bytes) {
  std::string s;
  for (int v : bytes) {
    s.push_back(static_cast<char>(v));
  }
  return s;
}

TEST(SignalRepliesTest, Ar3000LastLetterOrPercent) {
  const std::pair<std::string, std::string> rows[] = {
      {"YK%", "%"},      {"%%G", "G"},          {"\r12\r", ""}, {"", ""},
      {"Y\rA\r\n", "A"}, {"Y\rZ", "P"},         {"q\r", ""},    {"G%", "%"},
      {"YP", "P"},       {b({0xC1, 'C'}), "C"},
  };
  for (const auto& [reply, letter] : rows) {
    SCOPED_TRACE(reply);
    EXPECT_EQ(ar3000Letter(reply), letter);
  }
}

TEST(SignalRepliesTest, Nrd535SquelchAndMeter) {
  EXPECT_TRUE(nrdSquelchOpen("Q0\r"));
  EXPECT_TRUE(nrdSquelchOpen("xxQ0"));
  EXPECT_FALSE(nrdSquelchOpen("Q1\r"));
  EXPECT_FALSE(nrdSquelchOpen("Q"));
  const std::pair<std::string, int> rows[] = {
      {"M085\r", 11}, {"M000", 16}, {"M255", 1}, {"xM170", 6},
      {"M999", 1},    {"M", 16},    {"M1", 16},  {"M016", 15},
  };
  for (const auto& [reply, level] : rows) {
    SCOPED_TRACE(reply);
    EXPECT_EQ(nrdMeterLevel(reply), level);
  }
  EXPECT_EQ(nrdMeterLevel("Q0\r"), std::nullopt);
}

TEST(SignalRepliesTest, KenwoodMeterFromTheLastTenCharacters) {
  const std::pair<std::string, std::optional<int>> rows[] = {
      {"SM0015;", 10},
      {"SM0006;", 4},
      {"SM0000;", 0},
      {"noise;;SM0030;", 20},
      {"SM15;", 10},
      {"FA0001;", std::nullopt},
      {"SM", 0},
      {"", std::nullopt},
      // An SM further back than ten characters is stale.
      {"SM0015;IF0000000", std::nullopt},
  };
  for (const auto& [reply, level] : rows) {
    SCOPED_TRACE(reply);
    EXPECT_EQ(kenwoodMeterLevel(reply), level);
  }
}

TEST(SignalRepliesTest, YaesuStatusByteToLetter) {
  struct Row {
    std::string reply;
    std::optional<int> value;
    const char* letter;
  };
  const Row rows[] = {
      {b({0, 0, 0x40}), 16, "O"},       {b({0, 0, 0x08}), 2, "A"},
      {b({0, 0, 0x00}), 1, "%"},        {b({0, 0, 0x44}), 17, "P"},
      {b({0, 0, 0xFF}), 64, "%"},       {b({0, 0, 0x06}), 2, "A"},
      {b({0, 0x40}), std::nullopt, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reply.size());
    EXPECT_EQ(yaesuStatusValue(row.reply), row.value);
    if (row.value) {
      EXPECT_EQ(yaesuStatusLetter(*row.value), row.letter);
    }
  }
}

TEST(SignalRepliesTest, IcomSquelchPairs) {
  const std::pair<std::string, bool> rows[] = {
      {b({0xFE, 0xFE, 0xE0, 0x34, 0x15, 0x01, 0x01, 0xFD}), true},
      {b({0xFE, 0xFE, 0xE0, 0x34, 0x15, 0x01, 0x00, 0xFD}), false},
      {b({0xFE, 0xFE, 0xE0, 0x34, 0x15, 0x02, 0x01, 0xFD}), true},
      {b({0xFE, 0xFE, 0x34, 0xE0, 0x15, 0x01, 0xFD, 0xFE, 0xFE, 0xE0, 0x34,
          0x15, 0x01, 0x01, 0xFD}),
       true},
      // Echoes of the PC's own frames: the query, a tune to 101.01 MHz.
      {b({0xFE, 0xFE, 0x34, 0xE0, 0x15, 0x01, 0xFD}), false},
      {b({0xFE, 0xFE, 0x34, 0xE0, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0xFD}),
       false},
      {b({0x01, 0x01}), false},
      {b({0xFE, 0xFE, 0xE0, 0x34, 0x03, 0x00, 0x00, 0x01, 0x01, 0x01, 0xFD}),
       false},
      {"", false},
  };
  for (const auto& [reply, open] : rows) {
    EXPECT_EQ(icomSquelchOpen(reply), open);
  }
}

TEST(SignalRepliesTest, OptoStatusAndSignal) {
  auto s = optoStatus(b({0xFE, 0xFE, 0xE0, 0x80, 0x7F, 0x05, 0x30, 0xFD}));
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->squelch);
  EXPECT_TRUE(s->ctcss);
  EXPECT_FALSE(s->dcs);
  EXPECT_FALSE(s->dtmf);
  s = optoStatus(b({0xE0, 0x80, 0x7F, 0x05, 0x42}));
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->squelch);
  EXPECT_TRUE(s->dcs);
  EXPECT_TRUE(s->dtmf);
  EXPECT_FALSE(optoStatus(b({0xE0, 0x80, 0x7F, 0x05})));
  EXPECT_FALSE(optoStatus(b({0xE0, 0x80, 0x7F, 0x06, 0x10})));
  EXPECT_FALSE(optoStatus("         "));

  const std::pair<std::string, std::optional<int>> values[] = {
      {b({0xE0, 0x80, 0x15, 0x02, 0x01, 0x23, 0xFD}), 0},
      {b({0x80, 0x15, 0x02, 0x00, 0x2D}), 90},
      {b({0x80, 0x15, 0x02, 0x00, 0x00}), 135},
      {b({0x80, 0x15, 0x02, 0x01}), std::nullopt},
      {b({0x80, 0x15, 0x03, 0x01, 0x23}), std::nullopt},
  };
  for (const auto& [reply, v] : values) {
    SCOPED_TRACE(reply.size());
    EXPECT_EQ(optoSignalValue(reply), v);
  }
  const std::tuple<int, bool, int, const char*> letters[] = {
      {0, false, 1, "A"},   {0, true, 2, "A"},    {1, true, 1, "A"},
      {4, false, 4, "B"},   {74, false, 74, "O"}, {75, false, 75, "P"},
      {90, false, 90, "P"}, {91, false, 91, ""},
  };
  for (auto [v, turbo, adjusted, letter] : letters) {
    SCOPED_TRACE(v);
    EXPECT_EQ(optoSignalAdjusted(v, turbo), adjusted);
    EXPECT_EQ(optoSignalLetter(adjusted), letter);
  }
}

TEST(SignalRepliesTest, LevelsLettersAndThresholds) {
  EXPECT_EQ(letterForLevel(1), "A");
  EXPECT_EQ(letterForLevel(16), "P");
  EXPECT_EQ(letterForLevel(20), "P");
  EXPECT_EQ(letterForLevel(0), "%");
  EXPECT_EQ(levelOfLetter("K"), 11);
  EXPECT_EQ(levelOfLetter("%"), 0);
  EXPECT_EQ(levelOfLetter("!"), 0);
  EXPECT_EQ(thresholdLetter(6), "F");
  EXPECT_EQ(thresholdLetter(15), "O");
  EXPECT_EQ(thresholdLetter(0), "");
  EXPECT_EQ(aor2500MeterLevel("7\r"), 7);
  EXPECT_EQ(aor2500MeterLevel("x"), 0);
  EXPECT_EQ(aor2500MeterLevel(""), std::nullopt);
}

}  // namespace
}  // namespace tb

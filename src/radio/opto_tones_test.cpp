/*
 * Checks the answer parsing, the DTMF history and the tone list match on hand-built frames and
 * plain state, so no link or clock is needed. Times are passed in as numbers.
 */
#include "radio/opto_tones.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

// The two FE bytes put the pattern at offset 2, so the parsers have to search for it. The closing
// FD is left to the caller.
std::string answer(int query, std::initializer_list<int> bytes) {
  std::string s = "\xFE\xFE\xE0\x80\x7F";
  s.push_back(static_cast<char>(query));
  for (int v : bytes) {
    s.push_back(static_cast<char>(v));
  }
  return s;
}

TEST(OptoTonesTest, ToneAndCodeTexts) {
  const std::pair<std::string, std::optional<std::string>> tones[] = {
      {answer(6, {0x08, 0x85, 0xFD}), "88.5"},
      {answer(6, {0x12, 0x30}), "123.0"},
      {answer(6, {0x06, 0x70}), "67.0"},
      {answer(6, {0x25, 0x41}), "254.1"},
      {answer(6, {0x10, 0x00}), "100."},
      {answer(6, {0x08}), std::nullopt},
      {answer(7, {0x08, 0x85}), std::nullopt},
  };
  for (const auto& [reply, text] : tones) {
    EXPECT_EQ(optoToneText(reply), text);
  }
  EXPECT_EQ(optoDcsText(answer(7, {0x00, 0x23})), "023");
  EXPECT_EQ(optoDcsText(answer(7, {0x07, 0x54})), "754");
  EXPECT_EQ(optoDcsText(answer(6, {0x00, 0x23})), std::nullopt);
}

TEST(OptoTonesTest, DtmfDigitsAndHistory) {
  // The codes sit on the table's edges: 15 and 16 where the letters repeat, 21 as the last key,
  // then 25 and 255 for the dash.
  const std::pair<int, char> digits[] = {
      {0, '0'},  {9, '9'},  {10, 'A'}, {14, '*'},  {15, '#'},
      {16, 'A'}, {21, '#'}, {25, '-'}, {255, '-'},
  };
  for (auto [code, digit] : digits) {
    SCOPED_TRACE(code);
    EXPECT_EQ(optoDtmfDigit(answer(8, {code})), digit);
  }
  EXPECT_EQ(optoDtmfDigit(answer(8, {})), std::nullopt);

  // Six digits, a pause of six seconds, two more.
  OptoTones t;
  double now = 100;
  for (char c : std::string("123456")) {
    addDtmfDigit(t, c, now);
    EXPECT_FALSE(separateDtmf(t, now += 0.5));
  }
  // The last digit came at 102.5 and it is now 109, so 6.5 seconds have passed and the blank is
  // due. The next call is refused by the flag, not by the time.
  EXPECT_TRUE(separateDtmf(t, now += 6));
  EXPECT_FALSE(separateDtmf(t, now += 6));
  addDtmfDigit(t, '7', now);
  addDtmfDigit(t, '8', now);
  EXPECT_EQ(t.dtmfHistory, "123456 78");
  // 9 + 60 = 69 characters are cut to 50, and the view starts at 50 - 25 = 25.
  for (int i = 0; i < 60; ++i) {
    addDtmfDigit(t, '#', now);
  }
  EXPECT_EQ(t.dtmfHistory.size(), 50u);
  EXPECT_EQ(t.dtmfOffset, 25u);
}

TEST(OptoTonesTest, ToneMustBeInTheList) {
  OptoTones t;
  // Blanks at both ends let the first and last tones match as whole words.
  t.toneList = " 88.5 100.0 ";
  for (auto [tone, ok] : {std::pair{"88.5", true},
                          {"100.0", true},
                          {"91.5", false},
                          {"8", false},
                          {"", false},
                          {"8.5", false}}) {
    SCOPED_TRACE(tone);
    t.lastToneText = tone;
    EXPECT_EQ(toneAccepted(t), ok);
  }
}

}  // namespace
}  // namespace tb

#include "files/text_values.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace tb {
namespace {

// Every text value of the input, in order.
std::vector<std::string> texts(const std::string& bytes) {
  std::istringstream in(bytes);
  ValueReader reader(in);
  std::vector<std::string> out;
  while (auto v = reader.text()) {
    out.push_back(*v);
  }
  return out;
}

TEST(TextValuesTest, ValuesEndAtTheLineEndsDosAndOtherSystemsUse) {
  using V = std::vector<std::string>;
  const std::pair<std::string, V> cases[] = {
      {"", {}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\n\rb", {"a", "", "b"}},    // LF ends a value; CR then another
      {"a\r\r\nb", {"a", "", "b"}},  // only one LF after a CR is skipped
      {"last", {"last"}},            // the final value needs no CR
      {"\r", {""}},
      {"a\r\x1a", {"a"}},              // Ctrl-Z where a value begins
      {"a\x1a\rb\r", {"a\x1a", "b"}},  // inside a value it is a character
      {std::string("a\0b\r", 4), {std::string("a\0b", 3)}},
  };
  for (const auto& [bytes, expected] : cases) {
    EXPECT_EQ(texts(bytes), expected) << ::testing::PrintToString(bytes);
  }
}

TEST(TextValuesTest, LongLinesAreCutAndTheRestSkipped) {
  auto v = texts(std::string(300, 'x') + "\rnext\r");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0], std::string(255, 'x'));
  EXPECT_EQ(v[1], "next");
}

TEST(TextValuesTest, NumbersReadTheirLineLeniently) {
  std::istringstream in(" 12 \r-3 \r 1.5\rabc\r 7x9\r1e400\r 2.5\r");
  ValueReader reader(in);
  EXPECT_EQ(reader.number(), 12.0);
  EXPECT_EQ(reader.number(), -3.0);
  EXPECT_EQ(reader.number(), 1.5);
  EXPECT_EQ(reader.number(), 0.0);
  EXPECT_EQ(reader.number(), 7.0);
  EXPECT_EQ(reader.number(), 0.0);  // out of range reads as no number
  EXPECT_EQ(reader.wholeNumber(), 3);
  EXPECT_EQ(reader.number(), std::nullopt);
}

TEST(TextValuesTest, NumbersAndTextsAreWrittenInTheFileForm) {
  std::string out;
  appendNumber(out, 4);
  appendNumber(out, -3);
  appendNumber(out, 0.075);
  appendText(out, "text");
  EXPECT_EQ(out, " 4 \r-3 \r .075 \rtext\r");
}

TEST(TextValuesTest, RawBytesAndSkipping) {
  std::istringstream in("\x81\x82xyz");
  ValueReader reader(in);
  EXPECT_EQ(reader.byte(), 0x81);
  EXPECT_TRUE(reader.skip(2));
  EXPECT_EQ(reader.byte(), 'y');
  EXPECT_FALSE(reader.skip(5));
  EXPECT_EQ(reader.byte(), std::nullopt);
}

}  // namespace
}  // namespace tb

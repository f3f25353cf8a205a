#include "files/text_values.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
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
      {"a\r\r\nb", {"a", "", "b"}},  // only one LF after a CR is skipped
      {"last", {"last"}},            // the final value needs no CR
      {"\r", {""}},
      {"a\r\x1a", {"a"}},              // Ctrl-Z where a value begins
      {"a\x1a\rb\r", {"a\x1a", "b"}},  // inside a value it is a character
      {std::string("a\0b\r", 4), {std::string("a\0b", 3)}},
      // A file with carriage returns: a line feed not right after one is
      // part of the value, wherever it stands.
      {"line1\nline2\rstamp\r", {"line1\nline2", "stamp"}},
      {"\nlead\rtrail\n\r", {"\nlead", "trail\n"}},
      {"a\n\rb", {"a\n", "b"}},
      {"a\nb\nc\r\n", {"a\nb\nc"}},  // the only CR comes last
      // No value begins with a line feed: a writer could not give it back.
      {"a\r\n\nb\r", {"a", "b"}},
      // No carriage return anywhere: edited on another system, the line
      // feed ends a value.
      {"a\nb\n", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
  };
  for (const auto& [bytes, expected] : cases) {
    EXPECT_EQ(texts(bytes), expected) << ::testing::PrintToString(bytes);
  }
}

TEST(TextValuesTest, TheConventionIsTakenFromTheWholeFileNotFromWhereItIs) {
  // Read from a file, part-way in: the carriage return far behind the
  // reading position still decides, and the position is kept.
  const std::string path =
      ::testing::TempDir() + "tb_values_" + std::to_string(::getpid());
  {
    std::ofstream out(path, std::ios::binary);
    out << "skip\n" << std::string(100000, 'x') << "\nnext\r";
  }
  std::ifstream in;
  ASSERT_TRUE(openDataFile(path, in));
  ValueReader reader(in);
  auto first = reader.text();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->substr(0, 6), "skip\nx");
  EXPECT_EQ(first->size(), kMaxTextValue);
  EXPECT_EQ(reader.text(), std::nullopt);
  std::remove(path.c_str());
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

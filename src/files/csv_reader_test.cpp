/*
 * Checks the steps between the raw bytes of a CSV file and its text fields: splitting into rows,
 * guessing the delimiter, testing for UTF-8 and converting to and from code page 437. Splitting
 * and conversion run from tables of cases, with a trace naming the case that failed. The expected
 * counts matter as much as the text, because line numbers and the numbers of changed characters
 * are results of their own.
 */
#include "files/csv_reader.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

using Fields = std::vector<std::string>;

// One input with its expected rows; lines[i] is the line on which rows[i] starts, so both lists
// need the same length.
struct SplitCase {
  const char* what;
  std::string text;
  std::vector<Fields> rows;
  std::vector<int> lines;
};

TEST(CsvReader, SplitsRowsAsRfc4180AndSpreadsheetsWriteThem) {
  const SplitCase cases[] = {
      {"plain LF", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
      {"CRLF and no last line end",
       "a,b\r\n1,2",
       {{"a", "b"}, {"1", "2"}},
       {1, 2}},
      {"lone CR", "a\r1\r", {{"a"}, {"1"}}, {1, 2}},
      {"byte-order mark",
       "\xEF\xBB\xBFLocation,Name\n",
       {{"Location", "Name"}},
       {1}},
      {"comma inside quotes", "\"a,b\",c\n", {{"a,b", "c"}}, {1}},
      {"doubled quote", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}, {1}},
      {"line end inside quotes counts lines",
       "\"two\r\nlines\",x\ny,z\n",
       {{"two\r\nlines", "x"}, {"y", "z"}},
       {1, 3}},
      {"blank lines give no row", "a\n\n\r\n b\n", {{"a"}, {" b"}}, {1, 4}},
      {"empty fields and ragged rows",
       "a,,c\n1\n,,,,\n",
       {{"a", "", "c"}, {"1"}, {"", "", "", "", ""}},
       {1, 2, 3}},
      {"quote inside an unquoted field stays",
       "5\" dish,x\n",
       {{"5\" dish", "x"}},
       {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CsvSplit s = splitCsv(c.text, ',');
    // Stops the test on a wrong row count, since the loop below would index past the end of
    // s.rows.
    ASSERT_EQ(s.rows.size(), c.rows.size());
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(s.rows[i].fields, c.rows[i]);
      EXPECT_EQ(s.rows[i].line, c.lines[i]);
    }
    EXPECT_FALSE(s.openQuote);
  }
}

TEST(CsvReader, NoticesAnOpenQuoteAndBinaryBytes) {
  // The open quote swallows the comma and both line ends that follow, so the text becomes one row
  // of two fields.
  CsvSplit s = splitCsv("a,\"never closed\n1,2\n", ',');
  EXPECT_TRUE(s.openQuote);
  ASSERT_EQ(s.rows.size(), 1u);
  EXPECT_EQ(s.rows[0].fields[1], "never closed\n1,2\n");
  // The length is given because a string made from the literal alone would end at the NUL.
  EXPECT_TRUE(splitCsv(std::string("a\0b", 3), ',').binary);
}

TEST(CsvReader, GuessesTheDelimiterFromTheHeaderLine) {
  // The three semicolons are on the second line and do not count against the single comma of the
  // first.
  EXPECT_EQ(guessDelimiter("Frequency,Name\n1;2;3;4\n"), ',');
  EXPECT_EQ(guessDelimiter("Frequency;Name;Mode\n"), ';');
  EXPECT_EQ(guessDelimiter("Frequency\tName\n"), '\t');
  // The two semicolons are inside quotes, so the one comma wins.
  EXPECT_EQ(guessDelimiter("\"a;b;c\",Frequency\n"), ',');
  EXPECT_EQ(guessDelimiter("Frequency\n"), ',');
}

TEST(CsvReader, ConvertsTextToThePcCharacterSetWithoutLosingACharacter) {
  // Some literals are split because a hex escape takes in all hex digits that follow: in "\xB3"
  // "d" the d would otherwise belong to the escape. That case counts two approximations, for the
  // first and last letters, while the accented o exists in the code page and counts as nothing.
  struct Case {
    std::string in;
    bool utf8;
    std::string out;
    int approximated, replaced;
  } cases[] = {
      {"Caf\xC3\xA9 M\xC3\xBCnchen", true, "Caf\x82 M\x81nchen", 0, 0},
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       true,
       "L\xA2"
       "dz",
       2, 0},
      {"\xE2\x80\x9CQuoted\xE2\x80\x9D \xE2\x80\x93 x", true, "\"Quoted\" - x",
       3, 0},
      {"\xE6\x97\xA5\xE6\x9C\xAC", true, "??", 0, 2},
      {"tab\there", true, "tab here", 0, 0},
      {"Caf\xE9 \x93ok\x94", false, "Caf\x82 \"ok\"", 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    int approximated = 0, replaced = 0;
    EXPECT_EQ(toCodePage437(c.in, c.utf8, approximated, replaced), c.out);
    EXPECT_EQ(approximated, c.approximated);
    EXPECT_EQ(replaced, c.replaced);
  }
  EXPECT_TRUE(validUtf8("plain \xC3\xA9"));
  EXPECT_FALSE(validUtf8("Caf\xE9"));
  // A lead byte whose continuation byte is missing.
  EXPECT_FALSE(validUtf8("\xC3"));
  EXPECT_FALSE(validUtf8("\xED\xA0\x80"));  // a surrogate
  EXPECT_EQ(cp437ToUtf8("Caf\x82"), "Caf\xC3\xA9");
}

}  // namespace
}  // namespace tb

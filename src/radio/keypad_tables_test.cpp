// What the function keypad lists per kind: the mode menu's labels, then the
// kind's own functions, as many as its two columns hold.
#include "radio/keypad_tables.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

// Joins one column's label texts with commas. The left column starts at slot 0 and the right at
// slot L, so with L = 5 the right column reads slots 5..9. An empty label still takes its place,
// so two commas in a row, or one at the end, mark a blank line.
std::string column(const KeypadLayout& layout, bool right) {
  FunctionLabels labels = defaultFunctionLabels();
  std::string out;
  for (int i = 0; i < layout.lines; ++i) {
    int at = (right ? layout.lines : 0) + i;
    out += (i ? "," : "") +
           labels[static_cast<size_t>(layout.labels[static_cast<size_t>(at)])];
  }
  return out;
}

TEST(KeypadTables, LabelsOfEachKindGroup) {
  struct Case {
    int kind;
    int lines, height;
    const char* left;
    const char* right;
  } cases[] = {
      {0, 5, 4, "LSB,USB,AM-N,AM-W,FM-N", "FM-W,RTTY,SPLIT,MEM-VFO,VFO-MEM"},
      {2, 3, 3, "LSB,USB,AM-N", "AM-W,FM-N,FM-W"},
      {3, 5, 4, "LSB,USB,CW,AM,FM-N", "FM-W,ATTEN,Spkr ,,"},
      {6, 4, 3, "LSB,USB,CW,AM", "FM-N,FM-W,ATTEN,"},
      {7, 5, 8, "LSB,USB,CW,AM,FM", "RTTY,FAX,,,Bndw.deflt"},
      {8, 5, 8, "LSB,USB,CW,AM,FM", "RTTY,FAX,ECSS-USB,ECSS-LSB,Bndw.deflt"},
      {10, 5, 5, "LSB,USB,AM,FM-N,FM-W",
       "LCD On/Off,Select Bank,Erase Bank,Add Freq.to Bank,Manual/Scan Mode"},
      {11, 3, 4, "LSB,USB,CW-Wide", "CW,AM,FM"},
      {13, 4, 4, "LSB,USB,,AM", "FM,RTTY,CW,"},
      {23, 4, 4, "SSB,AM,FM-N,FM-W", "FM,AM-N,,"},
      {24, 4, 4, "LSB,USB,AM-N,AM-W", "FM-W,FM,FM-N,"},
      {25, 4, 4, "LSB,USB,AM-N,AM-W", "FM-N,FM-W,CW,RTTY"},
      {28, 4, 4, "LSB,USB,CW,AM", "FM,FM-W,CW,"},
      {32, 4, 3, "LSB,USB,AM,AM-N", "FM,CW,CW-NARROW,"},
  };
  for (const Case& c : cases) {
    KeypadLayout layout = keypadLayout(c.kind);
    EXPECT_EQ(layout.lines, c.lines) << c.kind;
    EXPECT_EQ(layout.height, c.height) << c.kind;
    EXPECT_EQ(column(layout, false), c.left) << c.kind;
    EXPECT_EQ(column(layout, true), c.right) << c.kind;
  }
}

TEST(KeypadTables, RightKeys) {
  EXPECT_EQ(rightKeyText(keypadLayout(4), 2), "Shift + 2");
  EXPECT_EQ(rightKeyText(keypadLayout(0), 5), "0");
  EXPECT_EQ(rightKeyText(keypadLayout(2), 1), "4");
  EXPECT_EQ(rightKeyText(keypadLayout(24), 4), "8");
  EXPECT_EQ(rightKeyText(keypadLayout(24), 5), "");
}

}  // namespace
}  // namespace tb

/*
 * Checks the number and frequency conversions, mostly with tables of inputs and expected results.
 * The loops print the input of a failing row, so a new case needs only a new row.
 */
#include "shell/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace tb {
namespace {

TEST(Format, FrequencyTextIsFixedWidth) {
  // The empty text gets a point and then only padding, hence all zeros.
  struct Case {
    const char* in;
    bool narrow;
    const char* out;
  } cases[] = {
      {"146.52", false, "0146.52000"},
      {"7", false, "0007.00000"},
      {".0125", true, "000.01250"},
      {" 7.5", false, "0007.50000"},
      {"1296.12345", false, "1296.12345"},
      {"12345.6", false, "2345.60000"},  // only four integer digits fit
      {"", false, "0000.00000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatFrequency(c.in, c.narrow), c.out) << c.in;
  }
}

TEST(Format, NumbersTakeTheProgramsTextForm) {
  EXPECT_EQ(numberText(4), " 4");
  EXPECT_EQ(numberText(0.075), " .075");
  EXPECT_EQ(numberText(-3), "-3");
  EXPECT_EQ(numberText(-0.5), "-.5");
  // The zero stays because only a zero followed by a point is dropped.
  EXPECT_EQ(numberText(0), " 0");
  EXPECT_EQ(numberText(146.52), " 146.52");
  EXPECT_EQ(numberFormat(4), " 4 ");
  EXPECT_EQ(numberFormat(0.075), " .075 ");
}

TEST(Format, ValReadsTheLeadingNumber) {
  // "1.5E2x" stops at the x after the exponent, "." holds no digit, and 1e99999 overflows to
  // infinity; the last two read as 0.
  struct Case {
    const char* in;
    double out;
  } cases[] = {{" 4 ", 4},     {"12abc", 12},   {"abc", 0},
               {" -.5", -0.5}, {"1.5E2x", 150}, {"", 0},
               {"+7", 7},      {".", 0},        {"1e99999", 0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(basicVal(c.in), c.out) << c.in;
  }
}

TEST(Format, NumbersAreClampedBeforeTheyAreConverted) {
  // 2.5 and -2.5 tell rounding away from zero apart from rounding to even, which would give 2 and
  // -2. The INT_MIN and INT_MAX rows show that huge values are limited before the cast.
  struct Case {
    double in;
    int lo, hi, out;
  } cases[] = {
      {9e99, 0, 255, 255},
      {-9e99, 0, 255, 0},
      {std::nan(""), 3, 9, 3},
      {2.5, 0, 9, 3},
      {-2.5, -9, 9, -3},
      {2.4, 0, 9, 2},
      {1e300, INT_MIN, INT_MAX, INT_MAX},
      {-1e300, INT_MIN, INT_MAX, INT_MIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(clampToInt(c.in, c.lo, c.hi), c.out) << c.in;
  }
  EXPECT_DOUBLE_EQ(clampNumber(9e99, 0, 1.5), 1.5);
  EXPECT_DOUBLE_EQ(clampNumber(0.25, 0, 1.5), 0.25);
  EXPECT_DOUBLE_EQ(clampNumber(std::nan(""), 0.5, 1.5), 0.5);
}

}  // namespace
}  // namespace tb

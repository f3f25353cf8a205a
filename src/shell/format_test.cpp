#include "shell/format.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

TEST(Format, FrequencyTextIsFixedWidth) {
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
  EXPECT_EQ(numberText(0), " 0");
  EXPECT_EQ(numberText(146.52), " 146.52");
  EXPECT_EQ(numberFormat(4), " 4 ");
  EXPECT_EQ(numberFormat(0.075), " .075 ");
}

TEST(Format, ValReadsTheLeadingNumber) {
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

}  // namespace
}  // namespace tb

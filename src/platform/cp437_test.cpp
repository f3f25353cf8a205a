#include "platform/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <set>

namespace tb {
namespace {

TEST(Cp437, GlyphsTheScreensRelyOn) {
  struct {
    uint8_t byte;
    char32_t cp;
    const char* what;
  } cases[] = {
      {0x00, U' ', "NUL shows blank"},
      {'A', U'A', "ASCII unchanged"},
      {0x10, U'\u25BA', "right-pointing triangle"},
      {0x11, U'\u25C4', "left-pointing triangle (frame style 5)"},
      {0x1E, U'\u25B2', "up-pointing triangle"},
      {0x1F, U'\u25BC', "down-pointing triangle"},
      {0x18, U'\u2191', "up arrow"},
      {0x1B, U'\u2190', "left arrow"},
      {0x01, U'\u263A', "smiley"},
      {0x7F, U'\u2302', "house"},
      {0xC4, U'\u2500', "single horizontal"},
      {0xB3, U'\u2502', "single vertical"},
      {0xDA, U'\u250C', "single top-left"},
      {0xC9, U'\u2554', "double top-left"},
      {0xBC, U'\u255D', "double bottom-right"},
      {0xD6, U'\u2553', "style 3 top-left"},
      {0xB8, U'\u2555', "style 4 top-right"},
      {0xDB, U'\u2588', "full block"},
      {0xB0, U'\u2591', "light shade"},
      {0xDF, U'\u2580', "upper half block"},
      {0xE1, U'\u00DF', "sharp s"},
      {0xFE, U'\u25A0', "black square"},
      {0xFF, U'\u00A0', "no-break space"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp437::toUnicode(c.byte), c.cp) << c.what;
  }
}

// glibc's converter is an independent statement of the upper half.
TEST(Cp437, UpperHalfAgreesWithTheSystemConverter) {
  // The LE form fixes the byte order and puts no byte order mark in front, so one character fills
  // exactly the four bytes of out.
  iconv_t cd = iconv_open("UTF-32LE", "IBM437");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    GTEST_SKIP() << "no IBM437 converter installed";
  }
  for (int b = 0x80; b <= 0xFF; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[4] = {};
    char* ip = &in;
    char* op = reinterpret_cast<char*>(out);
    size_t il = 1;
    size_t ol = 4;
    // iconv moves both pointers and lowers both counts, which is why they are set up anew for each
    // byte.
    ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1)) << b;
    // Unicode ends at 0x10FFFF, so the fourth byte is zero and can be left out. Byte 0xC4 comes
    // back as 00 25 00 00, which gives 0x2500.
    char32_t expected = out[0] | (out[1] << 8) | (out[2] << 16);
    EXPECT_EQ(cp437::toUnicode(static_cast<uint8_t>(b)), expected) << b;
  }
  iconv_close(cd);
}

TEST(Cp437, EveryGlyphIsDistinct) {
  std::set<char32_t> seen;
  // Byte 0 is left out because it shows as a space, the same as byte 32, and would count as a
  // duplicate.
  for (int b = 1; b <= 0xFF; ++b) {
    EXPECT_TRUE(seen.insert(cp437::toUnicode(static_cast<uint8_t>(b))).second)
        << b;
  }
}

TEST(Cp437, TypedCharactersRoundTripForPrintableBytes) {
  for (int b = 0x20; b <= 0xFF; ++b) {
    // 0x7F shows as the house, which fromUnicode refuses because it would arrive as Backspace.
    if (b == 0x7F) {
      continue;
    }
    auto back = cp437::fromUnicode(cp437::toUnicode(static_cast<uint8_t>(b)));
    ASSERT_TRUE(back.has_value()) << b;
    EXPECT_EQ(*back, b);
  }
}

TEST(Cp437, TypedCharactersOutsideTheSet) {
  // The last three rows show that fromUnicode is no strict inverse: Greek beta gives 0xE1, though
  // toUnicode turns 0xE1 into sharp s.
  struct {
    char32_t cp;
    std::optional<uint8_t> byte;
    const char* what;
  } cases[] = {
      {U'\u263A', std::nullopt, "smiley would be Ctrl-A"},
      {U'\u2302', std::nullopt, "house would be Backspace"},
      {U'\u25BA', std::nullopt, "triangle would be a control key"},
      {U'\r', std::nullopt, "controls are not typed characters"},
      {U'\u20AC', std::nullopt, "euro sign"},
      {U'\U0001F600', std::nullopt, "emoji"},
      {U'\u03B2', 0xE1, "Greek beta as sharp s"},
      {U'\u03BC', 0xE6, "Greek mu as micro sign"},
      {U'\u2126', 0xEA, "ohm sign as omega"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp437::fromUnicode(c.cp), c.byte) << c.what;
  }
}

TEST(Cp437, AsciiStandIns) {
  struct {
    uint8_t byte;
    char ascii;
  } cases[] = {
      {'x', 'x'},  {0x00, ' '}, {0xC4, '-'}, {0xCD, '-'}, {0xB3, '|'},
      {0xBA, '|'}, {0xC9, '+'}, {0xDA, '+'}, {0xC5, '+'}, {0xDB, '#'},
      {0xB1, '#'}, {0x10, '>'}, {0x11, '<'}, {0x1E, '^'}, {0x1F, 'v'},
      {0x82, '?'}, {0xFF, ' '},
  };
  for (const auto& c : cases) {
    // The cast makes a failure print the byte's number instead of a raw character.
    EXPECT_EQ(cp437::toAscii(c.byte), c.ascii) << int(c.byte);
  }
}

}  // namespace
}  // namespace tb

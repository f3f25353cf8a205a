/*
 * Checks the CI-V conversions in both directions against tables of hex text. Frequencies and mode
 * codes are encoded and compared as hex, while replies are written as hex, turned into raw bytes
 * and decoded. Reply rows include echoes, cut frames and frames for another address, which must
 * give no value.
 */
#include "radio/families/icom/icom_frames.h"

#include <gtest/gtest.h>

#include "radio/catalogue.h"
#include "radio/framing.h"

namespace tb {
namespace {

std::string hex(std::string_view s) { return hexBytes(s); }
// value() makes a mistyped hex row fail loudly instead of testing with empty input.
std::string bytes(const char* h) { return parseHexBytes(h).value(); }

// Kinds 23 and 13 get the same 1296.12345 but differ in the top byte, 12 against 02, because the
// latter has no thousands digit. Kind 19 is the four-byte case with both settings of the offset.
TEST(FramingTest, CivFrequencyBytes) {
  const std::tuple<int, const char*, int, const char*> rows[] = {
      {13, "145.5", 0, "00 00 50 45 01"},
      {24, "145.5", 0, "00 00 50 45 01"},
      {23, "1296.12345", 0, "50 34 12 96 12"},
      {13, "1296.12345", 0, "50 34 12 96 02"},
      {19, "145.5", 0, "00 00 50 45"},
      {19, "145.5", 1, "00 50 45 01"},
      {19, "7.05", 0, "00 00 05 07"},
      {25, "0.1", 0, "00 00 10 00 00"},
  };
  for (const auto& [kind, f, offset, expected] : rows) {
    SCOPED_TRACE(std::to_string(kind) + " " + f);
    EXPECT_EQ(hex(civFrequencyBytes(kind, makeFrequencyText(f), offset)),
              expected);
  }
}

// The five-byte and four-byte forms place the decimal point differently, so both are covered. A
// frame with one data byte that is not FF must be refused by its length.
TEST(FramingTest, FrequencyReplies) {
  const std::pair<const char*, std::optional<std::string>> rows[] = {
      // Echo of the request, then the answer.
      {"FE FE 34 E0 03 FD FE FE E0 34 03 00 00 50 45 01 FD", "0145.50000"},
      {"FE FE E0 08 03 50 34 12 96 12 FD", "1296.12345"},
      {"FE FE E0 04 03 00 00 05 07 FD", "0007.05000"},
      // Empty memory channel.
      {"FE FE 34 E0 03 FD FE FE E0 34 03 FF FD", "0000.00000"},
      // Only the echo, a cut answer, an answer to someone else, noise.
      {"FE FE 34 E0 03 FD", std::nullopt},
      {"FE FE E0 34 03 00 00 50", std::nullopt},
      {"FE FE 00 34 03 00 00 50 45 01 FD", std::nullopt},
      {"FE FE E0 34 03 00 FD", std::nullopt},
      {"", std::nullopt},
      {"12 34 56", std::nullopt},
      // The last answer counts.
      {"FE FE E0 34 03 00 00 00 46 01 FD FE FE E0 34 03 00 00 50 45 01 FD",
       "0145.50000"},
  };
  for (const auto& [reply, expected] : rows) {
    SCOPED_TRACE(reply);
    EXPECT_EQ(decodeIcomFrequencyReply(bytes(reply)), expected);
  }
}

// The byte 07 lies just past the known modes and falls back to 16, whereas a frame without data
// gives nothing.
TEST(FramingTest, ModeReplies) {
  const std::pair<const char*, std::optional<int>> rows[] = {
      {"FE FE 34 E0 04 FD FE FE E0 34 04 05 02 FD", 22},
      {"FE FE E0 34 04 00 FD", 16},
      {"FE FE E0 34 04 01 FD", 17},
      {"FE FE E0 34 04 02 FD", 21},
      {"FE FE E0 34 04 03 FD", 25},
      {"FE FE E0 34 04 04 FD", 28},
      {"FE FE E0 34 04 06 FD", 23},
      {"FE FE E0 34 04 07 FD", 16},
      {"FE FE E0 34 04 FD", std::nullopt},
      {"FE FE 34 E0 04 FD", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [reply, expected] : rows) {
    SCOPED_TRACE(reply);
    EXPECT_EQ(decodeIcomModeReply(bytes(reply)), expected);
  }
}

// The rows with 00 guard against zero bytes being lost from the literals; 30 and 3 have no data.
TEST(FramingTest, IcomModeData) {
  EXPECT_EQ(hex(icomModeData(18)), "05 00");
  EXPECT_EQ(hex(icomModeData(16)), "00");
  EXPECT_EQ(hex(icomModeData(24)), "00");
  EXPECT_EQ(hex(icomModeData(27)), "02 01");
  EXPECT_EQ(hex(icomModeData(30)), "");
  EXPECT_EQ(hex(icomModeData(3)), "");
}

}  // namespace
}  // namespace tb

/*
 * Converts between the program's frequency texts and mode codes and the data bytes of CI-V frames.
 * Outgoing frequencies are split into digit pairs and packed as BCD, lowest pair first. For
 * replies, one shared search picks the last matching frame, and the decoders turn its data back
 * into a text or a code.
 */
#include "radio/families/icom/icom_frames.h"

#include <array>
#include <vector>

#include "radio/catalogue.h"
#include "radio/framing.h"
#include "shell/format.h"

namespace tb {

std::string civFrequencyBytes(int kind, std::string_view frequencyText,
                              int icom735Offset) {
  DigitGroups set =
      usesTenDigits(kind) ? DigitGroups::kIcomTen : DigitGroups::kIcom;
  std::vector<int> g = SplitDigits(digitsForKind(kind, frequencyText), set);
  std::string bytes;
  for (size_t i = g.size(); i-- > 0;) {
    bytes.push_back(static_cast<char>(bcd(g[i])));
  }
  // For 145.5 the five bytes are 00 00 50 45 01. The plain form drops the 01 at the top, the
  // offset form the 00 at the bottom.
  if (kind == kind::kIc735) {
    return icom735Offset == 0 ? bytes.substr(0, 4) : bytes.substr(1, 4);
  }
  return bytes;
}

namespace {

// Plain char may be signed, so comparing it directly with 0xFE could fail.
uint8_t byteAt(std::string_view s, size_t i) {
  return static_cast<uint8_t>(s[i]);
}

/// Data bytes of the last frame in `reply` that is addressed to the PC and
/// carries `command`; nothing when there is none.
std::optional<std::string_view> lastFrameToController(std::string_view reply,
                                                      uint8_t command) {
  std::optional<std::string_view> found;
  for (size_t p = 0; p + 5 < reply.size(); ++p) {
    if (byteAt(reply, p) != 0xFE || byteAt(reply, p + 1) != 0xFE ||
        byteAt(reply, p + 2) != kCivControllerAddress ||
        byteAt(reply, p + 4) != command) {
      continue;
    }
    size_t end = reply.find('\xFD', p + 5);
    if (end == std::string_view::npos) {
      // A frame without its end byte is still incomplete; an earlier complete one stays the
      // result.
      break;
    }
    found = reply.substr(p + 5, end - (p + 5));
  }
  return found;
}

}  // namespace

std::optional<std::string> decodeIcomFrequencyReply(std::string_view reply) {
  // This must come before the length check, which would reject the single FF data byte of an empty
  // channel.
  if (findPattern(lastChars(reply, 11), "\xFF\xFD") != std::string_view::npos) {
    return std::string("0000.00000");
  }
  auto data = lastFrameToController(reply, 0x03);
  if (!data || (data->size() != 4 && data->size() != 5)) {
    return std::nullopt;
  }
  // Least significant byte first; the text is built from the top.
  std::string text;
  // Bytes 00 00 50 45 01 give " 1", then "45" and the point, then "50", " 0" and " 0", which is
  // formatted as "0145.50000".
  for (size_t i = data->size(); i-- > 0;) {
    int v = bcdInverse(byteAt(*data, i));
    text += v < 10 ? " " + std::to_string(v) : std::to_string(v);
    if (text.size() == 4 && data->size() == 5) {
      text.push_back('.');
    }
    if (text.size() == 2 && data->size() == 4) {
      // Four bytes stop at the 100 MHz digit pair.
      text.push_back('.');
    }
  }
  return formatFrequency(text);
}

std::optional<int> decodeIcomModeReply(std::string_view reply) {
  auto data = lastFrameToController(reply, 0x04);
  if (!data || data->empty()) {
    return std::nullopt;
  }
  // A second data byte is ignored, so 05 02 reads as 22.
  return modeForIcomByte(byteAt(*data, 0));
}

int modeForIcomByte(uint8_t b) {
  static constexpr std::array<int, 7> kModes = {16, 17, 21, 25, 28, 22, 23};
  return b < kModes.size() ? kModes[b] : mode::kLsb;
}

// Data that contains a zero byte needs its length spelled out, because a plain literal would end
// at that byte. The mapping does not reverse cleanly: 26 is sent as 05, which reads back as 22.
std::string_view icomModeData(int code) {
  switch (code) {
    case 16:
      return std::string_view("\x00", 1);
    case 17:
      return "\x01";
    case 18:
      return std::string_view("\x05\x00", 2);
    case 19:
      return "\x05\x03";
    case 20:
      return "\x02";
    case 21:
      return "\x02\x01";
    case 22:
      return "\x05\x02";
    case 23:
      return "\x06";
    case 24:
      return std::string_view("\x00", 1);
    case 25:
      return "\x03";
    case 26:
      return "\x05";
    case 27:
      return "\x02\x01";
    case 28:
      return "\x04";
    case 29:
      return "\x01";
    default:
      return "";
  }
}

}  // namespace tb

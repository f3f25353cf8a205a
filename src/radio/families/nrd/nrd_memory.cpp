// NRD memory channels. The NRD-525 stores what it is tuned to ("E1") in
// the channel selected with "C"; the NRD-535 takes a whole channel in one
// "K" line and answers "L" with it.
#include "radio/families/nrd/nrd_memory.h"

#include <algorithm>

#include "radio/families/nrd/nrd.h"
#include "radio/framing.h"
#include "radio/memory_family.h"
#include "radio/radio_link.h"
#include "radio/signal_letter.h"
#include "shell/format.h"
#include "shell/keys.h"

namespace tb {

namespace {

/// The NRD-535 wants a CR of its own before the line end.
void nrdLine(MemoryContext& ctx, std::string_view text) {
  std::string line(text);
  if (ctx.radio.radioKind == 8) {
    line.push_back('\r');
  }
  SendLine(ctx.sh, ctx.radio, line);
}

// Keeps the field one character wide: 12 gives '9' and -1 gives '0'.
char digitOf(int value) {
  return static_cast<char>('0' + std::clamp(value, 0, 9));
}

// The digits match those of the D commands in nrdModeCommand, except that mode 19 also has one
// here, the same as 17.
std::string_view nrd535ModeDigit(int mode) {
  switch (mode) {
    case 16:
      return "3";
    case 17:
    case 18:
    case 19:
      return "2";
    case 20:
    case 21:
    case 27:
      return "4";
    case 22:
    case 23:
    case 26:
      return "5";
    case 24:
    case 28:
      return "0";
    case 25:
      return "1";
    case 29:
      return "6";
    case 30:
      return "7";
    case 31:
      return "8";
    default:
      return "";
  }
}

void writeRecord(MemoryContext& ctx, LoadRun&, const FrequencyRecord& rec,
                 int c) {
  RadioState& radio = ctx.radio;
  // The K line carries the whole channel, so the NRD-535 needs neither channel selection nor
  // tuning.
  if (radio.radioKind == 8) {
    SendLine(ctx.sh, radio, nrd535MemoryLine(c, rec) + "\r");
    memoryPause(ctx, 0.3);
    return;
  }
  nrdLine(ctx, "C" + channelText3(c));
  // The radio is tuned to the record as a scan would tune it, with the
  // same pauses between the lines, and then told to store it.
  TuningExtras& x = radio.families.extras;
  // sendNrdTuning takes these three settings from the shared extras and not from its arguments, so
  // they must be set first. They keep the record's values afterwards.
  x.agc = rec.agc;
  x.bandwidth = rec.bandwidth;
  x.attenuator = rec.attenuator;
  sendNrdTuning(ctx.sh, radio, rec.mode, makeFrequencyText(rec.frequency));
  memoryPause(ctx, 0.15);
  nrdLine(ctx, "E1");
}

bool setUpRead(MemoryContext& ctx, ReadRun&) {
  OpenRadioLinkForMemories(ctx.sh, ctx.radio, ctx.config);
  nrdLine(ctx, "H1");
  // Records that the panel is locked, so that the next remote toggle releases it instead of
  // locking it again.
  ctx.radio.listen.remoteState = 1;
  return true;
}

// Repeats the query until an answer parses or a key is waiting. An empty vector means that a key
// ended the read, while an empty channel still returns one reading with its empty flag set.
std::vector<ChannelReading> readChannel(MemoryContext& ctx, ReadRun&, int n) {
  Shell& sh = ctx.sh;
  RadioState& radio = ctx.radio;
  while (!keyWaiting(sh)) {
    std::optional<NrdMemoryAnswer> a;
    if (radio.radioKind == 8) {
      // The channel is sent twice, so channel 12 is asked for with L012012.
      nrdLine(ctx, "L" + channelText3(n) + channelText3(n));
      memoryPause(ctx, 0.25);
      a = parseNrd535MemoryReply(WaitReply(sh, radio, 8), n);
    } else {
      // Selects the channel first; the H1 after it draws the answer that is parsed below.
      nrdLine(ctx, "C" + channelText3(n));
      nrdLine(ctx, "H1");
      memoryPause(ctx, 0.5);
      a = parseNrd525MemoryReply(WaitReply(sh, radio, 8));
    }
    if (!a) {
      continue;
    }
    ChannelReading r;
    r.record = a->record;
    r.empty = a->empty;
    r.extraPause = a->empty ? 0.25 : 0;
    return {r};
  }
  return {};
}

// Builds the record for both radios. A blank or other non-digit gives AGC 0 and bandwidth 1, and a
// blank mode digit gives mode 20.
NrdMemoryAnswer answerOf(char modeDigit, std::string frequency, int attenuator,
                         char agcDigit, char bandwidthDigit) {
  NrdMemoryAnswer a;
  FrequencyRecord& r = a.record;
  r.mode = nrdModeForDigit(modeDigit);
  r.frequency = formatFrequency(frequency);
  r.attenuator = attenuator;
  auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : 0; };
  r.agc = digit(agcDigit);
  // Undoes the minus one of the K line: a stored 2 is bandwidth slot 3.
  r.bandwidth = 1 + digit(bandwidthDigit);
  return a;
}

}  // namespace

// Channel 12 with attenuator 0, bandwidth 3, mode 16, 14.25 MHz and AGC 1 gives K, 012, 0, 2, 3,
// 14250000, 1. parseNrd535MemoryReply reads the same field order back.
std::string nrd535MemoryLine(int channel, const FrequencyRecord& record) {
  std::string f = makeFrequencyText(record.frequency);
  std::string line = "K" + channelText3(channel);
  line += digitOf(record.attenuator);
  // The last character of the text of bandwidth - 1: "-1" for the default
  // slot 0 gives "1".
  line += std::to_string(record.bandwidth - 1).back();
  line += nrd535ModeDigit(record.mode);
  // Drops the two leading digits and the point: "0014.250000" becomes 14250000.
  line += f.substr(2, 2) + f.substr(5, 6);
  line += digitOf(record.agc);
  return line;
}

int nrdModeForDigit(char digit) {
  // A digit's index plus one is its mode code: '3' stands at index 15 and gives 16. The dashes
  // only fill gaps, so '-' is turned away before the search.
  static constexpr std::string_view kModes = "---------------32----5--1-40678";
  size_t at = digit == '-' ? std::string_view::npos : kModes.find(digit);
  return at == std::string_view::npos ? 20 : static_cast<int>(at) + 1;
}

std::optional<NrdMemoryAnswer> parseNrd525MemoryReply(std::string_view reply) {
  // Returns the n characters after the first c, or nothing if fewer follow. The fields are found
  // by letter, so their order does not matter.
  auto after = [&reply](char c, size_t n) -> std::optional<std::string> {
    size_t at = reply.find(c);
    if (at == std::string_view::npos || reply.size() - at - 1 < n) {
      return std::nullopt;
    }
    return std::string(reply.substr(at + 1, n));
  };
  auto f = after('F', 8);
  // Only the frequency is required; without it the channel is asked again.
  if (!f) {
    return std::nullopt;
  }
  auto d = after('D', 1);
  auto g = after('G', 1);
  auto b = after('B', 1);
  // "01425000" becomes "014.25000". The attenuator is set to 0 because none is read from this
  // answer.
  return answerOf(d ? (*d)[0] : ' ', f->substr(0, 3) + "." + f->substr(3), 0,
                  g ? (*g)[0] : ' ', b ? (*b)[0] : ' ');
}

std::optional<NrdMemoryAnswer> parseNrd535MemoryReply(std::string_view reply,
                                                      int channel) {
  std::string_view first = reply.substr(0, 16);
  // Must come before the search for "L": an empty channel's answer does not name the channel and
  // would otherwise be asked for again without end.
  if (first.find_first_of("Vv") != std::string_view::npos) {
    NrdMemoryAnswer a;
    a.empty = true;
    return a;
  }
  // Searching for the channel number too keeps another channel's late answer from being taken for
  // this one.
  size_t at = reply.find("L" + channelText3(channel));
  if (at == std::string_view::npos) {
    return std::nullopt;
  }
  std::string s(reply.substr(at + 1, 16));
  // The AGC digit at index 14 is the last one read, so 15 characters are the least that will do.
  if (s.size() < 15) {
    return std::nullopt;
  }
  // 1-based: channel 1..3, attenuator 4, bandwidth 5, mode 6, frequency
  // 7..14, AGC 15.
  return answerOf(s[5], s.substr(6, 2) + "." + s.substr(8, 6),
                  s[3] == '1' ? 1 : 0, s[14], s[4]);
}

namespace {

/// The read leaves the radio to its front panel ("H0").
void afterRead(MemoryContext& ctx) {
  // This calls SendLine directly, so the NRD-535's extra CR is added by hand.
  SendLine(ctx.sh, ctx.radio, ctx.radio.radioKind == 8 ? "H0\r" : "H0");
  ctx.radio.listen.remoteState = 0;
}

}  // namespace

MemoryCommands nrdMemoryCommands() {
  return {.setUpLoad = takeRadioControl,
          .writeRecord = writeRecord,
          .setUpRead = setUpRead,
          .readChannel = readChannel,
          .afterRead = afterRead};
}

}  // namespace tb

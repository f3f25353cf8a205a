// Drake R-8 memory channels: the record is tuned and stored with "PR";
// "C" recalls a channel and "RA" reports what it holds.
#include "radio/families/drake/drake_memory.h"

#include <algorithm>

#include "radio/families/drake/drake.h"
#include "radio/framing.h"
#include "radio/memory_family.h"
#include "radio/radio_link.h"
#include "radio/signal_letter.h"
#include "shell/format.h"
#include "shell/keys.h"

namespace tb {

namespace {

// Mode codes without an R-8 command give empty text, which is skipped here.
void paced(MemoryContext& ctx, std::string_view text) {
  if (!text.empty()) {
    SendPacedDrake(ctx.sh, ctx.radio, text);
  }
}

// The channel store comes last because "PR" keeps what the radio is tuned to, so mode, AGC,
// bandwidth and frequency must go out first. "0014.25000" is sent as "14" plus "25000", and
// channel 12 then ends with "PR12".
void writeRecord(MemoryContext& ctx, LoadRun&, const FrequencyRecord& rec,
                 int c) {
  const DrakeState& drake = ctx.radio.families.drake;
  std::string f = makeFrequencyText(rec.frequency);
  paced(ctx, drakeModeCommand(rec.mode));
  paced(ctx, drake.slots[static_cast<size_t>(6 + std::clamp(rec.agc, 0, 2))]);
  paced(ctx, drake.slots[static_cast<size_t>(std::clamp(rec.bandwidth, 0, 5))]);
  paced(ctx, "F " + f.substr(2, 2) + f.substr(5, 5));
  memoryPause(ctx, 0.01);
  paced(ctx, "PR" + std::to_string(c));
  memoryPause(ctx, 0.01);
}

bool setUpRead(MemoryContext& ctx, ReadRun&) {
  // The R-8 often misses the first hand-over after its port opens.
  for (int i = 0; i < 3; ++i) {
    takeRadioControl(ctx);
  }
  return true;
}

// Recalls the channel and asks for its contents again until an answer parses. There is no limit on
// the rounds: a waiting key or a missing link ends them with an empty list.
std::vector<ChannelReading> readChannel(MemoryContext& ctx, ReadRun&, int n) {
  Shell& sh = ctx.sh;
  RadioState& radio = ctx.radio;
  for (;;) {
    paced(ctx, "C" + channelText2(n));
    paced(ctx, "RA");
    memoryPause(ctx, 0.1);
    paced(ctx, "RA");
    memoryPause(ctx, 0.1);
    ReplyStatus status = ReplyStatus::kComplete;
    std::string reply = WaitReply(sh, radio, 20, kReplyTimeout, &status);
    if (status == ReplyStatus::kKeyWaiting || status == ReplyStatus::kNoLink) {
      return {};
    }
    memoryPause(ctx, 0.075);
    // Adds what arrived during the pause, since a usable answer has at least 23 characters: 20
    // before "MHZ" and the mark itself.
    if (radio.link.serial) {
      reply += radio.link.serial->readAll();
    }
    if (auto record = parseDrakeMemoryReply(reply)) {
      ChannelReading r;
      r.record = *record;
      return {r};
    }
    if (keyWaiting(sh)) {
      return {};
    }
  }
}

bool inSet(char c, std::string_view set) {
  return set.find(c) != std::string_view::npos;
}

}  // namespace

std::optional<FrequencyRecord> parseDrakeMemoryReply(std::string_view reply) {
  std::string upper = upperCase(reply);
  size_t p = upper.find("MHZ");
  if (p == std::string::npos || p < 20) {
    return std::nullopt;
  }
  // Fields are counted back from the mark, so noise in front does no harm. In "    0 04   14.2500
  // MHz" the window starts at the first blank, with AGC "0" at 4, the mode pair "04" at 6 and 7,
  // and the frequency at 11..17.
  std::string_view s = reply.substr(p - 20);
  FrequencyRecord r;
  r.frequency = formatFrequency(trimRight(std::string(s.substr(11, 7))));
  char c5 = s[4];
  char c7 = s[6];
  char c8 = s[7];
  bool first = inSet(c8, "01234");
  bool second = inSet(c8, "89:;<");
  // The eighth character does two jobs: its group picks between two modes here, and its place in
  // the group gives the bandwidth below. "1:" is in the second group, so it means mode 25 with
  // bandwidth 3.
  auto pick = [&](int a, int b, int otherwise) {
    return first ? a : (second ? b : otherwise);
  };
  if (inSet(c7, "048")) {
    r.mode = pick(16, 17, 27);
  } else if (inSet(c7, "159")) {
    r.mode = pick(28, 25, 27);
  } else if (inSet(c7, "26:")) {
    r.mode = pick(26, 27, 27);
  } else {
    r.mode = 27;
  }
  // Slow AGC is the record's 0, fast 1, off 2.
  if (inSet(c5, "16>")) {
    r.agc = 1;
  } else if (inSet(c5, "04<")) {
    r.agc = 0;
  } else {
    r.agc = 2;
  }
  if (inSet(c8, "80")) {
    r.bandwidth = 1;
  } else if (inSet(c8, "91")) {
    r.bandwidth = 2;
  } else if (inSet(c8, ":2")) {
    r.bandwidth = 3;
  } else if (inSet(c8, ";3")) {
    r.bandwidth = 4;
  } else if (inSet(c8, "<4")) {
    r.bandwidth = 5;
  } else {
    r.bandwidth = 3;
  }
  r.selected = 1;
  return r;
}

MemoryCommands drakeMemoryCommands() {
  return {.setUpLoad = takeRadioControl,
          .writeRecord = writeRecord,
          .setUpRead = setUpRead,
          .readChannel = readChannel};
}

}  // namespace tb

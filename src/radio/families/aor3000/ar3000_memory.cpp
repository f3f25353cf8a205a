// AR-3000 memory channels: one text line stores a channel ("07M ..."),
// and "07Z" asks for it; the answer starts at "#" with the channel.
#include "radio/families/aor3000/ar3000_memory.h"

#include "radio/families/aor3000/ar3000.h"
#include "radio/framing.h"
#include "radio/memory_family.h"
#include "radio/radio_link.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/prompts.h"

namespace tb {

namespace {

/// Characters 'from'..'to' (1-based) of an answer; short answers give
/// what they hold.
std::string chars(std::string_view s, size_t from, size_t to) {
  // substr throws when its start lies beyond the end, so a short answer is caught here; a length
  // that runs past the end is simply cut. 'from' must be at least 1.
  if (from > s.size()) {
    return "";
  }
  return std::string(s.substr(from - 1, to - from + 1));
}

/// Space bar steps through the memory banks; Esc leaves, any other key
/// goes on.
bool chooseBank(MemoryContext& ctx) {
  Shell& sh = ctx.sh;
  sh.screen.printAt(21, 15,
                    "<SPACE BAR> CHANGES Memory Bank <Any Key> Continues",
                    sh.boxAttr());
  int bank = 1;
  for (;;) {
    int key = waitKey(sh);
    if (key == key::kEsc) {
      return false;
    }
    if (key != ' ') {
      sh.screen.fillRegion(21, 6, 1, 69, ' ', sh.boxAttr());
      return true;
    }
    // Kind 6 gets a bare "X" and no bank number is tracked for it.
    if (ctx.radio.radioKind == 6) {
      SendLine(sh, ctx.radio, "X");
    } else {
      // Counting starts at bank 1, so the first press of the space bar sends "02X", then come 03,
      // 04 and 01 again.
      bank = bank % 4 + 1;
      SendLine(sh, ctx.radio, "0" + std::to_string(bank) + "X");
    }
  }
}

void openLink(MemoryContext& ctx) {
  OpenRadioLinkForMemories(ctx.sh, ctx.radio, ctx.config);
}

bool setUpLoad(MemoryContext& ctx, LoadRun&) {
  openLink(ctx);
  if (!chooseBank(ctx)) {
    return false;
  }
  PromptData& d = ctx.prompts;
  d.channelIncrementText = ctx.radio.memories.defaultIncrementText;
  // Cleared before the prompt, so that an abort left from an earlier one cannot end this load, and
  // cleared again on the way out.
  d.promptAbort = false;
  if (askPrompt(ctx.sh, d, 42) != PromptEsc::kNone || d.promptAbort) {
    d.promptAbort = false;
    return false;
  }
  ctx.radio.memories.defaultIncrementText = d.scanIncrementText;
  return true;
}

void writeRecord(MemoryContext& ctx, LoadRun&, const FrequencyRecord& rec,
                 int c) {
  memoryPause(ctx, 0.25);
  std::string increment = trimRight(rec.increment);
  // A blank or zero increment takes the default that setUpLoad asked for.
  if (basicVal(increment) == 0) {
    increment = ctx.radio.memories.defaultIncrementText;
  }
  SendLine(ctx.sh, ctx.radio,
           ar3000MemoryLine(c, ar3000StepText(increment), rec.attenuator,
                            rec.frequency, rec.mode));
}

bool setUpRead(MemoryContext& ctx, ReadRun&) {
  openLink(ctx);
  return chooseBank(ctx);
}

// Asks for one channel until it answers with a record, has come back empty ten times, or a key is
// waiting, which gives an empty result.
std::vector<ChannelReading> readChannel(MemoryContext& ctx, ReadRun&, int n) {
  Shell& sh = ctx.sh;
  RadioState& radio = ctx.radio;
  int kind = radio.radioKind;
  size_t least = kind == 3 ? 30 : 25;
  int attempts = 0;
  while (!keyWaiting(sh)) {
    if (radio.link.serial) {
      // Throws away bytes left from an earlier request, so that a late answer is not taken for
      // this one.
      radio.link.serial->readAll();
    }
    SendLine(sh, radio, channelText2(n) + "Z");
    memoryPause(ctx, 0.75);
    std::string reply = WaitReply(sh, radio, least);
    Ar3000MemoryAnswer a = parseAr3000MemoryReply(kind, reply, n);
    // An answer without "#" does not count as an attempt: the request is repeated until a mark
    // arrives or a key is pressed.
    if (a.noMark) {
      if (kind == 3) {
        sh.screen.printAt(4, 1, "can't find #", sh.textAttr());
      }
      continue;
    }
    if (!a.empty) {
      ChannelReading r;
      r.record = a.record;
      return {r};
    }
    ++attempts;
    sh.screen.printAt(21, 33,
                      std::string(static_cast<size_t>(3 + attempts), ' ') +
                          " Channel is Empty ",
                      sh.boxAttr());
    if (attempts >= 10) {
      ChannelReading r;
      r.empty = true;
      r.extraPause = 0.125;
      return {r};
    }
  }
  return {};
}

}  // namespace

// Turns an increment in MHz into the step text in kHz: ".005" is padded to "000.005000", its point
// moves to give "000005.000", and the three padding zeros come off, leaving "005.000S". A plain
// "1" gives "1000.000S".
std::string ar3000StepText(std::string_view increment) {
  std::string text(increment);
  // A whole number of MHz: its point comes after it, not after the
  // padding.
  if (text.find('.') == std::string::npos) {
    text.push_back('.');
  }
  std::string t = "000" + text + "000";
  size_t point = t.find('.');
  std::string after = t.substr(point + 1) + "000000";
  std::string digits = t.substr(0, point) + after.substr(0, 6);
  // The point moves three places: MHz become kHz.
  std::string withPoint =
      digits.substr(0, point + 3) + "." + digits.substr(point + 3);
  return withPoint.substr(3) + "S";
}

// Channel 7 with step "005.000S", no attenuator, "0145.50000" and mode 22 gives "07M 005.000S T
// 0145.50000N". A mode without a letter leaves the frequency at the end.
std::string ar3000MemoryLine(int channel, std::string_view stepText,
                             int attenuator, std::string_view frequency,
                             int mode) {
  std::string line = channelText2(channel) + "M " + std::string(stepText) +
                     " " + (attenuator != 0 ? "R" : "T") + " " +
                     std::string(frequency);
  line += ar3000ModeLetter(mode);
  return line;
}

Ar3000MemoryAnswer parseAr3000MemoryReply(int kind, std::string_view reply,
                                          int channel) {
  Ar3000MemoryAnswer a;
  size_t mark = reply.find('#');
  if (mark == std::string_view::npos) {
    a.noMark = true;
    return a;
  }
  std::string_view s = reply.substr(mark);
  // Any answer whose mark is not followed by the channel asked for counts as empty, including one
  // that names another channel.
  if (s.substr(0, 3) != "#" + channelText2(channel)) {
    a.empty = true;
    return a;
  }
  // On kind 3 the frequency stands eight characters further on: MHz at 20 to 23 and decimals at 24
  // to 28, against 12 to 15 and 16 to 20.
  size_t o = kind == 3 ? 8 : 0;
  FrequencyRecord& r = a.record;
  r.frequency = formatFrequency(chars(s, o + 12, o + 15) + "." +
                                chars(s, o + 16, o + 20));
  // Three digits of kHz and two decimals are joined behind a point, which makes them MHz again:
  // "005" and "00" become ".00500".
  std::string step = kind == 3 ? chars(s, 13, 15) + chars(s, 16, 17)
                               : chars(s, 6, 8) + chars(s, 9, 10);
  r.increment = formatFrequency("." + step, true).substr(3);
  r.attenuator = s.find('W') != std::string_view::npos ? 1 : 0;
  static constexpr std::string_view kModes = "---------------TU--S-QR-V";
  std::string letter = chars(s, kind == 3 ? 30 : 21, kind == 3 ? 30 : 21);
  // "-" fills the unused places of kModes, so it is ruled out before the search; it would
  // otherwise match at place 0 and give mode 1.
  size_t at = letter.empty() || letter == "-" ? std::string_view::npos
                                              : kModes.find(letter);
  // The place in kModes plus one is the mode: "Q" at place 21 gives 22, the mode that
  // ar3000ModeLetter sends as "N". A missing or unknown letter gives 16.
  r.mode = at == std::string_view::npos ? 16 : static_cast<int>(at) + 1;
  r.selected = 1;
  return a;
}

MemoryCommands ar3000MemoryCommands() {
  return {.setUpLoad = setUpLoad,
          .writeRecord = writeRecord,
          .setUpRead = setUpRead,
          .readChannel = readChannel};
}

}  // namespace tb

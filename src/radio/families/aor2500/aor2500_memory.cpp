// AR-2500 memory banks: records are tuned and added ("AD") to the bank in
// use, 32 to a bank; a bank is erased ("NB") and entered ("EB") before the
// first record goes in. A whole bank comes back at once ("UL").
#include "radio/families/aor2500/aor2500_memory.h"

#include "radio/framing.h"
#include "radio/memory_family.h"
#include "radio/radio_link.h"
#include "radio/tuning.h"
#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/keys.h"

namespace tb {

namespace {

// Ceiling of the bank prompt, of the move to the next bank during a load and of the run of bank
// reads.
constexpr int kLastBank = 55;

/// Asks "Start with which BANK 1-55"; false on Esc.
bool askBank(MemoryContext& ctx) {
  return askMemoryNumber(ctx,
                         {.prompt = "Start with which BANK 1-55",
                          .row = 22,
                          .column = 6,
                          .width = 2,
                          .lowest = 1,
                          .highest = kLastBank},
                         ctx.radio.memories.aorBank);
}

void showBank(MemoryContext& ctx, int bank) {
  ctx.sh.screen.printAt(22, 30, " Changing to Bank #" + numberText(bank),
                        ctx.sh.boxAttr());
}

// The bank goes out in two digits, so bank 2 sends "NB02" and then "EB02", with a pause after
// each. Records already in the bank do not survive this, so it belongs only where a bank is about
// to be filled.
void changeBank(MemoryContext& ctx, int bank) {
  showBank(ctx, bank);
  std::string two = channelText2(bank);
  SendHandshakedAor(ctx.sh, ctx.radio, "NB" + two);
  memoryPause(ctx, 2);
  SendHandshakedAor(ctx.sh, ctx.radio, "EB" + two);
  memoryPause(ctx, 2);
}

bool setUpLoad(MemoryContext& ctx, LoadRun& run) {
  OpenRadioLink(ctx.sh, ctx.radio, ctx.config);
  if (!askBank(ctx)) {
    return false;
  }
  // writeRecord raises this count before testing it, so the first bank takes 30 records: record 31
  // makes the count 32 and moves to the next bank.
  run.bankCounter = 1;
  changeBank(ctx, ctx.radio.memories.aorBank);
  return true;
}

void writeRecord(MemoryContext& ctx, LoadRun& run, const FrequencyRecord& rec,
                 int) {
  RadioState& radio = ctx.radio;
  int& bank = radio.memories.aorBank;
  ++run.bankCounter;
  if (run.bankCounter > 31) {
    bank = std::min(bank + 1, kLastBank);
    // The record in hand goes in at count 0 and the next 31 bring the count to 31, so a bank
    // reached this way takes 32 records before the next change.
    run.bankCounter = 0;
    changeBank(ctx, bank);
  }
  // The frequency command is built as a tune would build it, from the
  // record's frequency and mode.
  TuningState& t = radio.tuning;
  int savedMode = t.mode;
  t.mode = rec.mode;
  // The record's digit groups replace those of the current tuning and stay there after the call;
  // only the mode is put back.
  t.groups = SplitDigits(digits10(makeFrequencyText(rec.frequency)),
                         DigitGroups::kAor2500);
  std::string command = "FR";
  // bcd makes 80 the byte 80h and 64 the byte 64h. Their bits 80h and 40h are the ones
  // parseAor2500Bank tests for modes 22 and 27.
  int modeByte =
      rec.mode == 22 || rec.mode == 26
          ? 80
          : (rec.mode == 23 || rec.mode < 16 || rec.mode > 31 ? 0 : 64);
  command.push_back(static_cast<char>(bcd(modeByte)));
  // The last group goes first: 146 MHz in mode 27 is sent as "FR" and the bytes 64 00 60 14. At
  // least three groups must be there.
  for (size_t i : {2u, 1u, 0u}) {
    command.push_back(static_cast<char>(bcd(t.groups[i])));
  }
  t.mode = savedMode;
  SendHandshakedAor(ctx.sh, radio, command);
  SendHandshakedAor(ctx.sh, radio, "AD");
  run.progressChannel =
      numberText(run.bankCounter) + "-Bank#" + numberText(bank);
}

bool setUpRead(MemoryContext& ctx, ReadRun&) {
  OpenRadioLink(ctx.sh, ctx.radio, ctx.config);
  if (!askBank(ctx)) {
    return false;
  }
  // Every bank read raises the bank first.
  --ctx.radio.memories.aorBank;
  return true;
}

// One call reads a whole bank, not one channel; n is the number given to the bank's first channel.
// A waiting key gives an empty result.
std::vector<ChannelReading> readChannel(MemoryContext& ctx, ReadRun& run,
                                        int n) {
  Shell& sh = ctx.sh;
  RadioState& radio = ctx.radio;
  int& bank = radio.memories.aorBank;
  if (bank >= kLastBank) {
    run.exhausted = true;
    return {};
  }
  ++bank;
  showBank(ctx, bank);
  SendHandshakedAor(sh, radio, "UL" + channelText2(bank));
  ReplyStatus status = ReplyStatus::kComplete;
  // The wait can end at one byte, so the pause and readAll below are needed to collect the rest of
  // the dump before it is parsed.
  std::string reply = WaitReply(sh, radio, 1, kReplyTimeout, &status);
  if (status == ReplyStatus::kKeyWaiting) {
    return {};
  }
  memoryPause(ctx, 1);
  if (radio.link.serial) {
    reply += radio.link.serial->readAll();
  }
  std::vector<ChannelReading> out;
  for (const Aor2500Channel& ch : parseAor2500Bank(reply)) {
    ChannelReading r;
    r.record.frequency = ch.frequency;
    r.record.mode = ch.mode;
    r.record.selected = 1;
    // out.size() counts the channels already taken, so with n = 1 the third one is labelled 3.
    int channel = n + static_cast<int>(out.size());
    r.record.description =
        "CH-" + channelText3(channel).substr(channelText3(channel).size() - 3);
    r.named = true;
    r.extraPause = 0.1;
    r.progressSuffix = " Bank #" + numberText(bank);
    out.push_back(r);
  }
  // The channels of the last bank are still returned; the flag tells the run that no bank follows.
  if (bank >= kLastBank) {
    run.exhausted = true;
  }
  return out;
}

}  // namespace

std::vector<Aor2500Channel> parseAor2500Bank(std::string_view reply) {
  std::vector<Aor2500Channel> out;
  if (reply.empty()) {
    return out;
  }
  // Leaves out the first byte and drops a cut last group: 19 bytes give 18 / 4 = 4 channels. The
  // empty check above keeps the subtraction from wrapping.
  size_t groups = (reply.size() - 1) / 4;
  // Serves a first channel whose mode byte is 0Dh, which has no channel before it to repeat.
  int previousMode = 23;
  for (size_t k = 0; k < groups; ++k) {
    std::string_view g = reply.substr(1 + 4 * k, 4);
    auto two = [&g](size_t i) {
      int v = bcdInverse(static_cast<uint8_t>(g[i]));
      return std::string(1, static_cast<char>('0' + v / 10)) +
             static_cast<char>('0' + v % 10);
    };
    // The mode byte's two digits go in front, and the second of them leads the MHz: bytes 14 55 00
    // 80 give "80145500", cut to "0145.500".
    std::string d = two(3) + two(0) + two(1) + two(2);
    Aor2500Channel ch;
    ch.frequency = formatFrequency(d.substr(1, 4) + "." + d.substr(5, 3));
    uint8_t m = static_cast<uint8_t>(g[3]);
    // Tested first, since 0Dh has neither bit 80h nor bit 40h and would otherwise read as mode 23.
    if (m == 0x0D) {
      ch.mode = previousMode;
    } else if ((m & 0x80) != 0) {
      ch.mode = 22;
    } else if ((m & 0x40) != 0) {
      ch.mode = 27;
    } else {
      ch.mode = 23;
    }
    previousMode = ch.mode;
    out.push_back(ch);
  }
  return out;
}

MemoryCommands aor2500MemoryCommands() {
  return {.setUpLoad = setUpLoad,
          .writeRecord = writeRecord,
          .setUpRead = setUpRead,
          .readChannel = readChannel};
}

}  // namespace tb

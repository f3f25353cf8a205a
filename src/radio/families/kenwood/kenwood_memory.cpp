// Kenwood memory channels: each record is written with MW after its
// channel is selected, and read back with MR. Channels 90..99 hold a VFO A
// and a VFO B half on the radios with split memories.
#include "radio/families/kenwood/kenwood_memory.h"

#include "radio/framing.h"
#include "radio/memory_family.h"
#include "radio/radio_link.h"
#include "radio/tuning.h"
#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/keys.h"

namespace tb {

namespace {

void send(MemoryContext& ctx, std::string_view text) {
  SendBytes(ctx.sh, ctx.radio, text);
}

bool setUpLoad(MemoryContext& ctx, LoadRun& run) {
  Shell& sh = ctx.sh;
  RadioState& radio = ctx.radio;
  // A selective load skips the question and leaves includeSplits as the run set it. Any key other
  // than Y, in either case, means no.
  if (!run.selective) {
    sh.screen.printAt(19, 15,
                      "Include Splits in Memorys 90-99 <y/N>              ",
                      sh.boxAttr());
    run.includeSplits = upperKey(waitKey(sh)) == 'Y';
    sh.screen.fillRegion(19, 15, 1, 60, ' ', sh.boxAttr());
  }
  // Set before the link opens, so a frequency command issued from here on is prepared and not
  // sent.
  radio.tuning.memoryLoadMode = true;
  OpenRadioLink(sh, radio, ctx.config);
  send(ctx, radio.kenwoodModel == 3 ? "FN0;" : "FN2;");
  return true;
}

void writeRecord(MemoryContext& ctx, LoadRun& run, const FrequencyRecord& rec,
                 int c) {
  RadioState& radio = ctx.radio;
  KenwoodState& kw = radio.families.kenwood;
  int model = radio.kenwoodModel;
  SplitChannel mapped =
      run.includeSplits ? KenwoodSplitChannel(c) : SplitChannel{c, ' '};
  // The tune only prepares the frequency command while memoryLoadMode is
  // set; its digits go into the memory write.
  radio.tuning.memoryLoadMode = true;
  // Emptied first, so that a tune which prepares nothing cannot leave the previous record's
  // frequency to be written again.
  kw.preparedFrequency.clear();
  // The tune may alter the current mode, which is put back afterwards; the memory write takes its
  // mode from the record.
  int savedMode = radio.tuning.mode;
  TuneRadio(ctx.sh, radio, std::string_view(rec.frequency));
  radio.tuning.mode = savedMode;
  std::string prepared = kw.preparedFrequency;
  // Thirteen characters are the prefix "FA" or "FB" and eleven digits. Anything shorter is written
  // as an all-zero frequency.
  std::string digits11 =
      prepared.size() >= 13 ? prepared.substr(2, 11) : std::string(11, '0');
  // Model 3 gets no separate channel command, as its write text carries the bank and channel.
  if (model != 3) {
    send(ctx, "MC " + channelText2(mapped.channel) + ";");
  }
  send(ctx, kenwoodMemoryWrite(model, mapped.half, mapped.channel, digits11,
                               rec.mode));
  // The MR request is built from these three fields, so they must be set before the query. Its
  // reply is dropped: asking for the channel just written holds back the next record until the
  // radio answers or a key is pressed.
  kw.channelCounter = mapped.channel;
  kw.splitHalf = mapped.half == 'B' ? 1 : 0;
  kw.bank = ts940Bank(mapped.channel);
  KenwoodQuery(ctx.sh, radio, KenwoodQueryKind::kMr);
}

bool setUpRead(MemoryContext& ctx, ReadRun& run) {
  RadioState& radio = ctx.radio;
  OpenRadioLink(ctx.sh, radio, ctx.config);
  // The split halves take record channels up to 109.
  run.lastChannel = radio.kenwoodModel == 3
                        ? 40
                        : radio.catalogue.memories(radio.radioKind) - 1;
  return true;
}

std::vector<ChannelReading> readChannel(MemoryContext& ctx, ReadRun&, int n) {
  RadioState& radio = ctx.radio;
  KenwoodState& kw = radio.families.kenwood;
  SplitChannel mapped =
      radio.kenwoodModel == 3 ? SplitChannel{n, ' '} : KenwoodSplitChannel(n);
  kw.channelCounter = radio.kenwoodModel == 3 ? n : mapped.channel;
  kw.splitHalf = mapped.half == 'B' ? 1 : 0;
  kw.bank = ts940Bank(n);
  auto reply = KenwoodQuery(ctx.sh, radio, KenwoodQueryKind::kMr);
  // An empty list means that no reading was obtained, which differs from a reading marked empty
  // because its frequency is zero.
  if (!reply) {
    return {};
  }
  ChannelReading r;
  r.record = kenwoodMemoryRecord(*reply);
  r.named = true;
  // Padding in front and keeping the last three characters gives a fixed width: channel 95, half
  // B, becomes "Ch. 095B".
  std::string channel = "000" + channelText2(mapped.channel);
  r.record.description =
      "Ch. " + channel.substr(channel.size() - 3) +
      (mapped.half == ' ' ? std::string() : std::string(1, mapped.half));
  r.empty = basicVal(r.record.frequency) == 0;
  return {r};
}

}  // namespace

char kenwoodMemoryModeDigit(int mode) {
  switch (mode) {
    case 16:
    case 28:
      return '1';
    case 17:
    case 18:
    case 29:
      return '2';
    case 20:
    case 21:
    case 27:
      return '5';
    case 22:
    case 23:
    case 26:
      return '4';
    case 24:
      return '6';
    case 25:
      return '3';
    // The write text needs a digit in this position, so an unlisted mode is stored as '1' and
    // reads back as 16.
    default:
      return '1';
  }
}

// Banks hold ten channels and end on the round number: 10 is still in bank 1 and 11 starts bank 2.
// Everything above 30 falls in bank 4.
char ts940Bank(int channel) {
  if (channel <= 10) {
    return '1';
  }
  if (channel <= 20) {
    return '2';
  }
  if (channel <= 30) {
    return '3';
  }
  return '4';
}

// Both layouts come to 24 characters with the mode digit at position 18, where parseKenwoodReply
// looks for it in an MR reply. Model 9, half B, channel 95, digits 00145500000 and mode 27 give
// "MW109500145500000500010;".
std::string kenwoodMemoryWrite(int model, char half, int channel,
                               std::string_view digits11, int mode) {
  std::string text = "MW";
  std::string digits(digits11.substr(0, 11));
  // Short input is filled with zeros on the right, so the fields after the frequency keep their
  // positions.
  digits.resize(11, '0');
  if (model == 3) {
    text += ' ';
    text += ts940Bank(channel);
    text += '0';
    // Only the last digit is sent because the bank stands for the tens: channel 20 is bank 2,
    // digit 0.
    text += channelText2(channel).back();
  } else {
    text += half == 'B' ? '1' : '0';
    text += '0';
    text += channelText2(channel);
  }
  text += digits;
  text += kenwoodMemoryModeDigit(mode);
  if (model == 3) {
    text += "     ";
  } else {
    text += "00";
    text += model == 9 || model == 11 ? "01" : (model == 8 ? "20" : "00");
    text += '0';
  }
  text += ';';
  return text;
}

FrequencyRecord kenwoodMemoryRecord(const KenwoodReply& reply) {
  FrequencyRecord r;
  r.frequency = formatFrequency(reply.frequencyText);
  r.mode = kenwoodModeForDigit(reply.modeDigit);
  // The sense is inverted: '0' in the reply marks the record as selected, and any other character
  // leaves it unselected.
  r.selected = reply.char19 == '0' ? 1 : 0;
  return r;
}

MemoryCommands kenwoodMemoryCommands() {
  return {.setUpLoad = setUpLoad,
          .writeRecord = writeRecord,
          .setUpRead = setUpRead,
          .readChannel = readChannel};
}

}  // namespace tb

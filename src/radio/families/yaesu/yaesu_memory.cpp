// FRG-100 and FT-840 memory channels: the record is tuned, then the VFO is
// written into the channel (opcode 03h); reading recalls the channel and
// asks for the memory status (opcode 10h).
#include "radio/families/yaesu/yaesu_memory.h"

#include "radio/framing.h"
#include "radio/memory_family.h"
#include "radio/radio_link.h"
#include "radio/tuning.h"
#include "shell/format.h"
#include "shell/keys.h"

namespace tb {

namespace {

// Same layout as the tuning blocks: four parameters, then the opcode, each cut to one byte.
std::string block(int a, int b, int c, int d, int opcode) {
  std::string out;
  for (int v : {a, b, c, d, opcode}) {
    out.push_back(static_cast<char>(v & 0xFF));
  }
  return out;
}

bool hasMemories(int kind) { return kind == 32 || kind == 34; }

void writeRecord(MemoryContext& ctx, LoadRun&, const FrequencyRecord& rec,
                 int c) {
  RadioState& radio = ctx.radio;
  if (!hasMemories(radio.radioKind)) {
    return;
  }
  // Tuned as a scan step would be, without drawing the dial.
  TuningState& t = radio.tuning;
  // Only the scan mode is put back after the tune; the record's mode stays in the tuning state.
  int savedScanMode = t.scanMode;
  t.scanMode = 1;
  t.mode = rec.mode;
  radio.display.suppressOnce = true;
  TuneRadio(ctx.sh, radio, std::string_view(rec.frequency));
  radio.display.suppressOnce = false;
  t.scanMode = savedScanMode;
  memoryPause(ctx, 0.1);
  // Stores whatever the VFO holds, so the tune has to come first. Channels count from 0 here and
  // from 1 on the wire: 10 is sent as 0B hex.
  SendBytes(ctx.sh, radio, block(0, 0, 0, c + 1, 0x03));
}

// Kinds without memories also report success but open no link; readChannel then gives them one
// blank reading.
bool setUpRead(MemoryContext& ctx, ReadRun&) {
  if (!hasMemories(ctx.radio.radioKind)) {
    return true;
  }
  OpenRadioLinkForMemories(ctx.sh, ctx.radio, ctx.config);
  return true;
}

std::vector<ChannelReading> readChannel(MemoryContext& ctx, ReadRun&, int n) {
  Shell& sh = ctx.sh;
  RadioState& radio = ctx.radio;
  if (!hasMemories(radio.radioKind)) {
    return {ChannelReading{}};
  }
  // Repeats the whole recall until a reply parses. A waiting key or a missing port ends it with an
  // empty list, which differs from a reading marked empty.
  for (;;) {
    SendBytes(sh, radio, block(0, 0, 0, n + 1, 0x02));
    memoryPause(ctx, 0.05);
    SendBytes(sh, radio, block(0, 0, 0, n + 1, 0x06));
    memoryPause(ctx, 0.05);
    if (radio.link.serial) {
      // Drops bytes left from earlier, so that the count of 19 below covers the status reply
      // alone.
      radio.link.serial->readAll();
    }
    SendBytes(sh, radio, block(0, 0, 0, 2, 0x10));
    std::string reply;
    while (!keyWaiting(sh)) {
      memoryPause(ctx, 0.25);
      if (!radio.link.serial || radio.link.serial->waiting() >= 19) {
        break;
      }
    }
    // Checked again because a key press also ends the wait, possibly with only part of the reply
    // there.
    if (keyWaiting(sh) || !radio.link.serial) {
      return {};
    }
    reply = radio.link.serial->readAll();
    if (auto record = parseYaesuMemoryReply(radio.radioKind, reply)) {
      memoryPause(ctx, 0.125);
      ChannelReading r;
      r.record = *record;
      r.empty = basicVal(record->frequency) == 0;
      return {r};
    }
  }
}

}  // namespace

std::optional<FrequencyRecord> parseYaesuMemoryReply(int kind,
                                                     std::string_view reply) {
  if (reply.size() < 10) {
    return std::nullopt;
  }
  auto b = [&reply](size_t i) {
    return static_cast<long>(static_cast<uint8_t>(reply[i - 1]));
  };
  // The frequency in steps of 10 Hz, counting reply bytes from 1; kind 34 sends the high byte
  // first, kind 32 last. Bytes 16 34 50 hex make 1455184, which is 14.55184 MHz.
  long hundredths = kind == 34 ? 65536 * b(3) + 256 * b(4) + b(5)
                               : 65536 * b(5) + 256 * b(4) + b(3);
  FrequencyRecord r;
  r.frequency = formatFrequency(numberText(hundredths / 100000.0));
  std::string digit = std::to_string(b(8));
  // Two flag bits override the mode number in byte 8, and the 80 hex bit wins if both are set.
  if ((b(10) & 0x80) != 0) {
    digit = "5";
  } else if ((b(10) & 0x40) != 0) {
    digit = "6";
  }
  // The position of the digit, counted from 1, is the mode: 3 gives 27 and 5 gives 33. A digit not
  // listed, such as 9, or a number of two or more digits falls back to 16.
  static constexpr std::string_view kModes =
      "---------------01--6----243-----5-";
  size_t at = digit.size() == 1 && digit != "-" ? kModes.find(digit[0])
                                                : std::string_view::npos;
  r.mode = at == std::string_view::npos ? 16 : static_cast<int>(at) + 1;
  r.selected = 1;
  return r;
}

MemoryCommands yaesuMemoryCommands() {
  return {.writeRecord = writeRecord,
          .setUpRead = setUpRead,
          .readChannel = readChannel};
}

}  // namespace tb

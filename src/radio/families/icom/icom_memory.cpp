// Icom memory channels: the VFO is set up and written into the selected
// channel (each sequence twice, since a frame lost on the bus would leave
// a channel half written); reading copies a channel to the VFO and asks
// the VFO.
#include "radio/families/icom/icom_memory.h"

#include "radio/families/icom/icom_frames.h"
#include "radio/family_commands.h"
#include "radio/framing.h"
#include "radio/memory_family.h"
#include "radio/radio_link.h"
#include "shell/keys.h"

namespace tb {

namespace {

/// Between CI-V frames of a memory sequence, so the radio keeps up.
constexpr double kMemoryPause = 0.15;

void sendFrame(MemoryContext& ctx, int command, std::string_view data = {}) {
  int address = ctx.radio.catalogue.civ(ctx.radio.radioKind);
  if (address <= 0) {
    return;
  }
  SendBytes(ctx.sh, ctx.radio, BuildCivFrame(address, command, data));
}

void writeRecord(MemoryContext& ctx, LoadRun&, const FrequencyRecord& record,
                 int c) {
  RadioState& radio = ctx.radio;
  int k = radio.radioKind;
  std::string frequencyText = makeFrequencyText(record.frequency);
  std::string mode = icomMemoryModeData(k, record.mode);
  std::string bytes = civFrequencyBytes(k, frequencyText, radio.icom735Offset);
  for (int pass = 0; pass < 2; ++pass) {
    sendFrame(ctx, 0x08, icomChannelData(c));
    memoryPause(ctx, kMemoryPause);
    sendFrame(ctx, 0x07);
    memoryPause(ctx, kMemoryPause);
    sendFrame(ctx, 0x06, mode);
    memoryPause(ctx, kMemoryPause);
    sendFrame(ctx, 0x05, bytes);
    memoryPause(ctx, kMemoryPause);
    sendFrame(ctx, 0x09);
    memoryPause(ctx, kMemoryPause);
  }
}

bool setUpRead(MemoryContext& ctx, ReadRun&) {
  OpenRadioLinkForMemories(ctx.sh, ctx.radio, ctx.config);
  return true;
}

std::vector<ChannelReading> readChannel(MemoryContext& ctx, ReadRun&, int n) {
  RadioState& radio = ctx.radio;
  TuningState& t = radio.tuning;
  auto readBack = familyCommands(ProtocolFamily::kIcom).readBack;
  // A channel that does not answer is asked again until a key is pressed.
  while (!keyWaiting(ctx.sh)) {
    sendFrame(ctx, 0x08, icomChannelData(n));
    memoryPause(ctx, 0.2);
    sendFrame(ctx, 0x0A);
    t.frequencyText.clear();
    readBack(ctx.sh, radio);
    if (t.frequencyText.empty()) {
      continue;
    }
    ChannelReading r;
    r.record.frequency = t.frequencyText.substr(0, 10);
    r.record.mode = t.mode;
    r.empty = t.frequency == 0;
    return {r};
  }
  return {};
}

}  // namespace

std::string icomChannelData(int c) {
  if (c < 0) {
    c = -c;
  }
  if (c <= 99) {
    return std::string(1, static_cast<char>(bcd(c)));
  }
  c %= 10000;
  std::string out;
  out.push_back(static_cast<char>(bcd(c / 100)));
  out.push_back(static_cast<char>(bcd(c % 100)));
  return out;
}

std::string icomMemoryModeData(int kind, int mode) {
  if (kind == kind::kIcR7000 && (mode == 16 || mode == 17)) {
    mode = 18;
  }
  std::string data(icomModeData(mode));
  if (mode == 26 && kind == kind::kIcR9000) {
    data.push_back('\x03');
  } else if ((mode == 20 || mode == 22 || mode == 28) &&
             ((kind >= 20 && kind <= 25) || kind == 28)) {
    data.push_back('\x02');
  }
  return data;
}

MemoryCommands icomMemoryCommands() {
  return {.writeRecord = writeRecord,
          .setUpRead = setUpRead,
          .readChannel = readChannel};
}

}  // namespace tb

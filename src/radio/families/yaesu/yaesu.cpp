// The Yaesu command set: fixed blocks of four parameter bytes and an
// opcode. Nothing comes back from these radios except the status of the
// FRG-100 and FT-840, which the listen step reads.
#include "radio/families/yaesu/yaesu.h"

#include "radio/families/yaesu/yaesu_keypad.h"
#include "radio/families/yaesu/yaesu_listen.h"
#include "radio/family_commands.h"
#include "radio/framing.h"
#include "radio/radio_link.h"

namespace tb {

namespace {

void pause(Shell& sh, double seconds) { sh.platform.clock.sleep(seconds); }

// Five bytes in sending order with the opcode last. Each value is cut to its low eight bits, so
// callers can pass plain ints.
std::string block(int a, int b, int c, int d, int opcode) {
  std::string out;
  for (int v : {a, b, c, d, opcode}) {
    out.push_back(static_cast<char>(v & 0xFF));
  }
  return out;
}

/// The FT-767 needs a moment after each block and an acknowledge block to
/// act on what it received.
void ft767Acknowledge(Shell& sh, RadioState& radio) {
  pause(sh, 0.01);
  SendBytes(sh, radio, block(0, 0, 0, 0, 0x0B));
  pause(sh, 0.01);
}

uint8_t y(const TuningState& t, size_t i) {
  return i < t.groups.size() ? bcd(t.groups[i]) : 0;
}

// Returns true for every kind, even one that sends nothing here, so the tune goes on to the mode.
bool frequencyBlock(Shell& sh, RadioState& radio) {
  const TuningState& t = radio.tuning;
  int k = radio.radioKind;
  // Lowest digits first, without an opcode: 14.25 MHz becomes 00 50 42 01. Kind 1 is the exception
  // below and takes the groups highest first, behind its opcode.
  std::string reversed =
      block(y(t, 3), y(t, 2), y(t, 1), y(t, 0), 0).substr(0, 4);
  switch (k) {
    case 0:
    case 11:
      SendLine(sh, radio, reversed + '\x0A');
      break;
    case 1:
      SendLine(sh, radio, block(0x0A, y(t, 0), y(t, 1), y(t, 2), y(t, 3)));
      break;
    case 2:
      SendBytes(sh, radio, reversed + '\x01');
      // The mode block follows directly in a tune, and this gap keeps the two apart.
      pause(sh, 0.15);
      break;
    case 4:
    case 15:
      pause(sh, 0.01);
      SendBytes(sh, radio, reversed + '\x08');
      // The wait before the acknowledge block is ten times that of ft767Acknowledge, so the helper
      // can't simply replace these lines.
      pause(sh, 0.1);
      SendBytes(sh, radio, block(0, 0, 0, 0, 0x0B));
      pause(sh, 0.01);
      break;
    case 32:
    case 34:
      SendBytes(sh, radio, reversed + '\x0A');
      break;
    default:
      break;
  }
  return true;
}

/// The mode block for `mode`; the parameter columns follow it first.
void modeBlock(Shell& sh, RadioState& radio, int mode) {
  YaesuState& yaesu = radio.families.yaesu;
  const TuningState& t = radio.tuning;
  // Must run before the column is read. A mode without an entry leaves the values of an earlier
  // mode in place, and p then repeats them.
  YaesuModeParams(yaesu, mode);
  int column = yaesuParamColumn(radio.radioKind);
  int p = column >= 0 ? yaesu.params[static_cast<size_t>(column)] : 0;
  switch (radio.radioKind) {
    case 0:
    case 1:
      // These two kinds send the mode code itself and ignore p: mode 17 goes out as 11 00 00 00 00
      // in hex, then the carriage return.
      SendLine(sh, radio, block(mode, 0, 0, 0, 0));
      break;
    case 2:
      SendBytes(sh, radio, block(0, 0, 0, p, 0x80));
      break;
    case 4:
      SendLine(sh, radio, block(0, 0, 0, p, 0x0A));
      ft767Acknowledge(sh, radio);
      break;
    case 15:
      // From here on the block carries the three lower frequency groups as well, with p where the
      // highest would be. Mode 23 at 145.5 MHz gives 00 00 55 05 0C on kind 11 and 00 00 55 06 0C
      // on kind 34.
      SendLine(sh, radio, block(y(t, 3), y(t, 2), y(t, 1), p, 0x0A));
      ft767Acknowledge(sh, radio);
      break;
    case 11:
      SendLine(sh, radio, block(y(t, 3), y(t, 2), y(t, 1), p, 0x0C));
      break;
    case 32:
    case 34:
      SendBytes(sh, radio, block(y(t, 3), y(t, 2), y(t, 1), p, 0x0C));
      break;
    default:
      break;
  }
}

// Sends nothing itself: it rewrites the stored mode, which tuningCommand then puts on the wire.
void modeStep(Shell&, RadioState& radio) {
  radio.tuning.mode = yaesuNormalisedMode(radio.radioKind, radio.tuning.mode);
}

void tuningCommand(Shell& sh, RadioState& radio) {
  modeBlock(sh, radio, radio.tuning.mode);
}

// Takes the mode as an argument and does not normalise it. It serves as setMode too, so mode 25
// set alone on kind 0 goes out as 19 hex, while a tune would first fold it to 16.
void civRuleMode(Shell& sh, RadioState& radio, int mode) {
  modeBlock(sh, radio, mode);
}

// Repeats the mode block on every tune, because for kinds 32 and 34 that block also holds
// frequency digits.
void civRuleFrequency(Shell& sh, RadioState& radio) {
  modeBlock(sh, radio, radio.tuning.mode);
}

void setRemote(Shell& sh, RadioState& radio, RemoteCall) {
  int k = radio.radioKind;
  ListenState& l = radio.listen;
  // The latch allows one hand-over until other code clears it; a second call before that sends
  // nothing and keeps the state.
  if ((k != 2 && k != 4) || l.remoteLatch != 0) {
    return;
  }
  // State 0 means the front panel has the radio, so this call gives it to the PC; otherwise it
  // goes back.
  bool toPc = l.remoteState == 0;
  if (k == 2) {
    pause(sh, 0.25);
    SendBytes(sh, radio, toPc ? block(0, 1, 0, 0, 0) : block(0, 0, 0, 0x80, 0));
  } else {
    pause(sh, 0.1);
    SendBytes(sh, radio, toPc ? block(0, 0, 0, 0, 0) : block(0, 0, 0, 1, 0));
    pause(sh, 0.1);
    SendBytes(sh, radio, block(0, 0, 0, 0, 0x0B));
  }
  l.remoteState = toPc ? 1 : 0;
  l.remoteLatch = 1;
}

/// The FRG-100 and FT-840 are sent their start block (05).
void afterOpen(Shell& sh, RadioState& radio) {
  int k = radio.radioKind;
  if (k == 32 || k == 34) {
    // The length is given because the text starts with zero bytes, which would otherwise end it at
    // once.
    SendBytes(sh, radio, std::string("\x00\x00\x00\x00\x05", 5));
  }
}

}  // namespace

// The numbers index YaesuState::params, so they must match the field order of Row in
// YaesuModeParams. On -1 modeBlock uses 0 instead of indexing.
int yaesuParamColumn(int kind) {
  switch (kind) {
    case 0:
    case 11:
      return 0;
    case 2:
      return 1;
    case 32:
    case 34:
      return 2;
    case 4:
    case 15:
      return 3;
    default:
      return -1;
  }
}

void YaesuModeParams(YaesuState& yaesu, int mode) {
  struct Row {
    int ft757, frg8800, frg100, ft767;
  };
  auto set = [&yaesu](Row r) {
    yaesu.params = {r.ft757, r.frg8800, r.frg100, r.ft767};
  };
  // One row serves all sets: mode 22 stores 5, 12, 6 and 20, of which kind 2 sends 12 (0C hex) and
  // kind 15 sends 20 (14 hex).
  switch (mode) {
    case 16:
      set({0, 1, 0, 16});
      break;
    case 17:
    case 29:
      set({1, 2, 1, 17});
      break;
    case 20:
      set({4, 8, 5, 19});
      break;
    case 21:
      set({4, 0, 4, 19});
      break;
    case 22:
    case 26:
      set({5, 12, 6, 20});
      break;
    case 23:
      set({5, 4, 6, 20});
      break;
    case 24:
    case 28:
      set({0, 1, 1, 21});
      break;
    case 25:
      set({3, 1, 2, 18});
      break;
    case 27:
      set({4, 8, 4, 19});
      break;
    case 32:
      set({2, 1, 2, 18});
      break;
    case 33:
      set({2, 1, 3, 18});
      break;
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
      // The keypad's small function numbers reach the FT-757 as they are.
      yaesu.params[0] = mode;
      break;
    default:
      break;
  }
}

// Folds variants into a basic mode for the kinds listed first: 25 becomes 16, so kind 4 sends 10
// hex. Kinds 11, 32 and 34 keep the code and rely on its own row in the parameter table.
int yaesuNormalisedMode(int kind, int mode) {
  switch (kind) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 15:
      switch (mode) {
        case 24:
        case 25:
        case 28:
        case 31:
          return 16;
        case 18:
        case 29:
        case 30:
          return 17;
        case 26:
          return 22;
        case 27:
          return 21;
        default:
          return mode;
      }
    default:
      return mode;
  }
}

// Highest group first, the reverse of what most kinds get in frequencyBlock. The result has four
// bytes even when groups are missing.
std::string yaesuFrequencyBytes(const TuningState& tuning) {
  std::string out;
  for (size_t i = 0; i < 4; ++i) {
    out.push_back(static_cast<char>(y(tuning, i)));
  }
  return out;
}

// Steps not set here stay null and send nothing, among them readBack and defaultBandwidth.
FamilyCommands yaesuCommands() {
  FamilyCommands c;
  c.frequencyFirst = frequencyBlock;
  c.modeStep = modeStep;
  c.civRuleMode = civRuleMode;
  c.civRuleFrequency = civRuleFrequency;
  c.tuningCommand = tuningCommand;
  c.setMode = civRuleMode;
  c.setRemote = setRemote;
  c.listen = yaesuListen;
  c.keypadKey = yaesuKeypadKey;
  c.afterOpen = afterOpen;
  return c;
}

}  // namespace tb

#include "platform/key_decoder.h"

#include <array>
#include <charconv>
#include <vector>

#include "platform/cp437.h"

namespace tb {

namespace {

constexpr uint8_t kEscByte = 0x1B;

// Longest parameter string worth keeping; real key sequences use a few
// bytes ("1;2", "23", "15;5"). Anything longer is consumed and dropped.
constexpr size_t kMaxParams = 16;

// Scan codes of the letter keys, a..z, as the PC keyboard numbers them
// (by position on the keyboard, hence the jumps).
constexpr std::array<uint8_t, 26> kLetterScan = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Modifier bits of an xterm "1;m" parameter (m - 1).
constexpr int kModShift = 1;
constexpr int kModAlt = 2;
constexpr int kModCtrl = 4;

// Scan code of function key n (0 = F1) under the given modifiers. A PC has
// separate codes for Shift-, Ctrl- and Alt- function keys; when several
// modifiers are held the strongest wins, as the BIOS does.
int functionScan(int n, int mods) {
  if ((mods & kModAlt) != 0) {
    return scan::kAltF1 + n;
  }
  if ((mods & kModCtrl) != 0) {
    return scan::kCtrlF1 + n;
  }
  if ((mods & kModShift) != 0) {
    return scan::kShiftF1 + n;
  }
  return scan::kF1 + n;
}

// Splits "a;b;c" into numbers; empty fields count as 0.
std::vector<int> parseParams(std::string_view s) {
  std::vector<int> out;
  size_t start = 0;
  for (;;) {
    size_t end = s.find(';', start);
    std::string_view field =
        s.substr(start, end == std::string_view::npos ? s.npos : end - start);
    int v = 0;
    std::from_chars(field.data(), field.data() + field.size(), v);
    out.push_back(v);
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  return out;
}

// Keys of the "CSI n ~" family by n (xterm, VT220, rxvt and Linux console).
// 0 = not a key this program knows.
int tildeKey(int n, int mods) {
  switch (n) {
    case 1:
    case 7:
      return scan::kHome;
    case 2:
      return scan::kInsert;
    case 3:
      return scan::kDelete;
    case 4:
    case 8:
      return scan::kEnd;
    case 5:
      return scan::kPageUp;
    case 6:
      return scan::kPageDown;
    default:
      break;
  }
  // F1..F5 are 11..15, F6..F10 17..21 (16 is skipped).
  if (n >= 11 && n <= 15) {
    return functionScan(n - 11, mods);
  }
  if (n >= 17 && n <= 21) {
    return functionScan(n - 12, mods);
  }
  // The Linux console and rxvt send Shift-F1..F10 as the VT220's F11..F20;
  // xterm sends F11/F12 the same way, so those read as Shift-F1/F2.
  constexpr std::array<int, 10> kShifted = {23, 24, 25, 26, 28,
                                            29, 31, 32, 33, 34};
  for (int i = 0; i < 10; ++i) {
    if (kShifted[i] == n) {
      return scan::kShiftF1 + i;
    }
  }
  return 0;
}

// Cursor keys by final byte (CSI and SS3 forms; rxvt's lower-case finals are
// its shifted arrows). 0 = not a cursor key.
int cursorKey(uint8_t final) {
  switch (final) {
    case 'A':
    case 'a':
      return scan::kUp;
    case 'B':
    case 'b':
      return scan::kDown;
    case 'C':
    case 'c':
      return scan::kRight;
    case 'D':
    case 'd':
      return scan::kLeft;
    case 'H':
      return scan::kHome;
    case 'F':
      return scan::kEnd;
    default:
      return 0;
  }
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
  for (char c : bytes) {
    feed(static_cast<uint8_t>(c));
  }
}

void KeyDecoder::feed(uint8_t b) {
  switch (state_) {
    case State::kGround:
      ground(b);
      break;
    case State::kEsc:
      afterEsc(b);
      break;
    case State::kCsi:
    case State::kSs3:
    case State::kLinuxFunction:
      inSequence(b);
      break;
    case State::kUtf8:
      inUtf8(b);
      break;
  }
}

void KeyDecoder::ground(uint8_t b) {
  if (b == kEscByte) {
    state_ = State::kEsc;
    return;
  }
  if (b < 0x80) {
    if (b == 0x7F) {
      emitChar(key::kBackspace);  // what most terminals send for Backspace
    } else if (b == 0) {
      emitScan(3);  // Ctrl-@ (Ctrl-2 on a PC): NUL with scan code 3
    } else {
      emitChar(b);
    }
    return;
  }
  // UTF-8 lead bytes; anything else (a stray continuation byte, a lead
  // that no valid character uses) is dropped.
  if (b >= 0xC2 && b <= 0xDF) {
    codePoint_ = b & 0x1F;
    utf8Left_ = 1;
    utf8Min_ = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    codePoint_ = b & 0x0F;
    utf8Left_ = 2;
    utf8Min_ = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    codePoint_ = b & 0x07;
    utf8Left_ = 3;
    utf8Min_ = 0x10000;
  } else {
    return;
  }
  state_ = State::kUtf8;
}

void KeyDecoder::inUtf8(uint8_t b) {
  if ((b & 0xC0) != 0x80) {
    // Cut short: drop what came so far and read this byte afresh.
    state_ = State::kGround;
    ground(b);
    return;
  }
  codePoint_ = (codePoint_ << 6) | (b & 0x3F);
  if (--utf8Left_ > 0) {
    return;
  }
  state_ = State::kGround;
  bool surrogate = codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF;
  if (codePoint_ < utf8Min_ || surrogate || codePoint_ > 0x10FFFF) {
    return;
  }
  if (auto pc = cp437::fromUnicode(codePoint_)) {
    emitChar(*pc);
  }
}

void KeyDecoder::afterEsc(uint8_t b) {
  if (b == '[' || b == 'O') {
    state_ = b == '[' ? State::kCsi : State::kSs3;
    ss3_ = b == 'O';
    params_.clear();
    tooLong_ = false;
    return;
  }
  if (b >= 'a' && b <= 'z') {
    emitScan(kLetterScan[b - 'a']);
  } else if (b >= 'A' && b <= 'Z') {
    emitScan(kLetterScan[b - 'A']);
  } else if (b >= '1' && b <= '9') {
    emitScan(scan::kAlt1 + (b - '1'));
  } else if (b == '0') {
    emitScan(scan::kAlt1 + 9);
  } else if (b == '-') {
    emitScan(scan::kAltMinus);
  } else if (b == '=') {
    emitScan(scan::kAltEquals);
  } else {
    // No Alt form of this key: the Esc was pressed on its own (a second
    // Esc starts over, anything else is read as typed).
    emitChar(key::kEsc);
    state_ = State::kGround;
    ground(b);
    return;
  }
  state_ = State::kGround;
}

void KeyDecoder::inSequence(uint8_t b) {
  if (state_ == State::kLinuxFunction) {
    // The Linux console's F1..F5: Esc [ [ A .. Esc [ [ E.
    state_ = State::kGround;
    if (b >= 'A' && b <= 'E') {
      emitScan(scan::kF1 + (b - 'A'));
    } else if (b < 0x20 || b >= 0x7F) {
      ground(b);
    }
    return;
  }
  if (state_ == State::kCsi && b == '[' && params_.empty() && !tooLong_) {
    state_ = State::kLinuxFunction;
    return;
  }
  if (state_ == State::kCsi && b == '$' && !params_.empty() &&
      params_[0] >= '0' && params_[0] <= '9') {
    // rxvt ends its shifted editing and function keys with "$", which is
    // otherwise an intermediate byte.
    state_ = State::kGround;
    if (!tooLong_) {
      finishSequence(b);
    }
    return;
  }
  if (b >= 0x20 && b <= 0x3F) {
    // Parameter and intermediate bytes.
    if (params_.size() < kMaxParams) {
      params_.push_back(static_cast<char>(b));
    } else {
      tooLong_ = true;
    }
    return;
  }
  if (b >= 0x40 && b <= 0x7E) {
    state_ = State::kGround;
    if (!tooLong_) {
      finishSequence(b);
    }
    return;
  }
  // A control character or a non-ASCII byte cannot be part of a sequence:
  // the sequence was cut off. Drop it and read this byte afresh.
  state_ = State::kGround;
  ground(b);
}

void KeyDecoder::finishSequence(uint8_t final) {
  // Private-marker sequences (mouse and terminal reports) are never keys.
  if (!params_.empty() && params_[0] >= '<' && params_[0] <= '?') {
    return;
  }
  // Intermediate bytes (0x20..0x2F) mark other kinds of report.
  for (char c : params_) {
    if (c >= 0x20 && c <= 0x2F) {
      return;
    }
  }
  std::vector<int> p = parseParams(params_);
  // xterm puts modifiers in the second parameter ("1;2P"); old xterm SS3
  // forms put them in the only one ("Esc O 2 P").
  int modParam = p.size() >= 2 ? p[1] : (ss3_ ? p[0] : 0);
  int mods = modParam > 1 ? modParam - 1 : 0;

  if (int k = cursorKey(final)) {
    emitScan(k);
    return;
  }
  if (final >= 'P' && final <= 'S') {
    emitScan(functionScan(final - 'P', mods));
    return;
  }
  if (ss3_) {
    // The numeric keypad in application mode.
    if (final == 'M') {
      emitChar(key::kEnter);
    } else if (final >= 'j' && final <= 'y') {
      emitChar("*+,-./0123456789"[final - 'j']);
    } else if (final == 'X') {
      emitChar('=');
    }
    return;
  }
  if (final == 'Z') {
    emitScan(scan::kShiftTab);
    return;
  }
  // "n~" and rxvt's "n$" (Shift), "n^" (Ctrl) and "n@" (Ctrl-Shift).
  int rxvtMods = 0;
  switch (final) {
    case '~':
      break;
    case '$':
      rxvtMods = kModShift;
      break;
    case '^':
      rxvtMods = kModCtrl;
      break;
    case '@':
      rxvtMods = kModCtrl | kModShift;
      break;
    default:
      return;
  }
  if (int k = tildeKey(p[0], mods | rxvtMods)) {
    emitScan(k);
  }
}

void KeyDecoder::expire() {
  switch (state_) {
    case State::kGround:
      return;
    case State::kEsc:
      emitChar(key::kEsc);
      break;
    case State::kCsi:
      // Esc then "[" typed by hand (there is no Alt-[ worth having).
      if (params_.empty() && !tooLong_) {
        emitChar(key::kEsc);
        emitChar('[');
      }
      break;
    case State::kSs3:
      // Alt-Shift-O arrives as Esc O with nothing after it.
      if (params_.empty() && !tooLong_) {
        emitScan(kLetterScan['o' - 'a']);
      }
      break;
    case State::kLinuxFunction:
    case State::kUtf8:
      break;
  }
  state_ = State::kGround;
}

bool KeyDecoder::next(RawKey& out) {
  if (keys_.empty()) {
    return false;
  }
  out = keys_.front();
  keys_.pop_front();
  return true;
}

}  // namespace tb

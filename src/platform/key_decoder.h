#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace tb {

/// PC scan codes of the extended keys a terminal can send.
namespace scan {
constexpr int kShiftTab = 15;
constexpr int kF1 = 59;  ///< F1..F10 are 59..68
constexpr int kHome = 71;
constexpr int kUp = 72;
constexpr int kPageUp = 73;
constexpr int kLeft = 75;
constexpr int kRight = 77;
constexpr int kEnd = 79;
constexpr int kDown = 80;
constexpr int kPageDown = 81;
constexpr int kInsert = 82;
constexpr int kDelete = 83;
constexpr int kShiftF1 = 84;  ///< Shift-F1..F10 are 84..93
constexpr int kCtrlF1 = 94;   ///< Ctrl-F1..F10 are 94..103
constexpr int kAltF1 = 104;   ///< Alt-F1..F10 are 104..113
constexpr int kAlt1 = 120;    ///< Alt-1..Alt-9 are 120..128, Alt-0 is 129
constexpr int kAltMinus = 130;
constexpr int kAltEquals = 131;
}  // namespace scan

/// Turns the bytes a terminal sends for key presses into the keys a PC
/// keyboard would have delivered: characters of the PC character set, and
/// extended keys by scan code. Understands the xterm, VT220, rxvt and Linux
/// console forms of the cursor, editing and function keys, Esc + key for
/// Alt + key, and UTF-8 characters. Sequences it does not know are dropped
/// whole, so stray escape codes never arrive as typed text.
///
/// It does no I/O and keeps no time: the caller feeds what it read, and
/// when incomplete() stays true for the escape time-out (nothing more came)
/// calls expire(), which is how a lone Esc becomes the Esc key.
class KeyDecoder {
 public:
  void feed(std::string_view bytes);
  void feed(uint8_t byte);

  /// True while the last bytes may be the start of something longer (an
  /// Esc, an unfinished escape sequence or UTF-8 character).
  bool incomplete() const { return state_ != State::kGround; }

  /// The terminal has sent nothing more: settles the unfinished bytes as
  /// they stand (a lone Esc is the Esc key; a cut sequence is dropped).
  void expire();

  bool hasKey() const { return !keys_.empty(); }
  /// Takes the oldest decoded key; false when there is none.
  bool next(RawKey& out);

 private:
  enum class State { kGround, kEsc, kCsi, kSs3, kLinuxFunction, kUtf8 };

  void ground(uint8_t b);
  void afterEsc(uint8_t b);
  void inSequence(uint8_t b);
  void inUtf8(uint8_t b);
  /// Interprets a complete CSI or SS3 sequence (parameters + final byte).
  void finishSequence(uint8_t final);
  void emitChar(int ch) { keys_.push_back(RawKey{ch, 0}); }
  void emitScan(int code) { keys_.push_back(RawKey{0, code}); }

  std::deque<RawKey> keys_;
  State state_ = State::kGround;
  bool ss3_ = false;      // the sequence began with Esc O rather than Esc [
  bool tooLong_ = false;  // the sequence outgrew params_: drop it at its end
  std::string params_;    // parameter and intermediate bytes of a sequence
  char32_t codePoint_ = 0;
  int utf8Left_ = 0;      // continuation bytes still expected
  char32_t utf8Min_ = 0;  // smallest code point the lead byte may encode
};

}  // namespace tb

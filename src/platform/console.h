#pragma once

#include <stdexcept>

#include "platform/input_source.h"
#include "platform/screen_buffer.h"

namespace tb {

/// Key codes as the whole program compares them: one byte, extended keys as
/// 100 + scan code, function keys as the characters they are programmed to.
namespace key {
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kHome = 171;
constexpr int kUp = 172;
constexpr int kPageUp = 173;
constexpr int kLeft = 175;
constexpr int kRight = 177;
constexpr int kEnd = 179;
constexpr int kDown = 180;
constexpr int kPageDown = 181;
constexpr int kInsert = 182;
constexpr int kDelete = 183;
constexpr int kAltC = 146;
}  // namespace key

/// Raw key as the keyboard delivers it, before the function keys are mapped
/// to their programmed characters: an ordinary character, or an extended key
/// given by its PC scan code.
struct RawKey {
  int ch = 0;        ///< character code, 0 for an extended key
  int scanCode = 0;  ///< PC scan code of an extended key
  bool operator==(const RawKey&) const = default;
};

/// Thrown by a scripted console when a test has no keys left: it ends the
/// headless run the way a user closing the terminal would.
class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

/// The terminal: shows the screen buffer, delivers keys, rings the bell and
/// steps aside for child programs. Exactly one real implementation talks to
/// curses; tests use ScriptedConsole.
class Console {
 public:
  virtual ~Console() = default;
  /// Makes the terminal show the buffer (only changed cells are sent).
  virtual void present(const ScreenBuffer& screen) = 0;
  /// Waits at most timeoutSeconds for a key; false when none arrived.
  /// Blocks (poll), never spins.
  virtual bool readKey(double timeoutSeconds, RawKey& out) = 0;
  /// True when a key is waiting; does not consume it.
  virtual bool keyWaiting() = 0;
  /// Waits at most timeoutSeconds until a key is waiting or `other` has
  /// input, in one poll on both (never spinning). Consumes nothing: a key
  /// found is read afterwards with readKey, the input by its owner.
  virtual InputWait waitKeyOrInput(double timeoutSeconds,
                                   const InputSource& other) = 0;
  /// One audible signal (the PC speaker's beep sequences map to one bell).
  virtual void bell() = 0;
  /// Gives the terminal to a child program (normal mode, cursor shown).
  virtual void suspend() = 0;
  /// Takes the terminal back and redraws the whole screen.
  virtual void resume(const ScreenBuffer& screen) = 0;
};

}  // namespace tb

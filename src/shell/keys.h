#pragma once

#include "shell/shell.h"

namespace tb {

/// The one-character code of a key: extended keys become 100 + scan code,
/// function keys F1..F10 the characters they are programmed to (see
/// Shell::functionKeys) when programmed.
int normaliseKey(const Shell& sh, const RawKey& key);

/// Upper-cases a key code (letters only; codes above 127 stay as they are).
int upperKey(int code);

/// The code of a key as the upper-casing waits compare it: a typed letter is
/// upper-cased first and only then is the key normalised, so an extended
/// key whose code happens to be a lower-case letter keeps it (Alt-Q 116,
/// Alt-W 117, Shift-Tab 115).
int normaliseUpperKey(const Shell& sh, RawKey key);

/// True when a key is waiting; does not consume it.
bool keyWaiting(Shell& sh);

/// Reads a waiting key at once: its normalised code, or -1 when none is
/// waiting. Not upper-cased.
int readKeyNow(Shell& sh);

/// Reads a waiting key at once as the keyboard gave it (before function keys
/// are mapped), so a screen can tell a typed character from an extended key
/// with the same code. False when none is waiting.
bool readRawKeyNow(Shell& sh, RawKey& out);

/// Shows the screen, then waits at most `seconds` until a key is waiting or
/// `other` has input, blocking in one poll on both. Reads nothing.
InputWait waitKeyOrInput(Shell& sh, double seconds, const InputSource& other);

/// Seconds until the shown clock's second changes: how long a screen that
/// keeps the clock running may sleep.
double untilNextSecond(Shell& sh);

/// Waits at most `seconds` for a key and reads it: normalised code or -1
/// (with `upperCase`, as normaliseUpperKey gives it). Blocks in the
/// console's poll; nothing else happens meanwhile.
int readKeyWithin(Shell& sh, double seconds, bool upperCase = false);

/// The standard key wait: prints the status line (row 24) unless it is off,
/// keeps the clock running in the box colours, and leaves the upper-cased,
/// normalised key in lastKey. Returns its code.
int waitKey(Shell& sh);

/// Waits until `seconds` have passed or a key is waiting (the key is not
/// read). Keeps the clock running in the clock colours unless
/// clock.skipOnce is set (cleared here).
void timedWait(Shell& sh, double seconds);

/// Waits `seconds` regardless of keys.
void waitSeconds(Shell& sh, double seconds);

/// Discards up to `count` waiting keys.
void discardKeys(Shell& sh, int count);

/// Row-24 status line from statusMessage (centred, 79 columns), which it
/// clears.
std::string centreStatusMessage(Shell& sh);

}  // namespace tb

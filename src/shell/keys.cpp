/*
 * Reads keys from the console, turns them into one-number codes and builds the program's waits on
 * top. A key that timedWait takes from the console is parked in the shell, and the key checks and
 * reads look there first, so keys keep their order. waitKey and timedWait sleep until the next
 * second, redraw the clock and go on, while a plain read sleeps for its full time or until
 * background input needs draining.
 */
#include "shell/keys.h"

#include <algorithm>
#include <cmath>

#include "shell/clock_display.h"
#include "shell/windows.h"

namespace tb {

namespace {

// A key read while only checking for one is kept here until it is read.
bool takePending(Shell& sh, RawKey& out) {
  if (sh.pendingKeyValid) {
    out = sh.pendingKey;
    sh.pendingKeyValid = false;
    return true;
  }
  return false;
}

/// Waits up to `seconds` for a key while the background input, if any, is
/// drained as it arrives. False when no key came in time.
bool waitForKeyDraining(Shell& sh, double seconds) {
  Shell::BackgroundInput& bg = sh.background;
  if (!bg.drain || !bg.source.active()) {
    return true;  // readKey does the waiting
  }
  Clock& clock = sh.platform.clock;
  // The end is fixed once, so steady background input cannot stretch the wait.
  const double end = clock.now() + seconds;
  for (;;) {
    double left = std::max(0.0, end - clock.now());
    switch (sh.platform.console.waitKeyOrInput(left, bg.source)) {
      case InputWait::kKey:
        return true;
      case InputWait::kTimedOut:
        return false;
      case InputWait::kInput:
        bg.drain();
        // Once the source has closed or time is up, the result is whether a key is there now. The
        // wait can therefore end before its full time, and callers that need a key have to loop.
        if (!bg.source.active() || clock.now() >= end) {
          return sh.platform.console.keyWaiting();
        }
        break;
    }
  }
}

}  // namespace

// A key wait wakes once a second to redraw the clock and otherwise sleeps.
double untilNextSecond(Shell& sh) {
  double t = sh.now();
  // At 12.25 this gives 0.751: the extra 0.001 lands just past the change of second. The lower
  // bound of 0.01 matters near the end, where 0.995 would leave only 0.006.
  return std::max(0.01, 1.0 - (t - std::floor(t)) + 0.001);
}

int normaliseKey(const Shell& sh, const RawKey& key) {
  if (key.ch != 0 || key.scanCode == 0) {
    return key.ch & 0xFF;
  }
  // Scan codes 59 to 68 map to entries 1 to 10, so F5 (63) uses entry 5. An entry of 0 means not
  // programmed, and F5 then gives 163.
  if (key.scanCode >= 59 && key.scanCode <= 68) {
    int programmed = sh.functionKeys[key.scanCode - 58];
    if (programmed != 0) {
      return programmed;
    }
  }
  return (key.scanCode + 100) & 0xFF;
}

int upperKey(int code) {
  if (code >= 'a' && code <= 'z') {
    return code - 32;
  }
  return code;
}

int normaliseUpperKey(const Shell& sh, RawKey key) {
  if (key.ch != 0) {
    key.ch = upperKey(key.ch & 0xFF);
  }
  return normaliseKey(sh, key);
}

bool keyWaiting(Shell& sh) {
  if (sh.pendingKeyValid) {
    return true;
  }
  return sh.platform.console.keyWaiting();
}

int readKeyWithin(Shell& sh, double seconds, bool upperCase) {
  RawKey k;
  if (!takePending(sh, k)) {
    // Anything drawn so far has to be shown before the wait blocks; a parked key needs no wait and
    // skips this.
    sh.present();
    if (!waitForKeyDraining(sh, seconds) ||
        !sh.platform.console.readKey(seconds, k)) {
      return -1;
    }
  }
  return upperCase ? normaliseUpperKey(sh, k) : normaliseKey(sh, k);
}

bool readRawKeyNow(Shell& sh, RawKey& out) {
  if (takePending(sh, out)) {
    return true;
  }
  if (!sh.platform.console.keyWaiting()) {
    return false;
  }
  return sh.platform.console.readKey(0, out);
}

InputWait waitKeyOrInput(Shell& sh, double seconds, const InputSource& other) {
  if (sh.pendingKeyValid) {
    return InputWait::kKey;
  }
  sh.present();
  return sh.platform.console.waitKeyOrInput(seconds, other);
}

int readKeyNow(Shell& sh) {
  if (!keyWaiting(sh)) {
    return -1;
  }
  return readKeyWithin(sh, 0);
}

std::string centreStatusMessage(Shell& sh) {
  const std::string& m = sh.statusMessage;
  // Round half to even, as the original's integer conversion did.
  double exact = 40.0 - static_cast<double>(m.size()) / 2.0;
  // In the default rounding mode a 3-character message (38.5) and a 5-character one (37.5) both
  // start in column 38.
  int col = static_cast<int>(std::nearbyint(exact));
  // From 79 characters on the start would fall below column 1; text past column 79 is cut in the
  // loop.
  if (col < 1) {
    col = 1;
  }
  std::string line(79, ' ');
  for (size_t i = 0; i < m.size(); ++i) {
    size_t pos = static_cast<size_t>(col - 1) + i;
    if (pos >= line.size()) {
      break;
    }
    line[pos] = m[i];
  }
  sh.statusMessage.clear();
  return line;
}

int waitKey(Shell& sh) {
  sh.setColours(sh.colours.textFg, sh.colours.textBg);
  // Built even when the status line is off, because this call also clears the message, which would
  // otherwise turn up at a later wait.
  std::string status = centreStatusMessage(sh);
  if (!sh.statusLineOff) {
    printAt(sh, 24, 1, status);
  }
  int code = -1;
  for (;;) {
    if (sh.pendingKeyValid) {
      code = readKeyWithin(sh, 0, true);
      break;
    }
    sh.setColours(sh.colours.boxFg, sh.colours.boxBg);
    showClock(sh, true);
    // A result of -1 usually means only that the second has changed, so the loop redraws the clock
    // and waits again.
    code = readKeyWithin(sh, untilNextSecond(sh), true);
    if (code >= 0) {
      break;
    }
  }
  sh.lastKey = std::string(1, static_cast<char>(code));
  return code;
}

void timedWait(Shell& sh, double seconds) {
  // The flag is read before it is cleared, so it silences the clock for this one wait.
  bool clockOn = !sh.clock.skipOnce;
  sh.clock.skipOnce = false;
  double end = sh.platform.clock.now() + seconds;
  for (;;) {
    if (sh.pendingKeyValid) {
      return;
    }
    if (clockOn) {
      showClock(sh, false);
    }
    double left = end - sh.platform.clock.now();
    if (left <= 0) {
      return;
    }
    sh.present();
    RawKey k;
    if (sh.platform.console.readKey(std::min(left, untilNextSecond(sh)), k)) {
      // Kept raw, so that the later reader decides on upper case and function keys. This is the
      // single slot, which is why the loop returns at once when it is already full.
      sh.pendingKey = k;
      sh.pendingKeyValid = true;
      return;
    }
  }
}

void waitSeconds(Shell& sh, double seconds) {
  sh.present();
  sh.platform.clock.sleep(seconds);
}

void discardKeys(Shell& sh, int count) {
  // The limit keeps a held-down key from prolonging this; a parked key counts as one.
  for (int i = 0; i < count && keyWaiting(sh); ++i) {
    readKeyWithin(sh, 0);
  }
}

}  // namespace tb

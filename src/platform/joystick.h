#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace tb {

/// The game port as the program needs it: the current level of a joystick
/// button. Squelch cables are wired to a button line, so what matters is
/// whether it is held now, not whether it was ever pressed.
class Joystick {
 public:
  virtual ~Joystick() = default;
  /// True while button `index` (0 = the first) is held down. A missing or
  /// unplugged device reads as every button released. Never blocks.
  virtual bool buttonPressed(int index) = 0;
};

/// Default device of the game port.
inline constexpr std::string_view kDefaultJoystickDevice = "/dev/input/js0";

/// A Linux joystick device (the js interface): its event stream is read
/// without blocking on every call and the button levels are kept. The
/// device is opened on first use; a device that is missing or goes away is
/// looked for again at most once a second, so that plugging it in later
/// works.
std::unique_ptr<Joystick> makeLinuxJoystick(std::string device, Clock& clock);

/// A joystick for tests: the buttons are what the test sets, or what
/// `pressedAt` says for the clock time.
class FakeJoystick : public Joystick {
 public:
  bool buttons[8] = {};
  bool buttonPressed(int index) override {
    ++reads;
    return index >= 0 && index < 8 && buttons[index];
  }
  int reads = 0;
};

/// Takes a "--joystick=DEVICE" argument; false when it is something else.
bool takeJoystickOption(std::string_view argument, std::string& device);
/// The device for this run: TUNEBOX_JOYSTICK when set and not empty, else
/// the default; the command-line option, applied afterwards, wins.
std::string joystickDeviceFromEnvironment(const char* env);
/// Lines for --help that describe the option.
std::string_view joystickHelpText();

}  // namespace tb

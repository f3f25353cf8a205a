// The Linux js interface: fixed-size events, buttons and axes numbered from
// 0, and a burst of "initial state" events after every open.
#include "platform/joystick.h"

#include <fcntl.h>
#include <linux/joystick.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tb {

namespace {

constexpr int kButtons = 32;
/// Seconds between attempts to open a device that was not there.
constexpr double kRetryInterval = 1.0;

class LinuxJoystick : public Joystick {
 public:
  LinuxJoystick(std::string device, Clock& clock)
      : device_(std::move(device)), clock_(clock) {}
  ~LinuxJoystick() override { closeDevice(); }

  bool buttonPressed(int index) override {
    if (fd_ < 0) {
      tryOpen();
    }
    if (fd_ >= 0) {
      drain();
    }
    return index >= 0 && index < kButtons && pressed_[index];
  }

 private:
  void tryOpen() {
    double now = clock_.now();
    if (triedAt_ >= 0 && now - triedAt_ < kRetryInterval) {
      return;
    }
    triedAt_ = now;
    fd_ = ::open(device_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    std::memset(pressed_, 0, sizeof pressed_);
  }

  void closeDevice() {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
    std::memset(pressed_, 0, sizeof pressed_);
  }

  /// Takes every event waiting; a partial event is kept for the next call.
  void drain() {
    while (true) {
      ssize_t n = ::read(fd_, buffer_ + have_, sizeof(js_event) - have_);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n < 0 && errno == EAGAIN) {
        return;
      }
      if (n <= 0) {
        // Unplugged (ENODEV) or the writer went away: released until the
        // device is back.
        closeDevice();
        triedAt_ = clock_.now();
        have_ = 0;
        return;
      }
      have_ += static_cast<size_t>(n);
      if (have_ < sizeof(js_event)) {
        continue;
      }
      have_ = 0;
      js_event e;
      std::memcpy(&e, buffer_, sizeof e);
      if ((e.type & ~JS_EVENT_INIT) == JS_EVENT_BUTTON && e.number < kButtons) {
        pressed_[e.number] = e.value != 0;
      }
    }
  }

  std::string device_;
  Clock& clock_;
  int fd_ = -1;
  double triedAt_ = -1;
  bool pressed_[kButtons] = {};
  unsigned char buffer_[sizeof(js_event)] = {};
  size_t have_ = 0;
};

}  // namespace

std::unique_ptr<Joystick> makeLinuxJoystick(std::string device, Clock& clock) {
  return std::make_unique<LinuxJoystick>(std::move(device), clock);
}

bool takeJoystickOption(std::string_view argument, std::string& device) {
  constexpr std::string_view kPrefix = "--joystick=";
  if (!argument.starts_with(kPrefix)) {
    return false;
  }
  device = std::string(argument.substr(kPrefix.size()));
  return true;
}

std::string joystickDeviceFromEnvironment(const char* env) {
  if (env != nullptr && *env != '\0') {
    return env;
  }
  return std::string(kDefaultJoystickDevice);
}

std::string_view joystickHelpText() {
  return "  --joystick=DEVICE\n"
         "                  joystick whose second button carries a squelch\n"
         "                  cable (default /dev/input/js0; also\n"
         "                  TUNEBOX_JOYSTICK); without one it reads released\n";
}

}  // namespace tb

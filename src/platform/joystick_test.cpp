// The js reader on a FIFO that carries the same fixed-size events a joystick
// device delivers.
#include "platform/joystick.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/joystick.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace tb {
namespace {

namespace fs = std::filesystem;

// Gives each test its own FIFO path, a fake clock and helpers that play the device's side. The
// joystick under test keeps a reference to the clock, so it must be destroyed before the fixture,
// as a local variable in the test body is.
class JoystickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = fs::temp_directory_path() /
           ("js-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A file left at this path would make mkfifo fail with EEXIST.
    fs::remove(path);
  }
  void TearDown() override {
    if (writer >= 0) {
      close(writer);
    }
    fs::remove(path);
  }
  void plugIn() {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Read and write, so that the FIFO never lacks a writer.
    writer = open(path.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
  }
  // Writes one event, or only its first `cut` bytes, and keeps the remainder in `rest` for
  // finishEvent. A `cut` of 0 means the whole event and leaves `rest` empty.
  void event(uint8_t type, uint8_t number, int16_t value, size_t cut = 0) {
    js_event e{1234, value, type, number};
    const char* p = reinterpret_cast<const char*>(&e);
    size_t n = cut != 0 ? cut : sizeof e;
    ASSERT_EQ(write(writer, p, n), static_cast<ssize_t>(n));
    rest.assign(p + n, sizeof e - n);
  }
  void finishEvent() {
    ASSERT_EQ(write(writer, rest.data(), rest.size()),
              static_cast<ssize_t>(rest.size()));
  }

  FakeClock clock;
  fs::path path;
  int writer = -1;
  std::string rest;
};

TEST_F(JoystickTest, KeepsTheLevelOfEachButtonFromTheEventStream) {
  plugIn();
  auto js = makeLinuxJoystick(path, clock);
  // This first call opens the device; the FIFO is still empty, so the read ends with EAGAIN and
  // the level stays released.
  EXPECT_FALSE(js->buttonPressed(1));
  // The state burst after opening, then changes; axes do not count.
  event(JS_EVENT_BUTTON | JS_EVENT_INIT, 1, 1);
  event(JS_EVENT_BUTTON | JS_EVENT_INIT, 0, 0);
  event(JS_EVENT_AXIS, 1, 32767);
  EXPECT_TRUE(js->buttonPressed(1));
  EXPECT_FALSE(js->buttonPressed(0));
  // Still held with no new event: a level, not a latched press.
  EXPECT_TRUE(js->buttonPressed(1));
  // Five of the event's eight bytes arrive, so the reader holds them and button 1 keeps its old
  // level until finishEvent sends the last three.
  event(JS_EVENT_BUTTON, 1, 0, 5);
  EXPECT_TRUE(js->buttonPressed(1));
  finishEvent();
  EXPECT_FALSE(js->buttonPressed(1));
  EXPECT_FALSE(js->buttonPressed(-1));
  EXPECT_FALSE(js->buttonPressed(99));
}

TEST_F(JoystickTest, MissingDeviceReadsReleasedAndIsLookedForAgain) {
  auto js = makeLinuxJoystick(path, clock);
  EXPECT_FALSE(js->buttonPressed(1));
  plugIn();
  event(JS_EVENT_BUTTON | JS_EVENT_INIT, 1, 1);
  // The failed open started the one-second retry interval. At 0.5 s the device is not tried
  // although it now exists; at 1.1 s it is opened and the waiting event is read.
  clock.advance(0.5);
  EXPECT_FALSE(js->buttonPressed(1));
  clock.advance(0.6);
  EXPECT_TRUE(js->buttonPressed(1));
}

TEST(JoystickOptionTest, OptionWinsOverEnvironmentOverDefault) {
  EXPECT_EQ(joystickDeviceFromEnvironment(nullptr), "/dev/input/js0");
  EXPECT_EQ(joystickDeviceFromEnvironment(""), "/dev/input/js0");
  std::string device = joystickDeviceFromEnvironment("/dev/input/js1");
  EXPECT_EQ(device, "/dev/input/js1");
  EXPECT_FALSE(takeJoystickOption("--com1=/dev/x", device));
  EXPECT_TRUE(takeJoystickOption("--joystick=/dev/input/js2", device));
  EXPECT_EQ(device, "/dev/input/js2");
}

}  // namespace
}  // namespace tb

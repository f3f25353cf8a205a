#pragma once

// Test-only: the whole program headless, on a fake clock, scripted keys and
// a scratch working folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string_view>

#include "app/app.h"
#include "platform/child_runner.h"
#include "platform/clock.h"
#include "platform/scripted_console.h"
#include "shell/recording_console.h"

namespace tb::testing {

struct AppRig {
  AppRig()
      : dir(std::filesystem::temp_directory_path() /
            ("tb_app_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        tz(fixTimeZone()),
        console(clock),
        app(Platform{console, clock, children, prepare(dir),
                     std::filesystem::path(TUNEBOX_SOURCE_DIR) / "data"}) {}
  ~AppRig() { std::filesystem::remove_all(dir); }

  /// Types keys as a person would, a moment apart, so that the menu's
  /// discarding of typed-ahead keys does not swallow them.
  void type(std::string_view keys) {
    for (char c : keys) {
      console.key(static_cast<unsigned char>(c), 0.05);
    }
  }
  void extended(int scanCode) { console.extended(scanCode, 0.05); }
  /// Skips the start-up banner: a key after its count-up.
  void pastBanner() { console.key(' ', 5.0); }

  /// Runs the program from start-up until it quits (true) or the key
  /// script runs out (false).
  bool run() {
    try {
      runProgram(app);
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }
  std::string row(int r) const { return app.shell.screen.rowText(r); }
  std::string text(int r, int c, int n) const {
    return app.shell.screen.textAt(r, c, n);
  }

  std::filesystem::path dir;
  bool tz;
  FakeClock clock;
  /// Keeps every screen shown, so a test can see boxes that were up.
  RecordingConsole console;
  FakeChildRunner children;
  App app;

 private:
  // Clock texts in tests are read in UTC.
  static bool fixTimeZone() {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    return true;
  }
  static std::filesystem::path prepare(const std::filesystem::path& d) {
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
  }
};

}  // namespace tb::testing

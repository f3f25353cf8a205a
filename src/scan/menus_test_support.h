#pragma once

// Test-only: the scan set-up screens and hit logging on a fake clock, the
// simulated radio (no link) and a scratch working folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "radio/catalogue.h"
#include "scan/hit_logging.h"
#include "scan/scan_menus.h"
#include "shell/test_support.h"

namespace tb::testing {

struct MenuRig {
  MenuRig()
      : dir(std::filesystem::temp_directory_path() /
            ("tb_scan_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        rig(prepare(dir)) {
    radio.radioKind = kind::kDemo;
    config.radioKind = kind::kDemo;
  }
  ~MenuRig() { std::filesystem::remove_all(dir); }

  ScanContext context() {
    return ScanContext{rig.shell, radio,
                       config,    files,
                       prompts,   presets,
                       banks,     settings,
                       spectrum,  stepCount,
                       scan,      menus,
                       log,       scan.currentMode,
                       {},        {},
                       {},        {}};
  }
  LogContext logContext(bool rangeScan = true) {
    return LogContext{rig.shell, files,           settings,  spectrum, prompts,
                      log,       radio.radioKind, rangeScan, {}};
  }
  /// Adds a record with the frequency text and description.
  int addRecord(const std::string& frequency, const std::string& description) {
    int n = ++files.file.recordCount;
    files.file.record(n).frequency = frequency;
    files.file.record(n).description = description;
    files.file.record(n).selected = 1;
    return n;
  }
  Shell& shell() { return rig.shell; }
  std::string text(int r, int c, int n) const { return rig.text(r, c, n); }

  std::filesystem::path dir;
  ShellRig rig;
  RadioState radio;
  ConfigRecord config;
  FilesState files;
  ScanState scan;
  /// The range the set-up asks into is the scan state's.
  PromptData& prompts = scan.range;
  PresetTable presets{};
  BankTable banks{};
  BypassList settings{};
  SpectrumTally spectrum;
  int stepCount = 0;
  ScanMenuState menus;
  HitLogState log;

 private:
  // Time stamps in tests are read in UTC.
  static std::filesystem::path prepare(const std::filesystem::path& d) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
  }
};

}  // namespace tb::testing

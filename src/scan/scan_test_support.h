#pragma once

// Test-only: a scan on a fake clock with a kind 24 radio on a fake port and
// a scripted radio that answers each reading from a schedule.

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "radio/radio_test_support.h"
#include "scan/scan_engine.h"
#include "scan/scan_screen.h"
#include "scan/scan_state.h"
#include "scan/special_functions.h"
#include "scan/spectrum.h"
#include "shell/format.h"
#include "shell/keys.h"

namespace tb::testing {

struct ScanRig {
  /// Seconds one reading of the scripted radio takes.
  static constexpr double kReadingSeconds = 0.05;
  /// Seconds a byte takes on the (fake) wire.
  static constexpr double kByteSeconds = 0.001;

  explicit ScanRig(int kind = kind::kIcR7100) : radio(false) {
    radio.onNewPort = [this](FakeSerialPort& p) {
      p.onWrite = [this](FakeSerialPort& port, std::string_view bytes) {
        radio.rig.clock.advance(kByteSeconds *
                                static_cast<double>(bytes.size()));
        // A Kenwood is asked who it is when the link opens.
        if (bytes == "ID;") {
          port.deliver("ID009;");
        }
        recordTunes(bytes);
      };
    };
    radio.select(kind);
    radio.radio.detectionMethod = radio.radio.catalogue.detection(kind);
    env.listenSource = [this] { return reading(); };
    env.spectrumDisplay = &display;
    env.special = &special;
    scan.resumeDelaySeconds = 0;
    scan.quietReadsRequired = 20;
    radio.open();
    installScanDisplay(env);
  }
  ~ScanRig() { removeScanDisplay(env); }

  /// A range and the set-up that tunes its lower end.
  void range(double low, double high, double increment) {
    PromptData& r = scan.range;
    r.scanLow = low;
    r.scanHigh = high;
    r.scanIncrement = increment;
    r.scanLowText = numberText(low).substr(1);
    r.scanHighText = numberText(high).substr(1);
    r.scanIncrementText = numberText(increment).substr(1);
    scan.scanKind = 2;
  }

  /// Keys: each after the given seconds of (fake) time.
  void keyAfter(double seconds, int ch) {
    radio.rig.console.pause(seconds);
    radio.rig.console.key(ch);
  }
  void extendedAfter(double seconds, int scanCode) {
    radio.rig.console.pause(seconds);
    radio.rig.console.extended(scanCode);
  }
  /// Nothing more is typed: the first key poll after `seconds` ends the
  /// run (ScriptExhausted).
  void endAfter(double seconds) {
    radio.rig.console.pause(seconds);
    radio.rig.console.idleLimitSeconds = 0;
  }
  /// The tuned frequencies with repeats in a row counted once (a priority
  /// visit tunes its channel twice).
  std::vector<double> visits() const {
    std::vector<double> v;
    for (double t : tunes) {
      if (v.empty() || std::abs(v.back() - t) > 1e-7) {
        v.push_back(t);
      }
    }
    return v;
  }

  double mono() { return radio.rig.clock.monotonic(); }
  Shell& sh() { return radio.rig.shell; }

  /// The letter the radio reports for the channel now tuned; '%' unless
  /// `signal` says otherwise.
  std::function<char(double mhz, int readingOfWatch)> signal;
  /// Readings taken, with the frequency tuned at the time.
  std::vector<double> readings;
  /// Every frequency a frame 00h tuned, in MHz.
  std::vector<double> tunes;
  /// Called at every reading (after the clock moved).
  std::function<void()> onReading;
  /// Seconds each reading takes; a line or button read asks no radio and
  /// takes next to nothing.
  double readingSeconds = kReadingSeconds;

  ListenResult reading() {
    ListenResult r;
    if (keyWaiting(sh())) {
      r.keyWaiting = true;
      return r;
    }
    radio.rig.clock.advance(readingSeconds);
    double f = radio.radio.tuning.frequency;
    readings.push_back(f);
    if (onReading) {
      onReading();
    }
    r.letter = signal ? signal(f, scan.readingsTaken + 1) : '%';
    return r;
  }

  void recordTunes(std::string_view bytes) {
    // FE FE addr E0 00 b1..b5 FD: five BCD bytes, 10 Hz first.
    for (size_t i = 0; i + 10 < bytes.size(); ++i) {
      if (static_cast<uint8_t>(bytes[i]) == 0xFE &&
          static_cast<uint8_t>(bytes[i + 1]) == 0xFE &&
          static_cast<uint8_t>(bytes[i + 4]) == 0x00 &&
          static_cast<uint8_t>(bytes[i + 10]) == 0xFD) {
        double hz = 0, scale = 1;
        for (int b = 0; b < 5; ++b) {
          hz += bcdInverse(static_cast<uint8_t>(bytes[i + 5 + b])) * scale;
          scale *= 100;
        }
        tunes.push_back(hz / 1e6);
      }
    }
  }

  RadioRig radio;
  ErrorState errors;
  FilesState files;
  SpectrumTally spectrum;
  PresetTable presets{};
  BankTable banks{};
  BypassList bypass{};
  ScanState scan;
  ScanScreenState screen;
  SpectrumDisplay display;
  SpecialFunctionsState special;
  /// The step count the range set-up keeps for the tally.
  int tallyStepCount = 0;
  HitLogState log;
  ScanEnv env{radio.rig.shell,
              errors,
              radio.radio,
              radio.config,
              files,
              spectrum,
              presets,
              banks,
              bypass,
              scan,
              screen,
              log,
              {},
              {}};
};

}  // namespace tb::testing

// The spectrum tallies of a scanned range survive the program: quitting
// saves them beside the frequency file, and the next run loads them and
// draws the same chart. A kind 24 radio behind a fake port answers the
// squelch query: open on three busy channels.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "app/radio_port_rig.h"
#include "files/tally_file.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

constexpr int kScanShiftF1 = 84;
constexpr int kScanShiftF4 = 87;

struct RadioAppRig : testing::RadioPortRig {
  explicit RadioAppRig(std::set<long> busyTenHertz)
      : RadioPortRig(kind::kIcR7100), busy(std::move(busyTenHertz)) {
    // The shortest pause before the squelch answer is read.
    app.config.scanTimingA = 0.01;
    onSent = [this](FakeSerialPort& port, std::string_view bytes) {
      answer(port, bytes);
    };
  }

  // A frequency frame (00 or 05) sets the tuned channel; the squelch query
  // (15 01) is answered open on a busy channel for a while, closed
  // elsewhere.
  void answer(FakeSerialPort& port, std::string_view b) {
    auto byte = [&b](size_t i) { return static_cast<uint8_t>(b[i]); };
    if (b.size() >= 11 && byte(0) == 0xFE && byte(1) == 0xFE &&
        (byte(4) == 0x00 || byte(4) == 0x05)) {
      long hz = 0, scale = 1;
      for (size_t i = 5; i < 10; ++i) {
        hz += scale * (10 * (byte(i) >> 4) + (byte(i) & 15));
        scale *= 100;
      }
      tuned = hz;
      queries = 0;
    } else if (b.size() >= 7 && byte(4) == 0x15 && byte(5) == 0x01) {
      std::string reply = "\xFE\xFE\xE0\x34\x15\x01";
      // A busy channel's signal lasts for a few queries after the tune.
      reply += busy.count(tuned) && ++queries <= 8 ? '\x01' : '\x00';
      reply += '\xFD';
      port.deliver(reply);
    }
  }

  void key(int ch, double after) { console.key(ch, after); }
  void ext(int code, double after) { console.extended(code, after); }

  /// The range scan of "4" over 146..148 MHz in 10 kHz steps, with the
  /// chart on; paused, it is shown at its first three windows in turn.
  void scanAndLook(double scanSeconds) {
    app.config.scanLow = 146;
    app.config.scanHigh = 148;
    app.config.scanIncrement = 0.01;
    app.config.scanLowText = "146";
    app.config.scanHighText = "148";
    app.config.scanIncrementText = ".01";
    type("4");
    key('A', 0.5);
    key(' ', scanSeconds);
    ext(kScanShiftF4, 1.0);
    ext(kScanShiftF1, 1.0);
    ext(kScanShiftF1, 1.0);
    console.pause(1.0);
  }

  /// The chart (rows 9..19, the step columns) the last time a paused scan
  /// showed the window whose first label is `label`.
  std::string pausedChart(const std::string& label) const {
    std::string chart;
    for (const std::string& f : console.frames) {
      auto row = [&f](int r) { return f.substr((r - 1) * 81, 80); };
      if (row(21).substr(3, 9) != label ||
          row(4).find(" P A U S E ") == std::string::npos) {
        continue;
      }
      chart.clear();
      for (int r = 9; r <= 19; ++r) {
        chart += row(r).substr(4, 73) + "\n";
      }
    }
    return chart;
  }

  std::set<long> busy;
  long tuned = 0;
  int queries = 0;
};

// Whether the chart has a bar in the column of `step` of its window.
bool barAt(const std::string& chart, int column) {
  return chart.substr(10 * 74 + static_cast<size_t>(column - 5), 1) ==
         std::string(1, '\xB2');
}

TEST(SpectrumFile, SavedAtQuitAndLoadedAgainItDrawsTheSameChart) {
  const char* windows[] = {"146.00000", "146.70000", "147.40000"};
  const fs::path kept =
      fs::temp_directory_path() / ("tb_anl_" + std::to_string(::getpid()));
  fs::remove_all(kept);
  std::map<std::string, std::string> before;
  {
    // Busy: steps 20, 90 and 170 (146.2, 146.9 and 147.7 MHz).
    RadioAppRig rig({146200000, 146900000, 147700000});
    FrequencyFile& file = rig.app.files.file;
    file.recordCount = 1;
    file.record(1).frequency = "0146.52000";
    file.record(1).selected = 1;
    file.fileName = "TEST.FRQ";
    rig.pastBanner();
    rig.scanAndLook(45.0);
    rig.key(27, 0.5);
    // Quit: save the file under its name, its spectrum hits, and leave.
    rig.type("EYYYY");
    bool quit = rig.run();
    ASSERT_TRUE(quit);
    for (const char* w : windows) {
      before[w] = rig.pausedChart(w);
      ASSERT_FALSE(before[w].empty()) << w;
    }
    EXPECT_TRUE(barAt(before["146.00000"], 25));
    EXPECT_TRUE(barAt(before["146.70000"], 25));
    EXPECT_TRUE(barAt(before["147.40000"], 35));
    EXPECT_FALSE(barAt(before["146.00000"], 26));
    ASSERT_TRUE(fs::exists(rig.dir / "TEST.ANL"));
    fs::copy(rig.dir, kept);
  }
  // The next run: the same folder, a radio that hears nothing.
  RadioAppRig rig({});
  for (const auto& e : fs::directory_iterator(kept)) {
    fs::copy(e.path(), rig.dir / e.path().filename(),
             fs::copy_options::overwrite_existing);
  }
  fs::remove_all(kept);
  rig.pastBanner();
  rig.key('Y', 0.5);  // "Load Spectrum Hits for TEST File y/N"
  rig.scanAndLook(3.0);
  rig.console.idleLimitSeconds = 0;
  EXPECT_FALSE(rig.run());
  EXPECT_TRUE(rig.console.shown("Load Spectrum Hits for TEST File y/N"));
  for (const char* w : windows) {
    EXPECT_EQ(rig.pausedChart(w), before[w]) << w;
  }
}

}  // namespace
}  // namespace tb

/*
 * Fills a folder with demo settings, special-function settings and a frequency file, and builds
 * the signal schedule that goes with them. Each of the three files is checked for and written on
 * its own, so a folder that holds some of them gets just the rest. The returned names tell the
 * caller what was created, and an empty list means that nothing was. The frequency file is built
 * from the channel table, while the schedule comes from its own table of four busy windows.
 */
#include "app/demo_seed.h"

#include "files/companion_files.h"
#include "files/frequency_file.h"
#include "files/standard_format.h"
#include "platform/dos_path.h"
#include "radio/catalogue.h"
#include "radio/radio_state.h"
#include "radio/select_radio.h"
#include "shell/config_record.h"

namespace tb {

namespace {

// Busy windows within each minute: the two NOAA weather channels of the
// demo range, the 2 m calling frequency and marine channel 16.
struct BusyWindow {
  // Kept as text because it goes into the argument unchanged.
  const char* megahertz;
  // Seconds within the minute; `to` is the first quiet second, so 5 to 13 lasts 8 seconds.
  int from, to;
};
constexpr BusyWindow kBusy[] = {
    {"162.4", 5, 13},
    {"146.52", 15, 23},
    {"162.55", 28, 36},
    {"156.8", 40, 48},
};

// The name is resolved the DOS way, so demo.frq counts as DEMO.FRQ and is left alone.
bool present(const std::filesystem::path& dir, const char* name) {
  return std::filesystem::exists(resolveDosPath(dir, name));
}

}  // namespace

const std::vector<DemoChannel>& demoChannels() {
  static const std::vector<DemoChannel> channels = {
      {"0146.52000", mode::kFm, "2M CALLING", "National simplex calling",
       ".005"},
      {"0156.80000", mode::kFm, "MARINE CH 16", "Distress, safety, calling",
       ".025"},
      {"0162.40000", mode::kFm, "NOAA WX 162.40", "Weather radio", ".025"},
      {"0162.55000", mode::kFm, "NOAA WX 162.55", "Weather radio", ".025"},
      {"0121.50000", mode::kAmNarrow, "AIR GUARD", "Aeronautical emergency",
       ".025"},
      {"0122.75000", mode::kAmNarrow, "AIR TO AIR", "", ".025"},
      {"0123.45000", mode::kAmNarrow, "AIR TO AIR 2", "", ".025"},
  };
  return channels;
}

std::vector<std::string> seedDemoFolder(const std::filesystem::path& dir) {
  std::vector<std::string> written;
  if (!present(dir, "tunebox.cfg")) {
    ConfigRecord config;
    RadioState radio;
    applyRadioKind(radio, config, kind::kIcR7100);
    config.fileStem = kDemoStem;
    config.scanLow = 162.4;
    config.scanHigh = 162.55;
    config.scanIncrement = 0.025;
    config.scanLowText = "162.4";
    config.scanHighText = "162.55";
    config.scanIncrementText = ".025";
    radio.tuning.mode = mode::kFm;
    // Has to follow the mode change above, which is made in the radio state and not in the record
    // being written.
    storeRadioSettings(radio, config);
    writeConfig(dir, config);
    written.push_back("tunebox.cfg");
  }
  if (!present(dir, kBypassReadName)) {
    BypassList settings;
    settings.entries[30] = "10";  // priority sample every 10 s
    settings.entries[32] = "1";   // bypass resolution
    settings.entries[33] = "1";   // time stamps on logged hits
    recountBypass(settings);
    saveBypass(dir, settings);
    written.push_back(kBypassWriteName);
  }
  const std::string frq = std::string(kDemoStem) + ".FRQ";
  if (!present(dir, frq.c_str())) {
    FrequencyFile file;
    for (const DemoChannel& ch : demoChannels()) {
      // Record numbers start at 1; value() throws if no record could be added.
      int n = appendRecord(file).value();
      FrequencyRecord& r = file.record(n);
      r.frequency = ch.frequency;
      r.mode = ch.mode;
      r.description = ch.description;
      r.comment = ch.comment;
      r.increment = ch.increment;
      r.selected = 1;
    }
    saveStandardFile(dir / frq, file);
    written.push_back(frq);
  }
  return written;
}

std::vector<std::string> demoSignalArguments() {
  std::vector<std::string> args;
  for (const BusyWindow& w : kBusy) {
    // Busy and quiet time add up to 60, which makes the pattern repeat each minute: 162.4 from 5
    // to 13 gives "@5-~8/52".
    const int on = w.to - w.from;
    args.push_back("--signal=" + std::string(w.megahertz) + "@" +
                   std::to_string(w.from) + "-~" + std::to_string(on) + "/" +
                   std::to_string(60 - on));
  }
  return args;
}

}  // namespace tb

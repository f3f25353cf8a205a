#include "shell/config_record.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/dos_path.h"
#include "shell/format.h"

namespace tb {

namespace {

constexpr size_t kMaxTextLength = 255;
// A real file is under 50 KB (189 fields of at most 255 characters); reading
// stops here so a huge or endless file cannot exhaust memory.
constexpr size_t kMaxConfigBytes = 1 << 20;

// The whole number a stored number stands for where the program keeps an
// integer: rounded, and held inside the int range whatever the file says.
int wholeOf(double v) {
  constexpr double lo = std::numeric_limits<int>::min();
  constexpr double hi = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp(std::nearbyint(v), lo, hi));
}

// Numbers are read leniently, as the data files are: an empty or partly
// numeric value is the number it starts with, or 0. A damaged value thus
// costs that one field, never the fields after it.
void storeField(ConfigRecord& config, int number, const ConfigFieldRef& ref,
                std::string_view line) {
  if (auto* s = std::get_if<std::string*>(&ref)) {
    (*s)->assign(line.substr(0, kMaxTextLength));
    return;
  }
  const double v = basicVal(line);
  if (auto* d = std::get_if<double*>(&ref)) {
    **d = v;
    return;
  }
  const int whole = wholeOf(v);
  **std::get_if<int*>(&ref) = whole;
  if (static_cast<double>(whole) != v) {
    config.numbersAsRead[number] = v;
  } else {
    config.numbersAsRead.erase(number);
  }
}

std::string fieldText(const ConfigRecord& config, int number,
                      const ConfigFieldRef& ref) {
  if (auto* s = std::get_if<std::string*>(&ref)) {
    std::string text = (*s)->substr(0, kMaxTextLength);
    // A carriage return inside a text would shift every later field by
    // one; a line feed is safe, the file always holding carriage returns.
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
  }
  if (auto* d = std::get_if<double*>(&ref)) {
    return numberFormat(**d);
  }
  const int whole = **std::get_if<int*>(&ref);
  // A fraction read from the file is written back as it was while the
  // program has not changed the setting.
  auto asRead = config.numbersAsRead.find(number);
  if (asRead != config.numbersAsRead.end() &&
      wholeOf(asRead->second) == whole) {
    return numberFormat(asRead->second);
  }
  return numberFormat(static_cast<double>(whole));
}

}  // namespace

std::array<ConfigFieldRef, kConfigFieldCount> configFields(ConfigRecord& c) {
  std::array<ConfigFieldRef, kConfigFieldCount> f;
  int n = 0;
  auto add = [&](ConfigFieldRef r) { f[n++] = r; };
  for (int i = 1; i <= 30; ++i) {
    add(&c.colourTable[i]);  // 1..30
  }
  add(&c.radioPortSpec);                    // 31
  add(&c.tncPortSpec);                      // 32
  add(&c.spare33);                          // 33
  add(&c.radioKind);                        // 34
  add(&c.utcDisplay);                       // 35
  add(&c.utcOffsetHours);                   // 36
  add(&c.zoneIndex);                        // 37
  add(&c.resumeDelaySeconds);               // 38
  add(&c.resumeDelayIndex);                 // 39
  add(&c.programmableCivAddresses[3]);      // 40
  add(&c.programmableNames[3]);             // 41
  for (int kind = 1; kind <= 40; ++kind) {  // 42..81
    add(&c.serialSettings[kind]);
  }
  for (int band = 1; band <= 40; ++band) {  // 82..121
    add(&c.bandOffsets[band]);
  }
  add(&c.fileStem);                     // 122
  add(&c.keypadOption);                 // 123
  add(&c.compactLargeLetters);          // 124
  add(&c.sigThreshold);                 // 125
  add(&c.scanLow);                      // 126
  add(&c.scanHigh);                     // 127
  add(&c.scanIncrement);                // 128
  add(&c.programmableMemoryCounts[3]);  // 129
  add(&c.drakeBandwidthCommand);        // 130
  add(&c.bandwidthLabel54);             // 131
  add(&c.keypadSettingText);            // 132
  add(&c.bandwidthLabel40);             // 133
  add(&c.currentMode);                  // 134
  add(&c.scanLowText);                  // 135
  add(&c.scanHighText);                 // 136
  add(&c.scanIncrementText);            // 137
  add(&c.dataPath);                     // 138
  add(&c.fileFormat);                   // 139
  add(&c.randomFileStem);               // 140
  add(&c.selectorPattern);              // 141
  for (int& colour : c.scanColours) {   // 142..157
    add(&colour);
  }
  add(&c.customScanColours);       // 158
  add(&c.listDisplayOption);       // 159
  add(&c.icom735Offset);           // 160
  for (int& spare : c.spare161) {  // 161..165
    add(&spare);
  }
  add(&c.quietReadsRequired);               // 166
  add(&c.scanTimingA);                      // 167
  add(&c.spare168);                         // 168
  add(&c.scanTimingB);                      // 169
  add(&c.bandwidthIndex);                   // 170
  add(&c.bandwidthName);                    // 171
  add(&c.bandwidthCommand);                 // 172
  add(&c.drakeCharDelay);                   // 173
  add(&c.memoryLoadPacingText);             // 174
  add(&c.secondPacingText);                 // 175
  for (auto& name : c.programmableNames) {  // 176..179
    add(&name);
  }
  for (int& addr : c.programmableCivAddresses) {  // 180..183
    add(&addr);
  }
  for (int& count : c.programmableMemoryCounts) {  // 184..187
    add(&count);
  }
  add(&c.scanFineDelay);  // 188
  add(&c.spare189);       // 189
  return f;
}

std::string serializeConfig(const ConfigRecord& config) {
  ConfigRecord copy = config;
  copy.spare168 = 0;
  auto fields = configFields(copy);
  std::string out;
  out.reserve(4096);
  for (int i = 0; i < kConfigFieldCount; ++i) {
    out += fieldText(copy, i + 1, fields[i]);
    out += i + 1 == 168 ? "\r\n" : "\r";
  }
  return out;
}

int parseConfig(std::string_view bytes, ConfigRecord& config) {
  auto fields = configFields(config);
  config.numbersAsRead.clear();
  // The file's own convention, decided once: carriage returns end the
  // fields (line feeds right after one are skipped, any other belongs to
  // the text); a file without any went through an editor on another
  // system, and there the line feed ends them.
  const bool carriageReturns = bytes.find('\r') != std::string_view::npos;
  const char ending = carriageReturns ? '\r' : '\n';
  size_t pos = 0;
  int read = 0;
  while (read < kConfigFieldCount) {
    size_t end = bytes.find(ending, pos);
    if (end == std::string_view::npos) {
      // A last field without its line end may have been cut short.
      break;
    }
    ++read;
    const std::string_view line = bytes.substr(pos, end - pos);
    storeField(config, read, fields[read - 1], line);
    if (read <= 30) {
      const double colour = basicVal(line);
      if (colour > 15 || colour < 0) {
        config.colourTable[read] = 0;
        config.numbersAsRead.erase(read);
      }
    } else if (read == 125 && config.sigThreshold == 0) {
      config.sigThreshold = 6;
    }
    pos = end + 1;
    // Line feeds right after the carriage return: a value never begins
    // with one, since the writer could not give it back.
    while (carriageReturns && pos < bytes.size() && bytes[pos] == '\n') {
      ++pos;
    }
  }
  return read;
}

void checkPortStrings(ConfigRecord& config) {
  for (std::string* portSpec : {&config.radioPortSpec, &config.tncPortSpec}) {
    if (portSpec->size() < 3 || upperCase(portSpec->substr(0, 3)) != "COM") {
      *portSpec = kDefaultPortSpec;
    }
  }
}

void applyConfigDefaults(ConfigRecord& c, int* timingAdjust) {
  auto& b = c.bandOffsets;
  if (b[1].empty() && b[2].empty() && b[3].empty()) {
    b[1] = ".4260";
    b[2] = ".292";
    b[3] = ".30640";
    b[4] = ".5240";
    b[5] = ".77080";
    b[6] = ".77290";
    b[7] = ".5960";
    b[8] = "";
    b[9] = ".10";
    b[10] = ".60";
    b[11] = "5.0";
    b[12] = "45.0";
    b[40] = "";
  }
  if (c.dataPath.empty() || c.dataPath.back() != '\\') {
    c.dataPath.clear();
  }
  if (c.scanTimingA < .01) {
    c.scanTimingA = .12;
  }
  if (c.quietReadsRequired <= 1) {
    c.quietReadsRequired = 4;
  }
  if (timingAdjust != nullptr && *timingAdjust <= 1) {
    *timingAdjust = 4;
  }
  if (c.scanTimingB <= .04) {
    c.scanTimingB = .04;
  }
  if (c.drakeCharDelay < .001) {
    c.drakeCharDelay = .12;
  }
  c.drakeCharDelay = clampNumber(c.drakeCharDelay, .001, kLongestDrakeDelay);
  if (basicVal(c.memoryLoadPacingText) < .01) {
    c.memoryLoadPacingText = ".1";
  }
  if (basicVal(c.secondPacingText) < .01) {
    c.secondPacingText = ".05";
  }
  for (int kind = 0; kind <= 33; ++kind) {
    std::string& s = c.serialSettings[kind];
    if (!s.empty() || kind == 11) {
      continue;
    }
    s = kind <= 10 ? "4800,N,8,2" : kind == 12 ? "9600,N,8,1" : "1200,N,8,1";
  }
}

void readConfig(const fs::path& workDir, ConfigRecord& config,
                int* timingAdjust) {
  std::string bytes =
      readWholeFile(resolveDosPath(workDir, kConfigFileName), kMaxConfigBytes)
          .value_or("");
  config.fieldsRead = parseConfig(bytes, config);
  checkPortStrings(config);
  applyConfigDefaults(config, timingAdjust);
}

void writeConfig(const fs::path& workDir, const ConfigRecord& config) {
  ConfigRecord stored = config;
  if (config.coloursOnDisk) {
    stored.colourTable = config.coloursOnDisk->colourTable;
    stored.customScanColours = config.coloursOnDisk->customScanColours;
  }
  writeFileAtomic(resolveDosPath(workDir, kConfigFileName),
                  serializeConfig(stored));
}

int bandIndexOf(double frequencyMhz) {
  if (!(frequencyMhz >= 0) || frequencyMhz >= 1e9) {
    return 40;
  }
  const long m = static_cast<long>(std::floor(frequencyMhz));
  auto in = [m](long lo, long hi) { return m >= lo && m <= hi; };
  if (m == 3) return 1;
  if (m == 4) return 2;
  if (m == 6) return 3;
  if (m == 8) return 4;
  if (m == 12) return 5;
  if (m == 17) return 6;
  if (m == 22) return 7;
  if (m == 46 || m == 49) return 9;
  if (in(144, 148)) return 10;
  if (in(153, 156) || in(158, 175)) return 11;
  if (in(800, 900)) return 12;
  if (m == 5) return 13;
  if (m == 7) return 14;
  if (m == 9) return 15;
  if (m == 10) return 16;
  if (m == 11) return 17;
  if (in(14, 16)) return 18;
  if (in(20, 21)) return 19;
  if (in(23, 25)) return 20;
  if (in(30, 48)) return 21;
  if (in(50, 143)) return 22;
  if (in(450, 600)) return 23;
  if (m == 13) return 24;
  if (m == 19) return 25;
  if (m == 26) return 26;
  if (m == 152 || m == 157) return 27;
  if (in(440, 448)) return 29;
  return 40;
}

double bandOffsetFor(const ConfigRecord& config, double frequencyMhz) {
  return basicVal(config.bandOffsets[bandIndexOf(frequencyMhz)]);
}

}  // namespace tb

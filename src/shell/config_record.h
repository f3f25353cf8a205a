#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tb {

/// Number of positional fields in tunebox.cfg.
constexpr int kConfigFieldCount = 189;

/// Name of the settings file in the working folder.
constexpr const char* kConfigFileName = "tunebox.cfg";

/// Port string used when a stored one is empty or does not name a COM port.
constexpr const char* kDefaultPortSpec = "COM1:4800,N,8,2";

/// The longest pacing delay per character a Drake is given, in seconds:
/// longer ones only make every command crawl.
constexpr double kLongestDrakeDelay = 1.0;

/// The fields the colour setup changes: colour table and custom scan
/// colours.
struct ColourFields {
  std::array<int, 31> colourTable{};
  int customScanColours = 0;
};

/// Every setting that survives from one run to the next, as the 189
/// positional fields of tunebox.cfg. The comment on each member gives its
/// field number(s). Arrays whose entries the rest of the program counts from
/// 1 (colour table, band offsets, serial settings per radio kind) are sized
/// one larger and index 0 is not stored in the file.
struct ConfigRecord {
  /// Fields 1..30: colour table entries 1..30. Entry 1 textFg, 2 boxFg,
  /// 3 textBg, 4 boxBg, 5 borderColour, 28 colourMonitor, 29 explodeWindows;
  /// the others are spare but kept. Values above 15 read back as 0.
  std::array<int, 31> colourTable{};
  std::string radioPortSpec = kDefaultPortSpec;  ///< field 31
  std::string tncPortSpec = kDefaultPortSpec;    ///< field 32
  double spare33 = 0;                            ///< field 33
  int radioKind = 0;                             ///< field 34
  /// The radio kind reached over the network: its per-kind settings field
  /// holds the server's "HOST:PORT" instead of line settings.
  static constexpr int kNetworkKind = 35;
  int utcDisplay = 0;                            ///< field 35
  int utcOffsetHours = 0;                        ///< field 36
  int zoneIndex = 0;                             ///< field 37
  double resumeDelaySeconds = 0;                 ///< field 38
  int resumeDelayIndex = 4;                      ///< field 39

  /// The four user-programmable Icom radio slots, index 0..3 = radio kinds
  /// 20, 21, 22 and 29. Slot 29 is stored twice (fields 40/183, 41/179,
  /// 129/187); on reading the later position wins, on writing both get the
  /// same value.
  static constexpr std::array<int, 4> kProgrammableKinds{20, 21, 22, 29};
  std::array<std::string, 4> programmableNames{};  ///< fields 176..179 (41)
  std::array<int, 4> programmableCivAddresses{};   ///< fields 180..183 (40)
  std::array<int, 4> programmableMemoryCounts{};   ///< fields 184..187 (129)

  /// Fields 42..81: the settings part of the port string ("4800,N,8,2") per
  /// radio kind 1..40. Index 0 (kind 0) is kept in memory but not stored.
  std::array<std::string, 41> serialSettings{};
  /// Fields 82..121: duplex offset in MHz per band, entries 1..40 (see
  /// bandIndexOf).
  std::array<std::string, 41> bandOffsets{};

  std::string fileStem;                         ///< field 122
  int keypadOption = 0;                         ///< field 123
  int compactLargeLetters = 0;                  ///< field 124
  int sigThreshold = 6;                         ///< field 125 (0 reads as 6)
  double scanLow = 0;                           ///< field 126, MHz
  double scanHigh = 0;                          ///< field 127, MHz
  double scanIncrement = 0;                     ///< field 128, MHz
  std::string drakeBandwidthCommand = "W6";     ///< field 130
  std::string bandwidthLabel54 = "Bndw.deflt";  ///< field 131
  std::string keypadSettingText;                ///< field 132
  std::string bandwidthLabel40 = "Bandw=6.0";   ///< field 133
  int currentMode = 0;                          ///< field 134
  std::string scanLowText;                      ///< field 135
  std::string scanHighText;                     ///< field 136
  std::string scanIncrementText;                ///< field 137
  std::string dataPath;         ///< field 138, ends with a backslash
  int fileFormat = 0;           ///< field 139: 0 STANDARD, 1 RANDOM
  std::string randomFileStem;   ///< field 140
  std::string selectorPattern;  ///< field 141
  /// Fields 142..157: the scan screen's eight colour pairs (foreground,
  /// background), index 0 = field 142; the clock pair is index 6 and 7
  /// (fields 148, 149).
  std::array<int, 16> scanColours{};
  int customScanColours = 0;      ///< field 158
  int listDisplayOption = 0;      ///< field 159
  int icom735Offset = 0;          ///< field 160
  std::array<int, 5> spare161{};  ///< fields 161..165
  int quietReadsRequired = 20;    ///< field 166
  double scanTimingA = .15;       ///< field 167
  /// Field 168: always written as 0, followed by CR LF instead of CR.
  double spare168 = 0;
  double scanTimingB = .04;                    ///< field 169
  int bandwidthIndex = 0;                      ///< field 170
  std::string bandwidthName = "WIDE        ";  ///< field 171
  std::string bandwidthCommand = "B0";         ///< field 172
  double drakeCharDelay = 0;                   ///< field 173, seconds
  std::string memoryLoadPacingText = ".5";     ///< field 174
  std::string secondPacingText = ".05";        ///< field 175
  double scanFineDelay = 0;                    ///< field 188, seconds 0..1.5
  double spare189 = 0;                         ///< field 189

  /// Not a setting: numbers with a fraction (" 1.5 ") read into fields the
  /// program keeps as whole numbers, by field number. Such a field is
  /// written back as read while it still holds the whole number the value
  /// stands for, so that reading and writing change no byte.
  std::map<int, double> numbersAsRead;

  /// Not stored: how many fields the last readConfig took from the file
  /// (0 when there was no file). Lets the radio catalogue tell stored
  /// programmable entries from defaults.
  int fieldsRead = 0;

  /// Not stored: set while the colours in force were declined at the colour
  /// save question. They are kept for this run only; writeConfig writes
  /// these, the colours last saved, in their place.
  std::optional<ColourFields> coloursOnDisk;

  ColourFields colourFields() const { return {colourTable, customScanColours}; }

  int& textFg() { return colourTable[1]; }
  int& boxFg() { return colourTable[2]; }
  int& textBg() { return colourTable[3]; }
  int& boxBg() { return colourTable[4]; }
  int& borderColour() { return colourTable[5]; }
  int& colourMonitor() { return colourTable[28]; }
  int& explodeWindows() { return colourTable[29]; }
};

/// One field of the file: where its value lives in the record.
using ConfigFieldRef = std::variant<int*, double*, std::string*>;

/// The 189 fields in file order (element 0 is field 1).
std::array<ConfigFieldRef, kConfigFieldCount> configFields(
    ConfigRecord& config);

/// The file's bytes for `config`: every field ended by CR, field 168 by
/// CR LF; numbers in the BASIC STR$ form (" 4 ", " .075 ", "-3 ").
std::string serializeConfig(const ConfigRecord& config);

/// Reads fields from `bytes` in order into `config` and returns how many
/// were taken. Fields end at a carriage return (line feeds right after it
/// are skipped) or, in a file without any carriage return, at a line feed.
/// Stops without complaint at the end of the data or at a last field
/// without its line end; everything read before stays. Texts are taken
/// whole (cut to 255 characters); numbers leniently (an empty or partly
/// numeric value is the number it starts with, or 0). Colour-table values
/// above 15 become 0, a threshold of 0 becomes 6.
int parseConfig(std::string_view bytes, ConfigRecord& config);

/// Start-up read of tunebox.cfg from `workDir`: parseConfig on whatever the
/// file holds (nothing when it is missing), then checkPortStrings and
/// applyConfigDefaults. Never reports an error. `timingAdjust`, when given,
/// is the scan screen's live timing value that the defaults also correct.
void readConfig(const std::filesystem::path& workDir, ConfigRecord& config,
                int* timingAdjust = nullptr);

/// Fills band offsets, data path, timings and serial settings that are
/// missing or out of range (in that order).
void applyConfigDefaults(ConfigRecord& config, int* timingAdjust = nullptr);

/// A port string that is empty or does not start with "COM" (any case)
/// becomes "COM1:4800,N,8,2"; for the radio and the TNC port.
void checkPortStrings(ConfigRecord& config);

/// Replaces tunebox.cfg in `workDir` atomically with the record. Throws
/// ProgramError (61 disk full, 53 missing folder, ...) and leaves the old
/// file as it was when the write fails.
void writeConfig(const std::filesystem::path& workDir,
                 const ConfigRecord& config);

/// Band table entry 1..40 for a frequency in MHz, by its whole MHz.
int bandIndexOf(double frequencyMhz);

/// The duplex offset in MHz of the band of `frequencyMhz` (the value of its
/// band-offset text; 0 when empty or unreadable).
double bandOffsetFor(const ConfigRecord& config, double frequencyMhz);

}  // namespace tb

#pragma once

#include <array>
#include <filesystem>
#include <istream>
#include <string>

namespace tb {

constexpr int kPresetCount = 30;
constexpr int kBankCount = 15;
/// Texts of the bypass file: 27 bypass frequencies, the special-function
/// settings 28..35 and one reserved text.
constexpr int kBypassTexts = 36;
constexpr int kBypassFrequencies = 27;
/// Radio kinds with a stored detection method.
constexpr int kDetectionKinds = 40;

/// File names as the program spells them; lookups ignore case.
inline constexpr const char* kPresetFileName = "tunebox.PRE";
inline constexpr const char* kBankFileName = "TUNEBOX.BNK";
inline constexpr const char* kBypassReadName = "tunebox.frp";
inline constexpr const char* kBypassWriteName = "TUNEBOX.FRP";

/// One preset scan band.
struct PresetBand {
  std::string description;
  std::string lowText;
  std::string highText;
  std::string incrementText;
  int mode = 0;
  bool operator==(const PresetBand&) const = default;
};

/// One scan bank of multiple-bank scanning.
struct ScanBank {
  std::string description;
  std::string lowText;
  std::string highText;
  int mode = 0;
  std::string incrementText;
  int selected = 0;
  bool operator==(const ScanBank&) const = default;
};

/// Entries 1..30; entry 0 is unused so that numbers match the screens.
using PresetTable = std::array<PresetBand, kPresetCount + 1>;
/// Entries 1..15; entry 0 unused.
using BankTable = std::array<ScanBank, kBankCount + 1>;

/// Bypass frequencies, special-function settings and the detection method
/// of each radio kind, as the bypass file holds them.
struct BypassList {
  /// Texts 1..36 (index 0 unused).
  std::array<std::string, kBypassTexts + 1> entries;
  /// Detection method per radio kind 1..40 (index 0 unused).
  std::array<int, kDetectionKinds + 1> detectionMethod{};
  /// The highest of entries 1..27 that is not empty.
  int bypassCount = 0;
  bool operator==(const BypassList&) const = default;
};

/// Sets bypassCount from the entries.
void recountBypass(BypassList& list);

// Each reader fills its table in file order and stops quietly at the end
// of the file: entries not reached keep what they held. It returns whether
// every value was there.
bool readPresets(std::istream& in, PresetTable& presets);
bool readBanks(std::istream& in, BankTable& banks);
bool readBypass(std::istream& in, BypassList& list);

std::string encodePresets(const PresetTable& presets);
std::string encodeBanks(const BankTable& banks);
std::string encodeBypass(const BypassList& list);

/// Reads the named file in `folder` (the working folder); false when it
/// cannot be opened, leaving the table as it was.
bool loadPresets(const std::filesystem::path& folder, PresetTable& presets);
bool loadBanks(const std::filesystem::path& folder, BankTable& banks);
bool loadBypass(const std::filesystem::path& folder, BypassList& list);

/// Replaces the named file in `folder` atomically; throws ProgramError and
/// leaves the old file when the write fails.
void savePresets(const std::filesystem::path& folder,
                 const PresetTable& presets);
void saveBanks(const std::filesystem::path& folder, const BankTable& banks);
void saveBypass(const std::filesystem::path& folder, const BypassList& list);

}  // namespace tb

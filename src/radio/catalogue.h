#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace tb {

/// Number of radio kinds (0..35).
constexpr int kRadioKinds = 36;

/// Kinds with a special meaning somewhere in the program.
namespace kind {
constexpr int kNone = -1;
constexpr int kKenwood = 5;
constexpr int kDrake = 9;
constexpr int kOptoScan = 12;
constexpr int kIc735 = 19;
constexpr int kSlotK = 20;
constexpr int kSlotL = 21;
constexpr int kSlotM = 22;
constexpr int kIcR7000 = 23;
constexpr int kIcR7100 = 24;
constexpr int kIcR9000 = 25;
constexpr int kSlotT = 29;
constexpr int kProgrammable = 30;
constexpr int kDemo = 31;
constexpr int kPlaceholder = 33;
/// A radio or SDR program reached over TCP with the rigctld protocol.
constexpr int kNetwork = 35;
}  // namespace kind

/// The command set a kind speaks; every radio operation dispatches on it.
enum class ProtocolFamily {
  kYaesu,
  kKenwood,
  kAor3000,
  kJapanRadio,
  kDrake,
  kAor2500,
  kOptoScan,
  kIcom,
  kSimulated,
  kRigctld,
  kNone,
};
constexpr int kProtocolFamilies = 11;

/// Family of a kind; kNone outside 0..35.
ProtocolFamily familyOf(int kind);

/// Mode codes stored in records and sent to radios (16..33).
namespace mode {
constexpr int kLsb = 16;
constexpr int kUsb = 17;
constexpr int kSsb = 18;
constexpr int kFmNarrowAlt = 19;
constexpr int kAmNarrow = 20;
constexpr int kAmWide = 21;
constexpr int kFmNarrow = 22;
constexpr int kFmWide = 23;
constexpr int kFsk = 24;
constexpr int kCw = 25;
constexpr int kFm = 26;
constexpr int kAm = 27;
constexpr int kRtty = 28;
constexpr int kFax = 29;
constexpr int kEcssUsb = 30;
constexpr int kEcssLsb = 31;
constexpr int kCwWide = 32;
constexpr int kCwNarrow = 33;
}  // namespace mode

/// Display name of a mode code ("LSB ", "FM-Wide", ...); "" for codes that
/// have none.
std::string_view modeName(int code);
/// Blanks shown before the mode name next to a tuned frequency.
int modeIndent(int code);

/// Number of entries of the function label table.
constexpr int kFunctionLabelCount = 70;
/// Label slots the bandwidth selections of the Drake and NRD overwrite.
constexpr int kBandwidthLabelSlot = 40;
constexpr int kBandwidthDefaultSlot = 54;

/// Labels of the mode menus and the function keypad. Two entries are working
/// slots that the bandwidth selections overwrite, so each program run keeps
/// its own copy.
using FunctionLabels = std::array<std::string, kFunctionLabelCount>;
/// The labels as shipped.
FunctionLabels defaultFunctionLabels();

/// One entry of a mode menu: which label it shows and which mode it selects.
struct ModeMenuEntry {
  int label = 0;
  int mode = 0;
};
/// Entry 1 is chosen with key 1, entry 10 with key 0.
using ModeMenu = std::span<const ModeMenuEntry>;
/// The mode menu of a kind (empty outside 0..34).
ModeMenu modeMenu(int kind);

/// The selection keys, one per kind; "-" marks a kind without its own key
/// except for kind 14, the first "-".
inline constexpr std::string_view kRadioKeyMap =
    "123A490CDEB5FN-8---PKLMRQSO-STUV6-7W";
/// Kinds in the order of the selection screen: two digits per position.
inline constexpr std::string_view kRadioPositionCodes =
    "00 01 02 04 11 32 34 15 05 06 03 10 07 08 09 12 33 33 33 33 20 21 22 13 "
    "26 19 24 23 25 29 30 31 35    ";
/// Key shown beside each screen position.
inline constexpr std::string_view kRadioPositionKeys =
    "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";

/// Kind selected by a key (upper case): its first place in the key map, or
/// -1 when the key is not there.
int kindForKey(char key);
/// The key that selects a kind, or 0 when the kind has none of its own.
char selectionKey(int kind);
/// The kind shown at screen position 1..35 (33 is the network radio).
int kindAtPosition(int position);

/// Everything known per kind. Filled with the shipped values; the
/// configuration then overrides the serial settings and the programmable
/// slots, and the bypass settings the detection methods.
struct RadioCatalogue {
  RadioCatalogue();

  std::array<std::string, kRadioKinds> names;
  std::array<std::string, kRadioKinds> serialSettings;
  std::array<int, kRadioKinds> civAddress{};
  std::array<int, kRadioKinds> memoryCount{};
  std::array<int, kRadioKinds> detectionMethod{};
  FunctionLabels labels;

  /// Lookups that tolerate any kind: outside 0..34 they give "" or 0.
  std::string_view name(int kind) const;
  std::string_view serial(int kind) const;
  int civ(int kind) const;
  int memories(int kind) const;
  int detection(int kind) const;
};

/// Shipped default serial settings of a kind ("1200,N,8,1").
std::string_view defaultSerialSettings(int kind);

/// True for 0..35.
inline bool validKind(int kind) { return kind >= 0 && kind < kRadioKinds; }

/// Kinds whose mode is handled by the CI-V rule of the tuning operation
/// (remembered last mode, frame only on change): 12, 13, 14, 16..30, 32, 34.
bool inCivModeGroup(int kind);
/// Kinds that get the family's tuning command after the mode (0..12, 15, 32,
/// 34).
bool usesTuningCommand(int kind);
/// Kinds whose frequency commands take the ten-digit string (3, 6, 10, 12,
/// 23, 24, 25); all others take nine digits.
bool usesTenDigits(int kind);
/// Kinds whose link is opened for output only (0, 1, 2, 4, 7, 11).
bool outputOnlyLink(int kind);

/// The kind whose catalogue name contains `word`, ignoring case, searching
/// in kind order; -1 when none does or the word is empty.
int kindForRadioWord(const RadioCatalogue& catalogue, std::string_view word);

}  // namespace tb

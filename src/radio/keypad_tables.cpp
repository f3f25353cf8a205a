// What the function keypad lists for each kind. The labels are indices into
// the catalogue's label table, so the working slots (the default bandwidth)
// show what the user last chose.
#include "radio/keypad_tables.h"

#include <algorithm>
#include <initializer_list>

namespace tb {

namespace {

// Label indices of the functions (the catalogue's label table).
constexpr int kEmpty = 0, kSplit = 21, kMemVfo = 22, kVfoMem = 23, kVfoAb = 25,
              kUpBand = 26, kDownBand = 27, kFilters = 30, kTransmit = 31,
              kXit = 32, kRit = 33, kRitDown = 34, kRitUp = 35, kRitClear = 36,
              kAntenna = 37, kAtten = 38, kVoice = 39, kBandw05 = 41,
              kBandw18 = 42, kBandw23 = 43, kBandw40 = 44, kBandw60 = 45,
              kAgcSlow = 46, kAgcFast = 47, kAgcOff = 48, kPreampOn = 49,
              kRfAtten = 50, kPreampOff = 51, kSyncOn = 52, kSyncOff = 53,
              kBandwDefault = 54, kLcd = 55, kSelectBank = 56, kEraseBank = 57,
              kAddToBank = 58, kManualScan = 59, kSpeaker = 62, kAutoMute = 69;

bool among(int kind, std::initializer_list<int> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

std::vector<int> extraFunctions(int kind) {
  switch (kind) {
    case 0:
    case 1:
    case 4:
      return {kSplit, kMemVfo, kVfoMem};
    case 3:
      return {kAtten, kSpeaker, kEmpty, kEmpty};
    case 5:
      return {kUpBand,  kDownBand, kVoice,    kVfoAb,  kSplit,
              kFilters, kEmpty,    kTransmit, kXit,    kRit,
              kRitDown, kRitUp,    kRitClear, kAntenna};
    case 6:
      return {kAtten, kEmpty};
    case 7:
    case 8:
      return {kBandwDefault};
    case 9:
      // Shift+5 sends the fixed 6.0 kHz slot, so it shows that slot's own
      // label rather than the default's working copy.
      return {kBandwDefault, kPreampOn, kRfAtten, kPreampOff, kBandw05,
              kBandw18,      kBandw23,  kBandw40, kBandw60,   kAgcSlow,
              kAgcFast,      kAgcOff,   kSyncOn,  kSyncOff};
    case 10:
      return {kLcd, kSelectBank, kEraseBank, kAddToBank, kManualScan};
    case 12:
      return {kAutoMute};
    default:
      return {};
  }
}

int linesOf(int kind) {
  if (among(kind, {5, 9})) {
    return 10;
  }
  if (among(kind, {2, 11})) {
    return 3;
  }
  if (among(kind, {0, 1, 3, 4, 7, 8, 10, 12})) {
    return 5;
  }
  return 4;
}

int heightOf(int kind) {
  if (among(kind, {5, 9})) {
    return 10;
  }
  if (among(kind, {2, 6, 32, 34})) {
    return 3;
  }
  if (among(kind, {7, 8})) {
    return 8;
  }
  if (kind == 10) {
    return 5;
  }
  return 4;
}

}  // namespace

std::vector<int> functionList(int kind) {
  std::vector<int> list;
  for (const ModeMenuEntry& e : modeMenu(kind)) {
    list.push_back(e.label);
  }
  for (int label : extraFunctions(kind)) {
    list.push_back(label);
  }
  return list;
}

KeypadLayout keypadLayout(int kind) {
  KeypadLayout layout;
  layout.lines = linesOf(kind);
  layout.height = heightOf(kind);
  layout.shiftKeys = among(kind, {4, 5, 9});
  layout.labels = functionList(kind);
  layout.labels.resize(static_cast<size_t>(2 * layout.lines), kEmpty);
  return layout;
}

std::string rightKeyText(const KeypadLayout& layout, int line) {
  if (line < 1 || line > layout.lines) {
    return "";
  }
  if (layout.shiftKeys) {
    return "Shift + " + std::string(1, kKeypadKeys[line - 1]);
  }
  return std::string(1, kKeypadKeys[layout.lines + line - 1]);
}

}  // namespace tb

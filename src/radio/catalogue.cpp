/*
 * Answers questions about a radio from its kind number, which is the index into parallel tables of
 * protocol, name, link settings, memories and mode menus. Free functions read the built-in tables,
 * while a RadioCatalogue starts as a copy of them and answers from its own, changeable entries.
 * Other lookups run the opposite way, from a key, a list position or a typed word to a kind.
 * Numbers outside the range get a neutral answer instead of reaching a table, so callers need not
 * check first.
 */
#include "radio/catalogue.h"

#include <cctype>

#include "files/frequency_file.h"

namespace tb {

namespace {

using F = ProtocolFamily;

// A row does not store its kind number; its position is the number. Moving or inserting a row
// would shift the meaning of kMenus and of the literal kinds tested near the end of the code.
struct KindRow {
  F family;
  const char* name;
  const char* serial;
  int civ;
  int memories;
};

// One row per kind, in kind order.
constexpr std::array<KindRow, kRadioKinds> kKinds = {{
    {F::kYaesu, "Yaesu FT-757", "4800,N,8,2", 0, 0},
    {F::kYaesu, "Yaesu FRG-9600", "4800,N,8,2", 0, 26},
    {F::kYaesu, "Yaesu FRG-8800", "4800,N,8,2", 0, 110},
    {F::kAor3000, "A O R  AR-3000(A)", "4800,N,8,2", 0, 99},
    {F::kYaesu, "Yaesu FT-767GX-A", "4800,N,8,2", 0, 26},
    {F::kKenwood, "Kenwood ", "4800,N,8,2", 0, 110},
    {F::kAor3000, "A O R  AR-3000(ORIG)", "9600,n,8,2", 0, 99},
    {F::kJapanRadio, "Japan Radio NRD-525", "4800,N,8,2", 0, 199},
    {F::kJapanRadio, "Japan Radio NRD-535", "4800,N,8,2", 0, 199},
    {F::kDrake, "Drake R-8 ", "4800,N,8,2", 0, 99},
    {F::kAor2500, "AOR-2500 ", "4800,N,8,2", 0, 1760},
    {F::kYaesu, "Yaesu 757GXII", "1200,N,8,1", 0, 26},
    {F::kOptoScan, "PRO-2005/6 for OPTO456", "1200,N,8,1", 0x80, 400},
    {F::kIcom, "Icom IC-R71 A", "1200,N,8,1", 26, 33},
    {F::kIcom, "Icom IC-375 A", "1200,N,8,1", 18, 26},
    {F::kYaesu, "Yaesu FT-767GX-B ", "1200,N,8,1", 0, 26},
    {F::kIcom, "Icom IC-475 A/H", "1200,N,8,1", 20, 99},
    {F::kIcom, "Icom IC-575 A/H", "1200,N,8,1", 22, 99},
    {F::kIcom, "Icom IC-725", "1200,N,8,1", 40, 26},
    {F::kIcom, "Icom IC-735", "1200,N,8,1", 4, 26},
    {F::kIcom, "Icom IC-751", "1200,N,8,1", 28, 33},
    {F::kIcom, "Icom IC-761", "1200,N,8,1", 30, 33},
    {F::kIcom, "Icom IC-1271A", "1200,N,8,1", 36, 26},
    {F::kIcom, "Icom IC-R7000", "1200,N,8,1", 8, 100},
    {F::kIcom, "Icom IC-R7100", "1200,N,8,1", 52, 921},
    {F::kIcom, "Icom IC-R9000", "1200,N,8,1", 42, 1021},
    {F::kIcom, "Icom IC-R72", "1200,N,8,1", 50, 99},
    {F::kIcom, "Icom IC-726", "1200,N,8,1", 48, 26},
    {F::kIcom, "Icom IC-781", "1200,N,8,1", 38, 26},
    {F::kIcom, "", "1200,N,8,1", 0, 26},
    {F::kIcom, "Icom (Programmable) ", "1200,N,8,1", 0, 0},
    {F::kSimulated, "\"Demo Without Radio\"", "9600,n,8,1", 0, 26},
    {F::kYaesu, "Yaesu FRG-100", "4800,N,8,2", 0, 52},
    {F::kNone, "", "4800,N,8,2", 0, 26},
    {F::kYaesu, "Yaesu FT-840", "4800,N,8,2", 0, 52},
    // Its "serial settings" are the server's address.
    {F::kRigctld, "Network radio (rigctld)", "localhost:4532", 0, 0},
}};

// Blanks before each mode's name next to a tuned frequency, codes 16..33
// (the names themselves are the frequency file's).
constexpr std::array<int, 18> kModeIndents = {
    0, 5, 8, 0, 8, 8, 12, 15, 20, 10, 12, 17, 17, 20, 12, 15, 0, 0};

// Label indices used by the mode menus.
constexpr int kLblNone = 0, kLblLsb = 1, kLblUsb = 2, kLblCw = 3, kLblAm = 4,
              kLblAmW = 5, kLblAmN = 6, kLblFm = 7, kLblFmW = 8, kLblFmN = 9,
              kLblFsk = 10, kLblRtty = 11, kLblFax = 12, kLblEcssUsb = 13,
              kLblEcssLsb = 14, kLblSsb = 18, kLblCwWide = 60,
              kLblCwNarrow = 68;

using E = ModeMenuEntry;
// Each entry pairs an index into the function labels with a mode code. The two are independent:
// FM-N goes with code 22 here but with 19 in kMenuR7100, so a code cannot be worked out from its
// label.
constexpr E kMenuYaesuA[] = {{kLblLsb, 16}, {kLblUsb, 17}, {kLblAmN, 20},
                             {kLblAmW, 21}, {kLblFmN, 22}, {kLblFmW, 23},
                             {kLblRtty, 28}};
constexpr E kMenuFrg8800[] = {{kLblLsb, 16}, {kLblUsb, 17}, {kLblAmN, 20},
                              {kLblAmW, 21}, {kLblFmN, 22}, {kLblFmW, 23}};
constexpr E kMenuAr3000[] = {{kLblLsb, 16}, {kLblUsb, 17}, {kLblCw, 25},
                             {kLblAm, 27},  {kLblFmN, 22}, {kLblFmW, 23}};
// FSK and RTTY are separate codes as well as separate labels: 24 here, 28 in the menus that offer
// RTTY.
constexpr E kMenuKenwood[] = {{kLblLsb, 16}, {kLblUsb, 17}, {kLblCw, 25},
                              {kLblAm, 27},  {kLblFm, 26},  {kLblFsk, 24}};
// The two {kLblNone, 0} entries bring this menu to nine places, the same length as kMenuNrd535.
constexpr E kMenuNrd525[] = {{kLblLsb, 16}, {kLblUsb, 17}, {kLblCw, 25},
                             {kLblAm, 27},  {kLblFm, 26},  {kLblRtty, 28},
                             {kLblFax, 29}, {kLblNone, 0}, {kLblNone, 0}};
constexpr E kMenuNrd535[] = {
    {kLblLsb, 16}, {kLblUsb, 17},     {kLblCw, 25},
    {kLblAm, 27},  {kLblFm, 26},      {kLblRtty, 28},
    {kLblFax, 29}, {kLblEcssUsb, 30}, {kLblEcssLsb, 31}};
constexpr E kMenuDrake[] = {{kLblLsb, 16}, {kLblUsb, 17}, {kLblCw, 25},
                            {kLblAm, 27},  {kLblFm, 26},  {kLblRtty, 28}};
constexpr E kMenuAor2500[] = {
    {kLblLsb, 16}, {kLblUsb, 17}, {kLblAm, 27}, {kLblFmN, 22}, {kLblFmW, 23}};
// CW-Wide has its own code, 32, beside the plain CW code 25.
constexpr E kMenu757Gx2[] = {{kLblLsb, 16}, {kLblUsb, 17}, {kLblCwWide, 32},
                             {kLblCw, 25},  {kLblAm, 27},  {kLblFm, 26}};
constexpr E kMenuOpto[] = {
    {kLblAm, 27}, {kLblAm, 22}, {kLblFmN, 22}, {kLblFmW, 23}, {kLblNone, 0}};
// The empty third entry holds a place, so AM stays fourth and CW seventh. Dropping it would move
// each later mode up by one.
constexpr E kMenuIcom[] = {{kLblLsb, 16}, {kLblUsb, 17}, {kLblNone, 0},
                           {kLblAm, 27},  {kLblFm, 26},  {kLblRtty, 28},
                           {kLblCw, 25}};
// A single SSB entry with code 18 stands where other menus list LSB and USB separately.
constexpr E kMenuR7000[] = {{kLblSsb, 18}, {kLblAm, 27}, {kLblFmN, 22},
                            {kLblFmW, 23}, {kLblFm, 26}, {kLblAmN, 20},
                            {kLblNone, 0}};
constexpr E kMenuR7100[] = {{kLblLsb, 16}, {kLblUsb, 17}, {kLblAmN, 20},
                            {kLblAmW, 21}, {kLblFmW, 23}, {kLblFm, 26},
                            {kLblFmN, 19}};
constexpr E kMenuR9000[] = {{kLblLsb, 16}, {kLblUsb, 17}, {kLblAmN, 20},
                            {kLblAmW, 21}, {kLblFmN, 22}, {kLblFmW, 23},
                            {kLblCw, 25},  {kLblRtty, 28}};
constexpr E kMenuR72[] = {{kLblLsb, 16}, {kLblUsb, 17}, {kLblNone, 0},
                          {kLblAm, 21},  {kLblFm, 22},  {kLblRtty, 23},
                          {kLblCw, 25}};
constexpr E kMenu781[] = {{kLblLsb, 16}, {kLblUsb, 17}, {kLblCw, 20},
                          {kLblAm, 21},  {kLblFm, 22},  {kLblFmW, 23},
                          {kLblCw, 25}};
// The only menu with CW-NARROW, code 33, which is the last code modeName() and modeIndent()
// accept.
constexpr E kMenuYaesuNew[] = {{kLblLsb, 16},     {kLblUsb, 17}, {kLblAm, 27},
                               {kLblAmN, 20},     {kLblFm, 26},  {kLblCw, 25},
                               {kLblCwNarrow, 33}};
constexpr E kMenuPlaceholder[] = {{kLblAm, 27}, {kLblFm, 26}, {kLblFmN, 22}};
constexpr E kMenuNetwork[] = {{kLblLsb, 16}, {kLblUsb, 17}, {kLblCw, 25},
                              {kLblAm, 27},  {kLblFm, 26},  {kLblFmW, 23},
                              {kLblRtty, 28}};

// Indexed by kind, in step with kKinds, so a new kind needs an entry at the same position in both.
// A menu does not follow from the protocol family: kind 15 is a kYaesu row yet shares kMenuIcom,
// as does the simulated kind 31.
constexpr std::array<ModeMenu, kRadioKinds> kMenus = {
    ModeMenu(kMenuYaesuA),   ModeMenu(kMenuYaesuA),
    ModeMenu(kMenuFrg8800),  ModeMenu(kMenuAr3000),
    ModeMenu(kMenuYaesuA),   ModeMenu(kMenuKenwood),
    ModeMenu(kMenuAr3000),   ModeMenu(kMenuNrd525),
    ModeMenu(kMenuNrd535),   ModeMenu(kMenuDrake),
    ModeMenu(kMenuAor2500),  ModeMenu(kMenu757Gx2),
    ModeMenu(kMenuOpto),     ModeMenu(kMenuIcom),
    ModeMenu(kMenuIcom),     ModeMenu(kMenuIcom),
    ModeMenu(kMenuIcom),     ModeMenu(kMenuIcom),
    ModeMenu(kMenuIcom),     ModeMenu(kMenuIcom),
    ModeMenu(kMenuIcom),     ModeMenu(kMenuIcom),
    ModeMenu(kMenuIcom),     ModeMenu(kMenuR7000),
    ModeMenu(kMenuR7100),    ModeMenu(kMenuR9000),
    ModeMenu(kMenuR72),      ModeMenu(kMenuIcom),
    ModeMenu(kMenu781),      ModeMenu(kMenuIcom),
    ModeMenu(kMenuIcom),     ModeMenu(kMenuIcom),
    ModeMenu(kMenuYaesuNew), ModeMenu(kMenuPlaceholder),
    ModeMenu(kMenuYaesuNew), ModeMenu(kMenuNetwork),
};

bool inList(int kind, std::initializer_list<int> kinds) {
  for (int k : kinds) {
    if (k == kind) {
      return true;
    }
  }
  return false;
}

// std::toupper() is undefined for negative values other than EOF, which a plain char above 127 can
// be; hence the detour through unsigned char.
char upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace

// kNone is also the family of kind 33, so this answer alone does not prove that the number was out
// of range.
ProtocolFamily familyOf(int kind) {
  return validKind(kind) ? kKinds[kind].family : ProtocolFamily::kNone;
}

// The range check comes first, so recordModeName() is only asked about codes from kLsb to
// kCwNarrow, both included.
std::string_view modeName(int code) {
  if (code < mode::kLsb || code > mode::kCwNarrow) {
    return "";
  }
  return recordModeName(code);
}

int modeIndent(int code) {
  if (code < mode::kLsb || code > mode::kCwNarrow) {
    return 0;
  }
  // The table starts at kLsb (16): code 22 reads element 6 and gives 12 blanks.
  return kModeIndents[code - mode::kLsb];
}

// The position of each string is its label index, used by the mode menus: "SSB" must stay at 18,
// "CW-Wide" at 60 and "CW-NARROW" at 68. The "N/A" entries hold their places, so a label can be
// reworded but not removed or inserted in the middle.
FunctionLabels defaultFunctionLabels() {
  return FunctionLabels{
      "",
      "LSB",
      "USB",
      "CW",
      "AM",
      "AM-W",
      "AM-N",
      "FM",
      "FM-W",
      "FM-N",
      "FSK",
      "RTTY",
      "FAX",
      "ECSS-USB",
      "ECSS-LSB",
      "N/A",
      "N/A",
      "N/A",
      "SSB",
      "N/A",
      "N/A",
      "SPLIT",
      "MEM-VFO",
      "VFO-MEM",
      "DIAL LOCK",
      "VFO A/B",
      "UP BAND",
      "DOWN BAND",
      "CLARIFIER",
      "SET FREQ.",
      "TS-950 FILTERS",
      "TRANSMIT ON/OFF",
      "XIT-ON/OFF",
      "RIT-ON/OFF",
      "RIT DOWN",
      "RIT UP",
      "RIT CLEAR",
      "ANT A/B",
      "ATTEN",
      "VOICE",
      "Bandw=6.0",
      "Bandw=0.5",
      "Bandw=1.8",
      "Bandw=2.3",
      "Bandw=4.0",
      "Bandw=6.0",
      "AGC = Slow",
      "AGC = Fast",
      "AGC = OFF ",
      "RF-Preamp ON",
      "RF-Atten",
      "RF-Preamp OFF",
      "Syncro Det ON",
      "Syncro Det OFF",
      "Bndw.deflt",
      "LCD On/Off",
      "Select Bank",
      "Erase Bank",
      "Add Freq.to Bank",
      "Manual/Scan Mode",
      "CW-Wide",
      "",
      "Spkr ",
      "<1-0> Selects/Deselects bank",
      "<V>   Lockout Review (IF in pause)",
      "<K>   Lock/Unlocks Memory Channels",
      "<T>   Steps thru\"Steps\"",
      "<SPACE> (PAUSE\"MANUAL\")",
      "CW-NARROW",
      "Auto MUTE ",
  };
}

ModeMenu modeMenu(int kind) {
  if (!validKind(kind)) {
    return {};
  }
  return kMenus[kind];
}

// The index of the key in kRadioKeyMap is the kind. The typed key is raised to upper case but the
// map is not, so a lower-case letter in the map is never found, and a character that occurs twice
// gives the lower kind.
int kindForKey(char key) {
  auto at = kRadioKeyMap.find(upper(key));
  return at == std::string_view::npos ? kind::kNone : static_cast<int>(at);
}

char selectionKey(int kind) {
  if (!validKind(kind)) {
    return 0;
  }
  char key = kRadioKeyMap[kind];
  // The key is offered only if pressing it would lead back to this kind. A kind whose map
  // character already belongs to a lower kind, or is a lower-case letter, therefore gets 0: no
  // key.
  return kindForKey(key) == kind ? key : 0;
}

int kindAtPosition(int position) {
  if (position < 1 || position > 35) {
    return 0;
  }
  // Each position takes three characters, of which the first two are read. Position 5 starts at
  // index 12 and reads 12 and 13.
  size_t at = static_cast<size_t>(3 * (position - 1));
  int value = 0;
  for (size_t i = at; i < at + 2 && i < kRadioPositionCodes.size(); ++i) {
    char c = kRadioPositionCodes[i];
    // Anything but a digit is skipped, so a blank followed by 7 gives 7 and two blanks give 0. The
    // result 0 is thus shared by kind 0, a blank code and a position out of range.
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
    }
  }
  return value;
}

// Gives the built-in value even after a catalogue's own settings were changed;
// RadioCatalogue::serial() gives the current one.
std::string_view defaultSerialSettings(int kind) {
  return validKind(kind) ? kKinds[kind].serial : "";
}

// Copies the built-in rows, so later changes to one catalogue affect neither the tables nor
// another catalogue.
RadioCatalogue::RadioCatalogue() : labels(defaultFunctionLabels()) {
  for (int k = 0; k < kRadioKinds; ++k) {
    names[k] = kKinds[k].name;
    serialSettings[k] = kKinds[k].serial;
    civAddress[k] = kKinds[k].civ;
    memoryCount[k] = kKinds[k].memories;
  }
}

std::string_view RadioCatalogue::name(int kind) const {
  // The explicit view makes both branches views of existing text. Mixing a std::string with ""
  // would instead create a temporary string, and the returned view would outlive it. The caller's
  // view is valid only while the catalogue's entry is unchanged.
  return validKind(kind) ? std::string_view(names[kind]) : "";
}
std::string_view RadioCatalogue::serial(int kind) const {
  return validKind(kind) ? std::string_view(serialSettings[kind]) : "";
}
int RadioCatalogue::civ(int kind) const {
  return validKind(kind) ? civAddress[kind] : 0;
}
int RadioCatalogue::memories(int kind) const {
  return validKind(kind) ? memoryCount[kind] : 0;
}
int RadioCatalogue::detection(int kind) const {
  return validKind(kind) ? detectionMethod[kind] : 0;
}

bool inCivModeGroup(int kind) {
  // Not the same set as the kIcom family: kinds 12, 32 and 34 belong to other protocols, and 15 is
  // left out of the run of Icom rows around it.
  return kind == 12 || kind == 13 || kind == 14 || (kind >= 16 && kind <= 30) ||
         kind == 32 || kind == 34;
}

bool usesTuningCommand(int kind) {
  // Overlaps with inCivModeGroup(): kinds 12, 32 and 34 are in both, so the two tests cannot be
  // treated as alternatives.
  return (kind >= 0 && kind <= 12) || kind == 15 || kind == 32 || kind == 34;
}

bool usesTenDigits(int kind) {
  // Kinds 3 and 6 are the two AR-3000 rows, 10 the AOR-2500, 12 the OPTO456 row, and 23 to 25 the
  // IC-R7000, R7100 and R9000.
  return inList(kind, {3, 6, 10, 12, 23, 24, 25});
}

bool outputOnlyLink(int kind) { return inList(kind, {0, 1, 2, 4, 7, 11}); }

// Finds the word anywhere in a name, ignoring case, and returns the lowest matching kind: with the
// built-in names "ft-767" gives 4, not 15, and "icom" gives 13. It searches the catalogue's
// current names, so a renamed radio is found by its new name.
int kindForRadioWord(const RadioCatalogue& catalogue, std::string_view word) {
  // An empty word would match at the start of the first name and select kind 0.
  if (word.empty()) {
    return kind::kNone;
  }
  for (int k = 0; k < kRadioKinds; ++k) {
    std::string_view name = catalogue.names[k];
    if (name.size() < word.size()) {
      continue;
    }
    // The last start tried leaves exactly word.size() characters, so name[at + i] stays inside the
    // name.
    for (size_t at = 0; at + word.size() <= name.size(); ++at) {
      bool same = true;
      for (size_t i = 0; i < word.size() && same; ++i) {
        same = upper(name[at + i]) == upper(word[i]);
      }
      if (same) {
        return k;
      }
    }
  }
  return kind::kNone;
}

}  // namespace tb

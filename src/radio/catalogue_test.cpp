/*
 * Pins the shipped radio tables to values written out by hand, so a change to a kind, key, menu or
 * label has to be made in the expected rows as well. Some checks sample single entries, while
 * others walk through the whole range of kinds and catch one that was left out. Each test builds
 * the catalogue or label table it needs, so a name changed in one cannot reach the next.
 */
#include "radio/catalogue.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

TEST(CatalogueTest, FamiliesFollowTheKindTable) {
  using F = ProtocolFamily;
  const std::pair<F, std::vector<int>> families[] = {
      {F::kYaesu, {0, 1, 2, 4, 11, 15, 32, 34}},
      {F::kKenwood, {5}},
      {F::kAor3000, {3, 6}},
      {F::kJapanRadio, {7, 8}},
      {F::kDrake, {9}},
      {F::kAor2500, {10}},
      {F::kOptoScan, {12}},
      {F::kIcom,
       {13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}},
      {F::kSimulated, {31}},
      {F::kRigctld, {35}},
      {F::kNone, {33, -1, 36}},
  };
  // Kinds outside 0..35 are compared but not counted, so -1 and 36 add nothing while 33 adds one.
  // A kind listed under two families would fail one of the comparisons, and a total below 36 means
  // that one is missing.
  int counted = 0;
  for (const auto& [family, kinds] : families) {
    for (int k : kinds) {
      SCOPED_TRACE(k);
      EXPECT_EQ(familyOf(k), family);
      counted += validKind(k) ? 1 : 0;
    }
  }
  EXPECT_EQ(counted, kRadioKinds);
}

TEST(CatalogueTest, ShippedEntries) {
  RadioCatalogue c;
  struct Row {
    int kind;
    const char* name;
    const char* serial;
    int civ;
    int memories;
  };
  // Blanks and letter case are part of the expected text: "Kenwood " and "9600,n,8,2" must match
  // character for character.
  const Row rows[] = {
      {0, "Yaesu FT-757", "4800,N,8,2", 0, 0},
      {5, "Kenwood ", "4800,N,8,2", 0, 110},
      {6, "A O R  AR-3000(ORIG)", "9600,n,8,2", 0, 99},
      {12, "PRO-2005/6 for OPTO456", "1200,N,8,1", 0x80, 400},
      {14, "Icom IC-375 A", "1200,N,8,1", 18, 26},
      {15, "Yaesu FT-767GX-B ", "1200,N,8,1", 0, 26},
      {17, "Icom IC-575 A/H", "1200,N,8,1", 22, 99},
      {19, "Icom IC-735", "1200,N,8,1", 4, 26},
      {23, "Icom IC-R7000", "1200,N,8,1", 8, 100},
      {24, "Icom IC-R7100", "1200,N,8,1", 52, 921},
      {25, "Icom IC-R9000", "1200,N,8,1", 42, 1021},
      {29, "", "1200,N,8,1", 0, 26},
      {30, "Icom (Programmable) ", "1200,N,8,1", 0, 0},
      {31, "\"Demo Without Radio\"", "9600,n,8,1", 0, 26},
      {33, "", "4800,N,8,2", 0, 26},
      {34, "Yaesu FT-840", "4800,N,8,2", 0, 52},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    EXPECT_EQ(c.name(r.kind), r.name);
    EXPECT_EQ(c.serial(r.kind), r.serial);
    EXPECT_EQ(defaultSerialSettings(r.kind), r.serial);
    EXPECT_EQ(c.civ(r.kind), r.civ);
    EXPECT_EQ(c.memories(r.kind), r.memories);
  }
  EXPECT_EQ(c.name(-1), "");
  // Kind 35 passes validKind, yet its CI-V lookup must give 0.
  EXPECT_EQ(c.civ(35), 0);
}

TEST(CatalogueTest, KeysFirstOccurrenceWins) {
  EXPECT_EQ(kindForKey('-'), 14);
  // S stands at places 25 and 28 of the key map, and the first place wins. That is why kind 28 has
  // no key of its own below.
  EXPECT_EQ(kindForKey('S'), 25);
  EXPECT_EQ(kindForKey('s'), 25);
  EXPECT_EQ(kindForKey('G'), -1);
  EXPECT_EQ(kindForKey('1'), 0);
  EXPECT_EQ(kindForKey('V'), 31);
  EXPECT_EQ(kindForKey('7'), 34);
  EXPECT_EQ(selectionKey(14), '-');
  EXPECT_EQ(selectionKey(25), 'S');
  for (int k : {16, 17, 18, 27, 28, 33}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(selectionKey(k), 0);
  }
  // Every key shown on the selection screen selects the kind shown there.
  for (int p = 1; p <= 32; ++p) {
    int k = kindAtPosition(p);
    char key = kRadioPositionKeys[p - 1];
    // Positions 17..20 show the placeholder beside G..J, and those letters are not in the key map.
    // Elsewhere the tables must agree: position 11 shows A and kind 3, and A is at place 3 of the
    // map.
    if (k != kind::kPlaceholder) {
      SCOPED_TRACE(p);
      EXPECT_EQ(kindForKey(key), k);
    }
  }
}

TEST(CatalogueTest, PositionCodes) {
  EXPECT_EQ(kindAtPosition(1), 0);
  EXPECT_EQ(kindAtPosition(6), 32);
  EXPECT_EQ(kindAtPosition(16), 12);
  for (int p = 17; p <= 20; ++p) {
    EXPECT_EQ(kindAtPosition(p), 33);
  }
  EXPECT_EQ(kindAtPosition(21), 20);
  EXPECT_EQ(kindAtPosition(32), 31);
  // The network radio came after the two columns, on key W.
  EXPECT_EQ(kindAtPosition(33), kind::kNetwork);
  EXPECT_EQ(kindForKey('W'), kind::kNetwork);
  // The code string is blank at position 34, and 0 and 99 lie off its ends; all three read as kind
  // 0. The result alone can't tell them from position 1, so a caller has to know its position is
  // in range.
  EXPECT_EQ(kindAtPosition(34), 0);
  EXPECT_EQ(kindAtPosition(0), 0);
  EXPECT_EQ(kindAtPosition(99), 0);
}

TEST(CatalogueTest, ModeNamesAndIndents) {
  const std::tuple<int, const char*, int> rows[] = {
      {16, "LSB ", 0},       {17, "USB ", 5},      {18, "SSB ", 8},
      {19, "FM-Narrow", 0},  {20, "AM-Narrow", 8}, {21, "AM-Wide", 8},
      {22, "FM-Narrow", 12}, {23, "FM-Wide", 15},  {24, "FSK", 20},
      {25, "CW", 10},        {26, "FM", 12},       {27, "AM", 17},
      {28, "RTTY", 17},      {29, "FAX", 20},      {30, "EC-USB", 12},
      {31, "EC-LSB", 15},    {32, "CW-WIDE", 0},   {33, "CW-NARROW", 0},
      {15, "", 0},           {34, "", 0},
  };
  for (const auto& [code, name, indent] : rows) {
    SCOPED_TRACE(code);
    EXPECT_EQ(modeName(code), name);
    EXPECT_EQ(modeIndent(code), indent);
  }
}

// Writes a menu as "label=mode" pairs in key order. The texts come from a fresh label table, so
// overwritten bandwidth slots can't affect them.
std::string menuText(int kind) {
  FunctionLabels labels = defaultFunctionLabels();
  std::string out;
  for (const ModeMenuEntry& e : modeMenu(kind)) {
    out += (out.empty() ? "" : ", ") + labels[e.label] + "=" +
           std::to_string(e.mode);
  }
  return out;
}

TEST(CatalogueTest, ModeMenus) {
  // A "=0" is an entry with an empty label and mode 0. It holds its place because the entry number
  // is the key: in kind 15 it is entry 3, which keeps AM on key 4.
  const std::pair<int, const char*> rows[] = {
      {0, "LSB=16, USB=17, AM-N=20, AM-W=21, FM-N=22, FM-W=23, RTTY=28"},
      {2, "LSB=16, USB=17, AM-N=20, AM-W=21, FM-N=22, FM-W=23"},
      {6, "LSB=16, USB=17, CW=25, AM=27, FM-N=22, FM-W=23"},
      {5, "LSB=16, USB=17, CW=25, AM=27, FM=26, FSK=24"},
      {7, "LSB=16, USB=17, CW=25, AM=27, FM=26, RTTY=28, FAX=29, =0, =0"},
      {8,
       "LSB=16, USB=17, CW=25, AM=27, FM=26, RTTY=28, FAX=29, ECSS-USB=30, "
       "ECSS-LSB=31"},
      {9, "LSB=16, USB=17, CW=25, AM=27, FM=26, RTTY=28"},
      {10, "LSB=16, USB=17, AM=27, FM-N=22, FM-W=23"},
      {11, "LSB=16, USB=17, CW-Wide=32, CW=25, AM=27, FM=26"},
      {12, "AM=27, AM=22, FM-N=22, FM-W=23, =0"},
      {15, "LSB=16, USB=17, =0, AM=27, FM=26, RTTY=28, CW=25"},
      {31, "LSB=16, USB=17, =0, AM=27, FM=26, RTTY=28, CW=25"},
      {23, "SSB=18, AM=27, FM-N=22, FM-W=23, FM=26, AM-N=20, =0"},
      {24, "LSB=16, USB=17, AM-N=20, AM-W=21, FM-W=23, FM=26, FM-N=19"},
      {25,
       "LSB=16, USB=17, AM-N=20, AM-W=21, FM-N=22, FM-W=23, CW=25, RTTY=28"},
      {26, "LSB=16, USB=17, =0, AM=21, FM=22, RTTY=23, CW=25"},
      {28, "LSB=16, USB=17, CW=20, AM=21, FM=22, FM-W=23, CW=25"},
      {34, "LSB=16, USB=17, AM=27, AM-N=20, FM=26, CW=25, CW-NARROW=33"},
      {33, "AM=27, FM=26, FM-N=22"},
      {-1, ""},
  };
  for (const auto& [kind, text] : rows) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(menuText(kind), text);
  }
  // Covers the kinds without a row above too, up to 35: each needs a menu of 1 to 12 entries.
  for (int k = 0; k < kRadioKinds; ++k) {
    EXPECT_LE(modeMenu(k).size(), 12u);
    EXPECT_FALSE(modeMenu(k).empty()) << k;
  }
}

TEST(CatalogueTest, FunctionLabels) {
  FunctionLabels l = defaultFunctionLabels();
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[18], "SSB");
  // Slots 40 and 54 are the two that bandwidth selections overwrite; these are the texts before
  // that.
  EXPECT_EQ(l[40], "Bandw=6.0");
  EXPECT_EQ(l[48], "AGC = OFF ");
  EXPECT_EQ(l[54], "Bndw.deflt");
  EXPECT_EQ(l[66], "<T>   Steps thru\"Steps\"");
  EXPECT_EQ(l[67], "<SPACE> (PAUSE\"MANUAL\")");
  EXPECT_EQ(l[69], "Auto MUTE ");
}

TEST(CatalogueTest, RadioWordPicksTheFirstNameContainingIt) {
  RadioCatalogue c;
  c.names[29] = "My IC-R8600";
  // The lowest matching kind wins: "ar-3000" also occurs in the name of kind 6, but 3 comes first.
  // An empty word would be found in any name, so it has to be ruled out separately.
  const std::pair<const char*, int> rows[] = {
      {"r7000", 23}, {"ICOM", 13},      {"yaesu", 0},  {"demo", 31},
      {"8600", 29},  {"ar-3000", 3},    {"FT-767", 4}, {"nothing", -1},
      {"", -1},      {"IC-R7000X", -1},
  };
  for (const auto& [word, kind] : rows) {
    SCOPED_TRACE(word);
    EXPECT_EQ(kindForRadioWord(c, word), kind);
  }
}

TEST(CatalogueTest, KindSets) {
  std::string ten, output, civ, tuning;
  for (int k = 0; k < kRadioKinds; ++k) {
    std::string n = std::to_string(k) + " ";
    ten += usesTenDigits(k) ? n : "";
    output += outputOnlyLink(k) ? n : "";
    civ += inCivModeGroup(k) ? n : "";
    tuning += usesTuningCommand(k) ? n : "";
  }
  EXPECT_EQ(ten, "3 6 10 12 23 24 25 ");
  EXPECT_EQ(output, "0 1 2 4 7 11 ");
  // Kinds 12, 32 and 34 are in both this set and the tuning set, while 31, 33 and 35 are in
  // neither.
  EXPECT_EQ(civ,
            "12 13 14 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 32 34 ");
  EXPECT_EQ(tuning, "0 1 2 3 4 5 6 7 8 9 10 11 12 15 32 34 ");
}

}  // namespace
}  // namespace tb

/*
 * Queues keystrokes in a test console, runs one edit to its end, then compares the returned text
 * and the state left in the shell. editField returns only when the edit ends, so the whole script
 * has to be queued first and must include whatever ends it: Enter, Esc, a cursor key with the
 * right option set, or enough text under autoFinish. A test that edits twice uses the same
 * request, which also shows which settings outlive an edit.
 */
#include "shell/field_editor.h"

#include <gtest/gtest.h>

#include "shell/test_support.h"

namespace tb {
namespace {

using testing::ShellRig;

// Scan codes of extended keys, which carry no character. normaliseKey reports them as 100 plus the
// code, so Up becomes 172.
constexpr int kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77,
              kScanHome = 71, kScanEnd = 79, kScanIns = 82, kScanDel = 83;

// GoogleTest builds a new fixture for each test, so options and unread keys cannot leak between
// tests. req refers to the shell's own field, so writing to it changes what editField reads; rig
// has to be declared before the two references taken from it.
struct EditorTest : ::testing::Test {
  ShellRig rig;
  Shell& sh = rig.shell;
  FieldRequest& req = sh.field;
  void SetUp() override {
    req.prompt = "Value";
    req.row = 20;
    req.column = 2;
    req.width = 8;
  }
};

TEST_F(EditorTest, DefaultIsCutToWidthAndEnterReturnsItTrimmed) {
  req.defaultText = "ABCDEFGHIJ";
  rig.console.key(13);
  EXPECT_EQ(editField(sh), "ABCDEFGH");
  req.width = 8;
  req.defaultText = "AB";
  rig.console.key(13);
  EXPECT_EQ(editField(sh), "AB");
  EXPECT_TRUE(req.defaultText.empty());
}

TEST_F(EditorTest, EntryModeOneReplacesTheDefaultOnlyOnTyping) {
  req.defaultText = "146.52";
  req.entryMode = 1;
  rig.console.type("7");
  rig.console.key(13);
  EXPECT_EQ(editField(sh), "7");

  // Cursor keys and Delete keep the default.
  req.defaultText = "146.52";
  req.entryMode = 1;
  // Right moves from the 1 to the 4 and Delete removes the 4, giving 16.52. If either key counted
  // as typing, the default would be gone.
  rig.console.extended(kScanRight);
  rig.console.extended(kScanDel);
  rig.console.key(13);
  EXPECT_EQ(editField(sh), "16.52");
}

TEST_F(EditorTest, NumericOnlyIgnoresLettersEvenInInsertMode) {
  req.defaultText = "12";
  req.numericOnly = true;
  rig.console.extended(kScanIns);
  rig.console.type("x");
  rig.console.key(13);
  EXPECT_EQ(editField(sh), "12");
  EXPECT_FALSE(req.numericOnly) << "one-shot option must be cleared";
}

TEST_F(EditorTest, ControlKeysAreNotStoredAsText) {
  // If one of these codes were stored, it would stand between the B and the C.
  for (int code : {21 /* Ctrl-U */, 9 /* Tab */, 1, 26}) {
    req.defaultText = "";
    rig.console.type("AB");
    rig.console.key(code);
    rig.console.type("C");
    rig.console.key(13);
    EXPECT_EQ(editField(sh), "ABC") << code;
  }
}

TEST_F(EditorTest, InsertPushesCharactersIntoOverflowAndDeleteBringsThemBack) {
  req.width = 4;
  req.defaultText = "ABCD";
  // Inserting the X also moves the cursor past it, which is why the Delete hits the A.
  rig.console.extended(kScanIns);
  rig.console.type("X");           // XABC, D in overflow
  rig.console.extended(kScanDel);  // removes A: XBCD
  rig.console.key(13);
  EXPECT_EQ(editField(sh), "XBCD");
}

TEST_F(EditorTest, DateTimeModeKeepsSeparators) {
  req.width = 10;
  req.defaultText = "12:30:00";
  req.dateTimeMode = true;
  // The "1" lands on the colon: the colon is written again and the cursor
  // moves on, so "5" replaces the 3.
  rig.console.type("0915");
  rig.console.key(13);
  EXPECT_EQ(editField(sh), "09:50:00");
}

// Nothing lies to the left of the first position, so Backspace acts on the character under the
// cursor.
TEST_F(EditorTest, BackspaceAtFirstPositionDeletesTheFirstCharacter) {
  req.defaultText = "ABC";
  rig.console.key(8);
  rig.console.key(13);
  EXPECT_EQ(editField(sh), "BC");
}

TEST_F(EditorTest, UpEndsTheEditOnlyWhenArrowsEndEditIsSet) {
  req.defaultText = "NAME  ";
  // No Enter is queued for this edit, so Up alone has to end it; the second edit needs one because
  // the flag was cleared.
  sh.arrowsEndEdit = true;
  rig.console.extended(kScanUp);
  EXPECT_EQ(editField(sh), "NAME");
  EXPECT_EQ(sh.moveDirection, -1);
  EXPECT_FALSE(sh.arrowsEndEdit);

  // A second edit without a new request ignores Up.
  req.defaultText = "NAME";
  rig.console.extended(kScanUp);
  rig.console.key(13);
  EXPECT_EQ(editField(sh), "NAME");
  EXPECT_EQ(sh.moveDirection, 0);
}

TEST_F(EditorTest, AutoFinishEndsOnReachingTheLastPosition) {
  // Two characters bring the cursor to position 3, the last one, and the edit ends there without
  // Enter and with that position unused.
  req.width = 3;
  req.autoFinish = true;
  rig.console.type("AB");
  EXPECT_EQ(editField(sh), "AB");
  EXPECT_EQ(rig.console.pending(), 0u);
}

TEST_F(EditorTest, SingleKeyModeReturnsTheKeyUnechoed) {
  req.width = 1;
  req.defaultText = "Y";
  req.entryMode = 2;
  rig.console.type("n");
  EXPECT_EQ(editField(sh), "n");
}

TEST_F(EditorTest, EscReturnsTheEscCharacterAndRestoresTheScreen) {
  ScreenBuffer before = sh.screen;
  rig.console.key(27);
  EXPECT_EQ(editField(sh), "\x1b");
  for (int r = 1; r <= 25; ++r) {
    ASSERT_EQ(sh.screen.rowText(r), before.rowText(r)) << r;
  }
}

TEST_F(EditorTest, HomeAndEndMoveToTheTextEdges) {
  req.width = 8;
  req.defaultText = "  AB";
  // End goes after B (position 5); typing there appends.
  rig.console.extended(kScanEnd);
  // The C makes the text "  ABC"; the X then overwrites the blank at position 2, which leaves one
  // leading blank.
  rig.console.type("C");
  // Home goes before the first non-blank (position 2); typing there.
  rig.console.extended(kScanHome);
  rig.console.type("X");
  rig.console.key(13);
  EXPECT_EQ(editField(sh), " XABC");
}

TEST_F(EditorTest, UpperCaseStoresCapitals) {
  req.upperCase = true;
  rig.console.type("ab");
  // Left puts the cursor back inside the text, so this also shows that Enter returns the whole
  // field and not just the part before the cursor.
  rig.console.extended(kScanLeft);
  rig.console.key(13);
  EXPECT_EQ(editField(sh), "AB");
}

// Each scroll key moves the offset by 80 and ends the edit: 0, 80, 160, then 240 is refused, and
// Up goes back to 80. listScroll and listLength are set once and still hold for the later edits.
TEST_F(EditorTest, ListScrollMovesTheOffsetAndEnds) {
  req.listScroll = true;
  req.listLength = 200;
  req.listOffset = 0;
  rig.console.extended(kScanDown);
  EXPECT_EQ(editField(sh), "");
  EXPECT_EQ(sh.moveDirection, 1);
  EXPECT_EQ(req.listOffset, 80);
  rig.console.extended(kScanDown);
  editField(sh);
  EXPECT_EQ(req.listOffset, 160);
  rig.console.extended(kScanDown);  // 240 > 200: undone
  editField(sh);
  EXPECT_EQ(req.listOffset, 160);
  rig.console.extended(kScanUp);
  editField(sh);
  EXPECT_EQ(req.listOffset, 80);
}

}  // namespace
}  // namespace tb

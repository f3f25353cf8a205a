/*
 * Runs the mode menu on scripted keys and checks the returned mode and the one left in the tuning
 * state. One test walks a table of answers with a new radio for each row. The other lets the keys
 * run out so that the open window can be read, then sets promptAbort and expects no result.
 */
#include "radio/mode_menu_popup.h"

#include <gtest/gtest.h>

#include "radio/radio_test_support.h"

namespace tb {
namespace {

TEST(ModeMenuPopup, AnswersTable) {
  struct Case {
    int kind, currentMode, presetMode;
    const char* keys;
    std::optional<int> result;
    int modeAfter;
  } cases[] = {
      {24, 16, 26, "\r", 26, 26},  // the preset mode's key is offered
      {24, 16, 26, "2", 17, 17},
      {24, 16, 26, "x", 20, 20},  // entry 3
      {24, 26, 0, "9", 26, 26},   // no such entry: mode kept
      {24, 17, 26, "\x1b", std::nullopt, 17},
      {13, 5, 0, "3", 20, 20},   // entry 3 has no mode; below 16 -> 20
      {13, 25, 0, "0", 25, 25},  // entry 10 does not exist
  };
  // In the third row x is no digit, so entry 3 is taken and its mode 20 wins over the offered
  // preset 26.
  for (const Case& c : cases) {
    testing::RadioRig rig(false);
    rig.radio.radioKind = c.kind;
    rig.radio.tuning.mode = c.currentMode;
    PromptData prompts;
    rig.rig.console.type(c.keys);
    EXPECT_EQ(ModeMenuPopup(rig.shell(), rig.radio, prompts, c.presetMode),
              c.result)
        << c.kind << " " << c.keys;
    EXPECT_EQ(rig.radio.tuning.mode, c.modeAfter) << c.kind << " " << c.keys;
    EXPECT_TRUE(rig.shell().windows.empty());
  }
}

TEST(ModeMenuPopup, ListsTheKindsEntriesAndSkipsAfterAnAbort) {
  testing::RadioRig rig(false);
  rig.radio.radioKind = 24;
  PromptData prompts;
  // No keys are scripted, so the prompt throws while the window is still drawn; the text checks
  // below depend on that.
  EXPECT_THROW(ModeMenuPopup(rig.shell(), rig.radio, prompts, 23),
               ScriptExhausted);
  EXPECT_EQ(
      rig.rig.text(3, 3, 7),
      "1 - " + rig.radio.catalogue.labels[modeMenu(24)[0].label].substr(0, 3));
  EXPECT_EQ(rig.rig.text(9, 3, 4), "7 - ");
  EXPECT_EQ(prompts.modeKey, "5");  // FM-Wide is entry 5 on this radio
  EXPECT_EQ(rig.rig.text(20, 2, 37), "Press Listed Keys To Enter  M O D E  ");
  prompts.promptAbort = true;
  EXPECT_EQ(ModeMenuPopup(rig.shell(), rig.radio, prompts, 23), std::nullopt);
}

}  // namespace
}  // namespace tb

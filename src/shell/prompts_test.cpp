#include "shell/prompts.h"

#include <gtest/gtest.h>

#include "shell/menu_entry.h"
#include "shell/test_support.h"

namespace tb {
namespace {

using testing::ShellRig;

TEST(Prompts, FrequencyAnswersAreStoredWithAPoint) {
  ShellRig rig;
  PromptData d;
  d.scanLowText = "146.52";
  int sets = 0;
  d.setCurrentFrequency = [&] { ++sets; };
  rig.console.type("145\r");
  askPrompt(rig.shell, d, 1);
  EXPECT_EQ(d.scanLowText, "145.");
  EXPECT_DOUBLE_EQ(d.scanLow, 145);
  EXPECT_EQ(sets, 1);

  // "P" asks for the presets and stores nothing.
  rig.console.type("p\r");
  askPrompt(rig.shell, d, 1);
  EXPECT_EQ(rig.shell.fieldResult, "p");
  EXPECT_EQ(d.scanLowText, "145.");
}

TEST(Prompts, RangeAndIncrementAskAgainUntilValid) {
  ShellRig rig;
  PromptData d;
  d.scanLow = 150;
  // Upper below lower asks again; then 160 is taken.
  rig.console.type("140\r160\r");
  askPrompt(rig.shell, d, 3);
  EXPECT_DOUBLE_EQ(d.scanHigh, 160);
  // A zero increment asks again; "0125" gets its point in front.
  rig.console.type("0\r0125\r");
  askPrompt(rig.shell, d, 4);
  EXPECT_EQ(d.scanIncrementText, ".0125");
  EXPECT_DOUBLE_EQ(d.scanIncrement, 0.0125);
  // Below 0.1 MHz asks again at the lower-limit prompt.
  rig.console.type(".05\r.5\r");
  askPrompt(rig.shell, d, 2);
  EXPECT_DOUBLE_EQ(d.scanLow, 0.5);
}

TEST(Prompts, EscLeavesForTheMenuOrAbortsByCode) {
  ShellRig rig;
  PromptData d;
  rig.console.key(27);
  EXPECT_THROW(askPrompt(rig.shell, d, 2), RestartRequest);
  rig.console.key(27);
  EXPECT_EQ(askPrompt(rig.shell, d, 17), PromptEsc::kAbort);
  EXPECT_TRUE(d.promptAbort);
  // While aborting, prompts return at once without reading keys.
  EXPECT_EQ(askPrompt(rig.shell, d, 4), PromptEsc::kAbort);
  d.promptAbort = false;
  d.inTerminal = true;
  rig.console.key(27);
  EXPECT_EQ(askPrompt(rig.shell, d, 0), PromptEsc::kBackToTerminal);
}

TEST(Prompts, SingleKeyAnswersAreUpperCased) {
  ShellRig rig;
  PromptData d;
  rig.console.type("n");
  askPrompt(rig.shell, d, 85);
  EXPECT_EQ(rig.shell.fieldResult, "N");
}

// The logging prompts: label and default follow the caller's state, Enter
// takes the default, Esc is left for the caller.
TEST(Prompts, LoggingPromptsTakeTheirLabelsAndDefaults) {
  struct Case {
    int code;
    bool callSign, tone, stampOn;
    const char* keys;
    const char* label;
    const char* result;
  };
  const Case cases[] = {
      {6, false, false, false, "\r", "Description", "PREV DESC"},
      {6, true, false, false, "abc\r", "Call/Descrip.", "ABC"},
      {7, false, false, false, "\r", "Comments", "prev comment"},
      {8, false, false, true, "\r", "TimeStamp ? Y/N", "Y"},
      {8, false, true, false, "\r", "CTCSS/DCS ? Y/N", "N"},
      {8, false, false, false, "y", "TimeStamp ? Y/N", "Y"},
      {6, false, false, false, "\x1b", "Description", "\x1b"},
  };
  for (const Case& c : cases) {
    ShellRig rig;
    PromptData d;
    d.previousDescription = "Prev desc";
    d.previousComment = "prev comment";
    d.callSignLabel = c.callSign;
    d.toneLabel = c.tone;
    d.stampOn = c.stampOn;
    rig.console.type(c.keys);
    EXPECT_EQ(askPrompt(rig.shell, d, c.code), PromptEsc::kNone);
    EXPECT_EQ(rig.shell.fieldResult, c.result) << c.code << " " << c.keys;
    EXPECT_EQ(rig.shell.field.prompt, c.label);
  }
}

}  // namespace
}  // namespace tb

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

}  // namespace
}  // namespace tb

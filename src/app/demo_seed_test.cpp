/*
 * Checks the demo seeding from both ends: the files are written into a scratch folder, then the
 * program starts there and its state and menu are inspected. The other tests cover folders that
 * already hold files, and the text of the signal arguments.
 */
#include "app/demo_seed.h"

#include <gtest/gtest.h>

#include "app/app_rig.h"
#include "platform/dos_path.h"

namespace tb {
namespace {

using testing::AppRig;

TEST(DemoSeed, StartsOnTheReceiverWithTheDemoFileAndRange) {
  AppRig rig;
  EXPECT_EQ(
      seedDemoFolder(rig.dir),
      (std::vector<std::string>{"tunebox.cfg", "TUNEBOX.FRP", "DEMO.FRQ"}));
  rig.pastBanner();
  // False means that the key script ran out with the program still running, so the state below is
  // that of the open menu.
  EXPECT_FALSE(rig.run());
  App& app = rig.app;
  EXPECT_EQ(app.radio.radioKind, kind::kIcR7100);
  EXPECT_EQ(app.files.file.fileStem, "DEMO");
  ASSERT_EQ(app.files.file.recordCount,
            static_cast<int>(demoChannels().size()));
  EXPECT_EQ(app.files.file.record(1).frequency, "0146.52000");
  EXPECT_EQ(app.files.file.record(2).description, "MARINE CH 16");
  EXPECT_EQ(app.prompts.scanLowText, "162.4");
  EXPECT_DOUBLE_EQ(app.prompts.scanIncrement, 0.025);
  EXPECT_EQ(app.radio.tuning.mode, mode::kFm);
  EXPECT_TRUE(stampOptionOn(app.bypass));
  EXPECT_EQ(rig.text(14, 15, 45),
            "< G >    Interface Parameters=COM1:1200,N,8,1");
}

// Both existing names differ in letter case from those the seeding uses, so an exact-case check
// would miss them.
TEST(DemoSeed, KeepsTheUsersOwnFiles) {
  AppRig rig;
  writeFileAtomic(rig.dir / "demo.frq", "mine");
  writeFileAtomic(rig.dir / "TUNEBOX.CFG", "mine too");
  EXPECT_EQ(seedDemoFolder(rig.dir), (std::vector<std::string>{"TUNEBOX.FRP"}));
  EXPECT_EQ(readWholeFile(rig.dir / "demo.frq").value(), "mine");
  EXPECT_EQ(readWholeFile(rig.dir / "TUNEBOX.CFG").value(), "mine too");
  // The first call added the one file that was absent, so a second finds all three.
  EXPECT_TRUE(seedDemoFolder(rig.dir).empty());
}

TEST(DemoSeed, BusyChannelsRepeatEveryMinute) {
  std::vector<std::string> args = demoSignalArguments();
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[0], "--signal=162.4@5-~8/52");
  EXPECT_EQ(args[2], "--signal=162.55@28-~8/52");
}

}  // namespace
}  // namespace tb

#include <gtest/gtest.h>

#include "app/app_rig.h"
#include "platform/dos_path.h"
#include "shell/config_record.h"

namespace tb {
namespace {

using testing::AppRig;

std::string fixture(const char* name) {
  return readWholeFile(std::filesystem::path(TUNEBOX_SOURCE_DIR) /
                       "src/files/testdata" / name)
      .value();
}

// A working folder whose settings name STEM, with STEM.FRQ stored in
// capitals while the program asks for "STEM.frq".
void seedWorkingFile(AppRig& rig) {
  ConfigRecord config;
  config.fileStem = "STEM";
  writeConfig(rig.dir, config);
  writeFileAtomic(rig.dir / "STEM.FRQ", fixture("canonical.frq"));
}

TEST(StartUp, LoadsTheWorkingFileTheSettingsName) {
  AppRig rig;
  seedWorkingFile(rig);
  rig.pastBanner();
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(rig.text(15, 15, 38), "< H >    STANDARD File Selected \"STEM\"");
  EXPECT_GT(rig.app.files.file.recordCount, 0);
}

TEST(StartUp, QuitWithYesYesRewritesTheFileIdentically) {
  AppRig rig;
  seedWorkingFile(rig);
  std::string before = fixture("canonical.frq");
  rig.pastBanner();
  rig.type("E");
  rig.type("Y");  // save the file in memory
  rig.type("Y");  // under its own name
  rig.type("N");  // not the spectrum hits
  rig.type("Y");  // quit
  EXPECT_TRUE(rig.run());
  EXPECT_EQ(readWholeFile(rig.dir / "STEM.FRQ").value(), before);
  // The companion files and settings were written on the way out.
  EXPECT_TRUE(readWholeFile(resolveDosPath(rig.dir, "tunebox.PRE")));
  EXPECT_TRUE(readWholeFile(resolveDosPath(rig.dir, "TUNEBOX.FRP")));
  // One file per name: no "stem.frq" beside "STEM.FRQ".
  int frq = 0;
  for (const auto& e : std::filesystem::directory_iterator(rig.dir)) {
    frq += sameDosName(e.path().extension().string(), ".frq") ? 1 : 0;
  }
  EXPECT_EQ(frq, 1);
}

// The command line's stem is the file loaded first, with or without a stem
// in the settings; without one on the command line the settings decide.
TEST(StartUp, TheCommandLineStemIsLoadedFirst) {
  struct Case {
    const char* storedStem;
    const char* commandStem;
    const char* shownStem;
    bool loaded;
  } cases[] = {
      {"", "DEMO", "DEMO", true},
      {"OTHER", "DEMO", "DEMO", true},
      {"DEMO", "", "DEMO", true},
      {"", "", "", false},
  };
  for (const Case& c : cases) {
    AppRig rig;
    if (*c.storedStem != '\0') {
      ConfigRecord config;
      config.fileStem = c.storedStem;
      writeConfig(rig.dir, config);
    }
    writeFileAtomic(rig.dir / "DEMO.FRQ", fixture("canonical.frq"));
    rig.app.files.commandLine.stem = c.commandStem;
    rig.pastBanner();
    EXPECT_FALSE(rig.run());
    const std::string label = std::string(c.storedStem) + "/" + c.commandStem;
    EXPECT_EQ(rig.app.files.file.fileStem, c.shownStem) << label;
    EXPECT_EQ(rig.app.files.file.recordCount > 0, c.loaded) << label;
  }
}

TEST(StartUp, CompanionFilesAreReadAtStartUp) {
  AppRig rig;
  writeFileAtomic(rig.dir / "tunebox.PRE", fixture("tunebox.PRE"));
  writeFileAtomic(rig.dir / "TUNEBOX.BNK", fixture("TUNEBOX.BNK"));
  writeFileAtomic(rig.dir / "tunebox.frp", fixture("tunebox.frp"));
  writeFileAtomic(rig.dir / "TUNEBOX.MAC", fixture("TUNEBOX.MAC"));
  rig.pastBanner();
  rig.type("EN");  // the files are written before the question
  EXPECT_FALSE(rig.run());
  // Unchanged data read at start-up is written back as it was.
  EXPECT_EQ(readWholeFile(rig.dir / "tunebox.PRE").value(),
            fixture("tunebox.PRE"));
  EXPECT_EQ(readWholeFile(rig.dir / "tunebox.frp").value(),
            fixture("tunebox.frp"));
}

}  // namespace
}  // namespace tb

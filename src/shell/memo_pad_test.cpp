/*
 * Runs the memo pad against a real file in a temporary directory and checks the bytes it saves.
 * Keys are queued before memoPad is called, and each script ends with Esc because the pad loops
 * until it gets one. savedLines then splits the file at CR, with the line count as its first
 * entry.
 */
#include "shell/memo_pad.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dos_path.h"
#include "shell/test_support.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

constexpr int kScanUp = 72, kScanDown = 80;

// The process id and test name in the path keep parallel runs apart. dir_ has to be declared
// before rig_, whose initialiser uses it.
class MemoPadTest : public ::testing::Test {
 protected:
  MemoPadTest()
      : dir_(fs::temp_directory_path() /
             ("tb_memo_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        rig_(prepare(dir_)) {}
  ~MemoPadTest() override { fs::remove_all(dir_); }

  // Called while rig_ is being initialised, so the rig starts on an empty directory even if an
  // earlier run left files behind.
  static fs::path prepare(const fs::path& d) {
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
  }
  // The memo file's lines after the count, as written.
  std::vector<std::string> savedLines() {
    std::string bytes = readWholeFile(dir_ / "MEMOPAD.mmo").value();
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t cr = bytes.find('\r'); cr != std::string::npos;
         cr = bytes.find('\r', start)) {
      lines.push_back(bytes.substr(start, cr - start));
      start = cr + 1;
    }
    // start stands just past the last CR, so text without a closing CR leaves it short of the
    // size.
    EXPECT_EQ(start, bytes.size()) << "every line ends with CR";
    return lines;
  }

  fs::path dir_;
  testing::ShellRig rig_;
};

// Up and Down keep the cursor's column; Enter starts the next line at its
// first column.
TEST_F(MemoPadTest, TheCursorKeepsItsColumnFromLineToLine) {
  // The text is typed first, then the key is sent; an empty text sends the key alone.
  struct Step {
    const char* text;
    int scanCode;  // 0: none
  };
  struct Case {
    std::vector<Step> steps;
    const char* line1;
    const char* line2;
  } cases[] = {
      {{{"abcde", kScanDown}, {"X\r", 0}}, "abcde", "     X"},
      {{{"abcde\r", 0}, {"X\r", 0}}, "abcde", "X"},
      {{{"abcde", kScanDown}, {"", kScanUp}, {"X\r", 0}}, "abcdeX", ""},
      {{{"ab", kScanDown},
        {"cd", kScanDown},
        {"", kScanUp},
        {"", kScanUp},
        {"X\r", 0}},
       "ab  X",
       "  cd"},
  };
  for (const Case& c : cases) {
    // A new rig and no memo file, so that every case starts from an empty pad.
    testing::ShellRig rig(dir_);
    fs::remove(dir_ / "MEMOPAD.mmo");
    for (const Step& s : c.steps) {
      rig.console.type(s.text);
      if (s.scanCode != 0) {
        rig.console.extended(s.scanCode);
      }
    }
    // The Enter that closes each script has already stored the line with the X; Esc then ends the
    // edit of the line below it.
    rig.console.key(27);
    memoPad(rig.shell, "");
    std::vector<std::string> lines = savedLines();
    ASSERT_EQ(lines.size(), 41u) << c.line1;
    EXPECT_EQ(lines[0], " 40 ");
    EXPECT_EQ(lines[1], c.line1);
    EXPECT_EQ(lines[2], c.line2) << c.line1;
  }
}

// A memo longer than the pad's 40 lines, written with CR LF elsewhere,
// comes back whole, with CR alone.
TEST_F(MemoPadTest, SavingKeepsEveryLineReadAndEndsThemWithCr) {
  // Five lines more than the pad's 40. Were CR LF read as two line ends, empty lines would appear
  // between the others.
  std::string bytes = " 45 \r\n";
  for (int i = 1; i <= 45; ++i) {
    bytes += "line " + std::to_string(i) + "\r\n";
  }
  writeFileAtomic(dir_ / "MEMOPAD.mmo", bytes);
  rig_.console.key(27);
  memoPad(rig_.shell, "");
  std::vector<std::string> lines = savedLines();
  ASSERT_EQ(lines.size(), 46u);
  EXPECT_EQ(lines[0], " 45 ");
  EXPECT_EQ(lines[1], "line 1");
  EXPECT_EQ(lines[45], "line 45");
}

}  // namespace
}  // namespace tb

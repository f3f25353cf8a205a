/*
 * Checks the channel file reader at two levels: single lines given straight to parseMemoryLine,
 * then whole files given to loadMemoryFile. The file tests share a fixture that makes a scratch
 * folder and removes it afterwards. Refusals are matched on a part of the message, so a file
 * turned down for the wrong reason fails the test too.
 */
#include "memory_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tb::rigsim {
namespace {

TEST(MemoryStoreTest, ChannelLines) {
  struct Row {
    const char* line;
    bool ok;
    int key;
    uint64_t hz;
    int mode;
  };
  // The refused rows each break one rule: too few words, a bad channel, a bad frequency, a mode
  // above 255, nine words, and a bank above 55.
  const Row rows[] = {
      {"10 145.5 5", true, 10, 145500000, 5},
      {"92B 14.195 3", true, 92 + kHalfB, 14195000, 3},
      {"1:0 433.125 128", true, 100, 433125000, 128},
      {"7 145.5 N 1 0 0 12500", true, 7, 145500000, 'N'},
      {"7 145.5", false, 0, 0, 0},
      {"x 145.5 5", false, 0, 0, 0},
      {"7 abc 5", false, 0, 0, 0},
      {"7 145.5 999", false, 0, 0, 0},
      {"7 145.5 5 1 2 3 4 5 6", false, 0, 0, 0},
      {"56:0 145.5 5", false, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    std::string error;
    auto entry = parseMemoryLine(r.line, error);
    ASSERT_EQ(entry.has_value(), r.ok) << error;
    if (!r.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(entry->first, r.key);
    EXPECT_EQ(entry->second.hz, r.hz);
    EXPECT_EQ(entry->second.mode, r.mode);
  }
  std::string error;
  auto full = parseMemoryLine("3 7.1 2 1 2 3 5000 1", error);
  ASSERT_TRUE(full);
  // The values follow the member order of MemoryChannel, and those after the mode differ from
  // their neighbours, so two swapped fields would show up.
  EXPECT_EQ(full->second, (MemoryChannel{7100000, 2, 1, 2, 3, 5000, 1}));
  EXPECT_FALSE(loadMemoryFile("/nonexistent/memories", error));
}

// The process id in the folder name keeps test processes running at the same time out of each
// other's files.
class MemoryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("tb_memfile_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& text) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::filesystem::path dir_;
};

// Anything but a plain file of channels is refused with a reason, and the
// refusal comes before the file is read whole: a huge line, an endless
// device or a FIFO with no writer neither fills memory nor blocks.
TEST_F(MemoryFileTest, RefusesWhatIsNotAFileOfChannels) {
  std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The first line is valid, so the load has to reach the second, whose 5000000 digits go far past
  // what is read of a file.
  std::string longLine =
      write("long", "1 145.5 5\n" + std::string(5000000, '7'));
  std::string many;
  // One line over the limit, yet the text is far below the size bound, so only the line count can
  // refuse it.
  for (int i = 0; i < 4001; ++i) {
    many += std::to_string(i) + " 145.5 5\n";
  }
  std::string tooMany = write("many", many);
  struct Row {
    std::string path;
    const char* reason;
  } rows[] = {
      {"/dev/zero", "not a regular file"},
      {fifo, "not a regular file"},
      {dir_.string(), "not a regular file"},
      {longLine, "line too long"},
      {tooMany, "more than 4000 lines"},
      {"/nonexistent/memories", "cannot read"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    std::string error;
    EXPECT_FALSE(loadMemoryFile(r.path, error));
    EXPECT_NE(error.find(r.reason), std::string::npos) << error;
  }
}

TEST_F(MemoryFileTest, ReadsEveryLineUpToTheLimit) {
  std::string text = "# comment\n\n";
  // With the comment and the blank line this makes exactly 4000 lines. The "\r\n" ends show that a
  // carriage return does not spoil the last field.
  for (int i = 0; i < 3998; ++i) {
    text += std::to_string(i) + " 145.5 5\r\n";
  }
  std::string error;
  auto store = loadMemoryFile(write("full", text), error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->size(), 3998u);
  EXPECT_EQ(store->at(3997).hz, 145500000u);
  // A last line without its line end still counts.
  store = loadMemoryFile(write("tail", "4 7.1 2"), error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->at(4).hz, 7100000u);
  // The good first line does not save the file, and the message must carry the number of the
  // second.
  write("bad", "4 7.1 2\n5 x 2\n");
  EXPECT_FALSE(loadMemoryFile((dir_ / "bad").string(), error));
  EXPECT_NE(error.find(":2: bad frequency"), std::string::npos) << error;
}

}  // namespace
}  // namespace tb::rigsim

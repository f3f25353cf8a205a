#include "memory_store.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(full->second, (MemoryChannel{7100000, 2, 1, 2, 3, 5000, 1}));
  EXPECT_FALSE(loadMemoryFile("/nonexistent/memories", error));
}

}  // namespace
}  // namespace tb::rigsim

/*
 * Checks the field parser and the arithmetic on fixed sample texts, then runs the real readers
 * once against the live process. The sample cases vary only the limits and the cgroup figure, so
 * each expected value can be worked out from the two texts. The live test can only check bounds,
 * since its numbers change from run to run.
 */
#include "platform/memory_report.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace tb {
namespace {

constexpr int64_t kKiB = 1024;

// The separators are tabs followed by blanks, as in /proc/self/status, so the parser has to skip
// both.
const char* kStatus =
    "Name:\ttunebox\n"
    "VmPeak:\t    9000 kB\n"
    "VmSize:\t    8000 kB\n"
    "VmData:\t     600 kB\n"
    "VmStk:\t     132 kB\n"
    "Threads:\t1\n";

const char* kMeminfo =
    "MemTotal:       16000000 kB\n"
    "MemFree:         1000000 kB\n"
    "MemAvailable:    4000000 kB\n"
    "SwapFree:         500000 kB\n";

TEST(MemoryReport, ProcFields) {
  EXPECT_EQ(procField(kStatus, "VmData"), 600 * kKiB);
  EXPECT_EQ(procField(kStatus, "VmStk"), 132 * kKiB);
  EXPECT_EQ(procField(kStatus, "Threads"), 1);  // no unit: as it stands
  EXPECT_EQ(procField(kMeminfo, "MemAvailable"), 4000000 * kKiB);
  EXPECT_EQ(procField(kStatus, "VmSwap"), std::nullopt);
  // A name is matched whole, not as the start of a longer one.
  EXPECT_EQ(procField(kStatus, "Vm"), std::nullopt);
  EXPECT_EQ(procField(kStatus, "VmPea"), std::nullopt);
  // The field is there but holds no number, which gives the same answer as a missing field.
  EXPECT_EQ(procField("VmData:\tlots\n", "VmData"), std::nullopt);
  EXPECT_EQ(procField("", "VmData"), std::nullopt);
}

// Uses are fixed at VmData 600, VmSize 8000 and VmStk 132 kB. A 10000 KiB address-space limit
// therefore leaves 2000 KiB, and a 1000 KiB data limit leaves 400. In the last case the rooms are
// 100 - 600 = -500 and 100 - 132 = -32, both clamped to 0.
TEST(MemoryReport, FiguresFromLimitsAndUse) {
  struct Case {
    const char* what;
    std::optional<int64_t> data, address, stack, cgroup;
    MemoryFigures expected;
  } cases[] = {
      {"no limits: available memory, plus swap for data",
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       {4000000 * kKiB, 4500000 * kKiB, 4000000 * kKiB}},
      {"stack limit: room under it",
       std::nullopt,
       std::nullopt,
       8192 * kKiB,
       std::nullopt,
       {4000000 * kKiB, 4500000 * kKiB, (8192 - 132) * kKiB}},
      {"data limit caps the heap too",
       1000 * kKiB,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       {400 * kKiB, 400 * kKiB, 4000000 * kKiB}},
      {"address-space limit when there is no data limit",
       std::nullopt,
       10000 * kKiB,
       std::nullopt,
       std::nullopt,
       {2000 * kKiB, 2000 * kKiB, 4000000 * kKiB}},
      {"cgroup below the machine's free memory",
       std::nullopt,
       std::nullopt,
       std::nullopt,
       300 * kKiB,
       {300 * kKiB, (300 + 500000) * kKiB, 300 * kKiB}},
      {"over a limit: zero, never negative",
       100 * kKiB,
       std::nullopt,
       100 * kKiB,
       std::nullopt,
       {0, 0, 0}},
  };
  for (const Case& c : cases) {
    MemorySources s;
    s.status = kStatus;
    s.meminfo = kMeminfo;
    s.dataLimit = c.data;
    s.addressLimit = c.address;
    s.stackLimit = c.stack;
    s.cgroupFree = c.cgroup;
    MemoryFigures f = memoryFigures(s);
    EXPECT_EQ(f.string, c.expected.string) << c.what;
    EXPECT_EQ(f.data, c.expected.data) << c.what;
    EXPECT_EQ(f.stack, c.expected.stack) << c.what;
  }
}

TEST(MemoryReport, UnreadableSourcesGiveZeroNotGarbage) {
  // With both texts empty and no limits set, every figure falls back on a missing MemAvailable,
  // which counts as 0.
  MemoryFigures f = memoryFigures(MemorySources{});
  EXPECT_EQ(f.string, 0);
  EXPECT_EQ(f.data, 0);
  EXPECT_EQ(f.stack, 0);
}

TEST(MemoryReport, ThisProcess) {
  MemorySources s = readMemorySources();
  ASSERT_TRUE(procField(s.status, "VmStk").has_value());
  // Must be an ASSERT, because the next line dereferences the same optional.
  ASSERT_TRUE(procField(s.meminfo, "MemTotal").has_value());
  int64_t total = *procField(s.meminfo, "MemTotal");

  MemoryFigures f = memoryReport();
  EXPECT_GT(f.string, 0);
  EXPECT_LE(f.string, total);
  EXPECT_GT(f.data, 0);
  EXPECT_GT(f.stack, 0);
  rlimit rl{};
  ASSERT_EQ(getrlimit(RLIMIT_STACK, &rl), 0);
  if (rl.rlim_cur != RLIM_INFINITY) {
    // Strictly less, because the stack already in use is subtracted from the limit.
    EXPECT_LT(f.stack, static_cast<int64_t>(rl.rlim_cur));
  }
}

}  // namespace
}  // namespace tb

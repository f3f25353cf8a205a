/*
 * Exercises whole-file reading and atomic replacement on real files, links and pipes in a folder
 * made for each test and removed after it. Results are judged by what is left on disk: contents,
 * permission bits, link targets and the exact set of names, which exposes forgotten temporaries.
 * Cases that could block or be killed by a signal run in a forked child, whose exit status carries
 * the verdict back.
 */
#include "platform/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "platform/program_error.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

class WholeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test programs running at the same time out of each
    // other's folders.
    dir_ = fs::temp_directory_path() /
           ("tb_wholefile_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier process with the same id may have died before its clean-up.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string get(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Lists dot files too, so leftover temporaries show up, and gives links under their own names.
  // The set makes comparisons independent of directory order; subfolders are not entered.
  std::set<std::string> names(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
      out.insert(e.path().filename().string());
    }
    return out;
  }
  // Follows links, so it reports the target's bits. The mask keeps set-user-id, set-group-id and
  // sticky along with the nine permission bits.
  unsigned modeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
  }

  fs::path dir_;
};

// Runs `body` in a child process, which exits with the body's result. A
// child still running after a generous bound is killed and counts as hung,
// so a blocking open fails the test instead of stalling the suite.
int inChild(const std::function<int()>& body) {
  pid_t pid = ::fork();
  // _exit() keeps the child from running the test program's own exit handlers and flushing its
  // inherited buffers a second time.
  if (pid == 0) {
    ::_exit(body());
  }
  int status = 0;
  // 1000 ticks of 20 ms give the child about 20 seconds.
  for (int tick = 0; tick < 1000; ++tick) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      // Only eight bits of the body's result survive, so bodies return small codes. Death by a
      // signal is reported as 128 plus its number, which the codes used here never reach.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

TEST_F(WholeFileTest, ReadsOnlyRegularFilesAndOnlyUpToTheLimit) {
  put(dir_ / "plain", "0123456789");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir_ / "zero");
  fs::create_symlink(dir_ / "plain", dir_ / "link");
  fs::create_directory(dir_ / "folder");
  struct Case {
    const char* name;
    size_t limit;
    std::optional<std::string> expected;
  } cases[] = {
      {"plain", 100, "0123456789"},    {"plain", 4, "0123"},
      {"link", 100, "0123456789"},      // a link to a regular file is that file
      {"fifo", 100, std::nullopt},      // would block in open() for a writer
      {"zero", 1 << 30, std::nullopt},  // a device never ends
      {"folder", 100, std::nullopt},   {"missing", 100, std::nullopt},
  };
  for (const auto& c : cases) {
    const fs::path p = dir_ / c.name;
    // The comparison is made inside the child, since the text it read cannot come back through an
    // exit status.
    int result = inChild(
        [&] { return readWholeFile(p, c.limit) == c.expected ? 0 : 1; });
    EXPECT_EQ(result, 0) << c.name << " (-1: hung)";
  }
}

TEST_F(WholeFileTest, ReplacingAFileKeepsItsPermissionBits) {
  // 0444 shows that a read-only file can still be replaced: the rename needs write permission on
  // the folder, not on the old file.
  for (unsigned mode : {0600u, 0640u, 0755u, 0444u, 0604u}) {
    const fs::path p = dir_ / "keep.cfg";
    put(p, "old");
    ASSERT_EQ(::chmod(p.c_str(), mode), 0);
    writeFileAtomic(p, "new");
    EXPECT_EQ(get(p), "new");
    EXPECT_EQ(modeOf(p), mode) << std::oct << mode;
    // Without this, put() could not reopen the 0444 file in the next round when run by an ordinary
    // user.
    fs::remove(p);
  }
  // A new file gets the usual bits: readable, not executable.
  writeFileAtomic(dir_ / "fresh.cfg", "x");
  // Only the owner's bits are compared, because the umask of whoever runs the tests may clear the
  // others.
  EXPECT_EQ(modeOf(dir_ / "fresh.cfg") & 0700, 0600u);
}

TEST_F(WholeFileTest, WritingThroughALinkReplacesItsTarget) {
  fs::create_directories(dir_ / "real");
  fs::create_directories(dir_ / "work");
  struct Case {
    const char* what;
    // Called inside the loop, after the target has been written, so each link is created just
    // before it is used.
    std::function<fs::path()> makeLink;  // returns the name written to
    fs::path target;
  } cases[] = {
      {"relative link into another folder",
       [&] {
         // A relative link is resolved from the folder holding the link: from work,
         // "../real/a.frq" leads to real/a.frq. Resolving it from the current directory would miss
         // the file.
         fs::create_symlink("../real/a.frq", dir_ / "work" / "A.FRQ");
         return dir_ / "work" / "A.FRQ";
       },
       dir_ / "real" / "a.frq"},
      {"absolute link",
       [&] {
         fs::create_symlink(dir_ / "real" / "b.frq", dir_ / "work" / "B.FRQ");
         return dir_ / "work" / "B.FRQ";
       },
       dir_ / "real" / "b.frq"},
      {"chain of two links",
       [&] {
         // The name leads from work/C.FRQ to real/c.frq and on to real/b2.frq. The second link has
         // no folder part, so it must be taken relative to real, not work.
         fs::create_symlink("b2.frq", dir_ / "real" / "c.frq");
         fs::create_symlink("../real/c.frq", dir_ / "work" / "C.FRQ");
         return dir_ / "work" / "C.FRQ";
       },
       dir_ / "real" / "b2.frq"},
  };
  for (const auto& c : cases) {
    put(c.target, "old");
    ::chmod(c.target.c_str(), 0640);
    const fs::path name = c.makeLink();
    // Comparing the link's stored text also catches a link that was recreated with a different
    // path to the same file.
    const auto linkBefore = fs::read_symlink(name);
    writeFileAtomic(name, "new");
    EXPECT_TRUE(fs::is_symlink(name)) << c.what;
    EXPECT_EQ(fs::read_symlink(name), linkBefore) << c.what;
    EXPECT_EQ(get(c.target), "new") << c.what;
    EXPECT_EQ(modeOf(c.target), 0640u) << c.what;
  }
  // The temporaries went to the target's folder and are gone.
  EXPECT_EQ(names(dir_ / "real"),
            (std::set<std::string>{"a.frq", "b.frq", "b2.frq", "c.frq"}));
  EXPECT_EQ(names(dir_ / "work"),
            (std::set<std::string>{"A.FRQ", "B.FRQ", "C.FRQ"}));

  // A link whose target does not exist yet creates it.
  fs::create_symlink("../real/new.frq", dir_ / "work" / "NEW.FRQ");
  writeFileAtomic(dir_ / "work" / "NEW.FRQ", "made");
  EXPECT_TRUE(fs::is_symlink(dir_ / "work" / "NEW.FRQ"));
  EXPECT_EQ(get(dir_ / "real" / "new.frq"), "made");

  // A loop of links is an error, not a hang, and nothing is written.
  fs::create_symlink("LOOP2", dir_ / "work" / "LOOP1");
  // Each name leads to the other, so the walk never meets a plain file and ends at its hop limit
  // with an error.
  fs::create_symlink("LOOP1", dir_ / "work" / "LOOP2");
  EXPECT_THROW(writeFileAtomic(dir_ / "work" / "LOOP1", "x"), ProgramError);
  EXPECT_TRUE(fs::is_symlink(dir_ / "work" / "LOOP1"));
}

TEST_F(WholeFileTest, TemporaryNeverOpensAPlantedName) {
  put(dir_ / "victim", "precious");
  // Number 42 is taken by a link and 43 by a plain file. Both make the exclusive create fail with
  // EEXIST, so the search starting at 42 settles on 44.
  fs::create_symlink(dir_ / "victim", dir_ / ".x.cfg.tmp000042");
  put(dir_ / ".x.cfg.tmp000043", "someone's");
  fs::path chosen;
  int fd = createTemporaryFor(dir_, "x.cfg", 42, chosen, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "tmp", 3), 3);
  ::close(fd);
  EXPECT_EQ(chosen, dir_ / ".x.cfg.tmp000044");
  EXPECT_EQ(get(dir_ / "victim"), "precious");
  EXPECT_EQ(get(dir_ / ".x.cfg.tmp000043"), "someone's");
  EXPECT_EQ(get(chosen), "tmp");
}

TEST_F(WholeFileTest, SavingRemovesThatFilesStaleTemporaries) {
  put(dir_ / "victim", "precious");
  put(dir_ / "x.cfg", "old");
  // Three digits count as a temporary just as six do; "abc" fails on its characters and "1234567"
  // on its length. The link 000003 has a matching name but survives because it is not a regular
  // file.
  put(dir_ / ".x.cfg.tmp123", "left by a kill");
  put(dir_ / ".x.cfg.tmp000001", "left by a kill");
  put(dir_ / ".x.cfg.tmpabc", "not ours");
  put(dir_ / ".x.cfg.tmp1234567", "not ours");
  put(dir_ / ".y.cfg.tmp000002", "another file's");
  fs::create_symlink(dir_ / "victim", dir_ / ".x.cfg.tmp000003");
  writeFileAtomic(dir_ / "x.cfg", "new");
  EXPECT_EQ(get(dir_ / "x.cfg"), "new");
  EXPECT_EQ(names(dir_),
            (std::set<std::string>{"victim", "x.cfg", ".x.cfg.tmpabc",
                                   ".x.cfg.tmp1234567", ".y.cfg.tmp000002",
                                   ".x.cfg.tmp000003"}));
  EXPECT_EQ(get(dir_ / "victim"), "precious");
}

TEST_F(WholeFileTest, FileSizeLimitIsReportedAsDiskFull) {
  const fs::path p = dir_ / "big.frq";
  put(p, "old");
  // The size limit and the ignored signal apply to a whole process, so they are confined to a
  // child.
  int result = inChild([&] {
    ignoreFileSizeSignal();
    rlimit small{};
    ::getrlimit(RLIMIT_FSIZE, &small);
    // Only the soft limit is lowered. The first write() can store 100 of the 1000 bytes; the next
    // one fails with EFBIG, so the error arrives after a partial write.
    small.rlim_cur = 100;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) {
      // 10 means the limit could not be set, 11 a different error code, 12 that no error was
      // thrown.
      return 10;
    }
    try {
      writeFileAtomic(p, std::string(1000, 'x'));
    } catch (const ProgramError& e) {
      return e.code() == errc::kDiskFull ? 0 : 11;
    }
    return 12;
  });
  EXPECT_EQ(result, 0) << "128 + " << SIGXFSZ << ": killed by the limit";
  EXPECT_EQ(get(p), "old");
  // The partly written temporary must be gone as well.
  EXPECT_EQ(names(dir_), (std::set<std::string>{"big.frq"}));
}

}  // namespace
}  // namespace tb

#include "platform/whole_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <random>

#include "platform/program_error.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// The kernel gives up on link chains at 40 hops; so do we.
constexpr int kMaxLinkHops = 40;
constexpr uint32_t kTemporaryNumbers = 1000000;
constexpr int kTemporaryAttempts = 100;

std::string temporaryPrefix(const std::string& base) {
  return "." + base + ".tmp";
}

// Where a save really lands: the name itself, or the file at the end of its
// chain of symbolic links (which need not exist yet). Replacing the link
// with a plain file would leave its target with the old contents.
fs::path replacementTarget(const fs::path& path, const std::string& where) {
  fs::path p = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      return p;
    }
    char buf[PATH_MAX];
    ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
    if (n < 0) {
      throw errnoError(errno, ErrnoSource::kFile, where);
    }
    if (static_cast<size_t>(n) >= sizeof buf) {
      throw errnoError(ENAMETOOLONG, ErrnoSource::kFile, where);
    }
    fs::path next(std::string(buf, static_cast<size_t>(n)));
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  throw errnoError(ELOOP, ErrnoSource::kFile, where);
}

// ".BASE.tmp" followed by one to six digits: what this program names its
// temporaries.
bool isTemporaryName(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 6 ||
      name.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') {
      return false;
    }
  }
  return true;
}

// A run killed between creating its temporary and renaming it leaves the
// temporary behind; the next save of the same file clears them. Only plain
// files of ours are removed, never what a link or another user put there.
void removeStaleTemporaries(const fs::path& dir, const std::string& base) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) {
    return;
  }
  const std::string prefix = temporaryPrefix(base);
  const int dfd = ::dirfd(d);
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!isTemporaryName(name, prefix)) {
      continue;
    }
    struct stat st {};
    if (::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
      ::unlinkat(dfd, name.c_str(), 0);
    }
  }
  ::closedir(d);
}

// The rename is only durable once the folder itself reaches the disk. A
// folder that cannot be synced (some file systems refuse) has still been
// updated, so nothing is reported.
void syncFolder(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

std::optional<std::string> readWholeFile(const fs::path& path,
                                         size_t maxBytes) {
  // Non-blocking: opening a FIFO for reading would otherwise wait for a
  // writer. The type is checked on the open descriptor, not the name.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  char buf[65536];
  while (out.size() < maxBytes) {
    size_t want = std::min(sizeof buf, maxBytes - out.size());
    ssize_t n = ::read(fd, buf, want);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) {
      break;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

int createTemporaryFor(const fs::path& dir, const std::string& base,
                       uint32_t firstNumber, fs::path& chosen, unsigned mode) {
  const std::string prefix = temporaryPrefix(base);
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    char digits[8];
    std::snprintf(
        digits, sizeof digits, "%06u",
        (firstNumber + static_cast<uint32_t>(attempt)) % kTemporaryNumbers);
    fs::path candidate = dir / (prefix + digits);
    // O_EXCL refuses any existing entry, a planted link included, so
    // nothing outside this write can be truncated through the name.
    int fd = ::open(candidate.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      chosen = candidate;
      return fd;
    }
    if (errno != EEXIST) {
      return -1;
    }
  }
  errno = EEXIST;
  return -1;
}

void writeFileAtomic(const fs::path& path, std::string_view bytes) {
  const std::string where = "write " + path.filename().string();
  const fs::path target = replacementTarget(path, where);
  fs::path dir = target.parent_path();
  if (dir.empty()) {
    dir = ".";
  }
  const std::string base = target.filename().string();
  removeStaleTemporaries(dir, base);

  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  std::random_device rd;
  fs::path tmp;
  // A new file gets the usual bits (the umask applies); a replaced one
  // keeps its own, set below without the umask in the way.
  int fd = createTemporaryFor(dir, base, rd() % kTemporaryNumbers, tmp,
                              replacing ? 0600 : 0666);
  if (fd < 0) {
    throw errnoError(errno, ErrnoSource::kFile, where);
  }
  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(tmp.c_str());
    throw errnoError(err, ErrnoSource::kFile, where);
  };
  if (replacing) {
    // Owner and group can only be kept where the system allows it (root,
    // or a group the user belongs to); the permission bits always can.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      (void)!::fchown(fd, old.st_uid, old.st_gid);
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) {
      fail(errno);
    }
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    fail(errno);
  }
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    throw errnoError(err, ErrnoSource::kFile, where);
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    throw errnoError(err, ErrnoSource::kFile, where);
  }
  syncFolder(dir);
}

void ignoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace tb

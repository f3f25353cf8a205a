#include "platform/dos_path.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <random>

#include "platform/program_error.h"

namespace tb {

bool sameDosName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

namespace {

// Finds an entry of `dir` whose name equals `part` ignoring case; prefers an
// exact match.
std::optional<std::string> findEntry(const fs::path& dir,
                                     const std::string& part) {
  std::error_code ec;
  if (fs::exists(dir / part, ec)) {
    return part;
  }
  fs::directory_iterator it(dir, ec);
  if (ec) {
    return std::nullopt;
  }
  for (const auto& entry : it) {
    std::string name = entry.path().filename().string();
    if (sameDosName(name, part)) {
      return name;
    }
  }
  return std::nullopt;
}

bool matchFrom(std::string_view p, std::string_view n) {
  size_t pi = 0, ni = 0, starP = std::string_view::npos, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() &&
        (p[pi] == '?' || std::toupper(static_cast<unsigned char>(p[pi])) ==
                             std::toupper(static_cast<unsigned char>(n[ni])))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      starP = pi++;
      starN = ni;
    } else if (starP != std::string_view::npos) {
      pi = starP + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') {
    ++pi;
  }
  return pi == p.size();
}

}  // namespace

bool dosWildcardMatch(std::string_view pattern, std::string_view name) {
  if (matchFrom(pattern, name)) {
    return true;
  }
  // DOS treats a name without an extension as ending in "." for matching.
  if (name.find('.') == std::string_view::npos) {
    std::string dotted(name);
    dotted.push_back('.');
    return matchFrom(pattern, dotted);
  }
  return false;
}

fs::path resolveDosPath(const fs::path& base, std::string_view dosName) {
  std::string name(dosName);
  fs::path result = base;
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) &&
      name[1] == ':') {
    result = "/";
    name.erase(0, 2);
  }
  for (char& c : name) {
    if (c == '\\') {
      c = '/';
    }
  }
  if (!name.empty() && name[0] == '/') {
    result = "/";
  }
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string part = name.substr(
        start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty() && part != ".") {
      if (part == "..") {
        result /= part;
      } else if (auto found = findEntry(result, part)) {
        result /= *found;
      } else {
        result /= part;
      }
    }
    if (slash == std::string::npos) {
      break;
    }
    start = slash + 1;
  }
  return result;
}

std::optional<std::string> readWholeFile(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return std::nullopt;
  }
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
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

void writeFileAtomic(const fs::path& path, std::string_view bytes) {
  const std::string where = "write " + path.filename().string();
  fs::path dir = path.parent_path();
  if (dir.empty()) {
    dir = ".";
  }
  std::random_device rd;
  fs::path tmp = dir / ("." + path.filename().string() + ".tmp" +
                        std::to_string(rd() % 1000000));
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    throw errnoError(errno, ErrnoSource::kFile, where);
  }
  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(tmp.c_str());
    throw errnoError(err, ErrnoSource::kFile, where);
  };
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
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    throw errnoError(err, ErrnoSource::kFile, where);
  }
}

}  // namespace tb

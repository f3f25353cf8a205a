/*
 * Maps DOS-style names onto a file system that may tell upper from lower case. resolveDosPath
 * walks a name part by part and asks findEntry for the spelling on disk, which compares names with
 * sameDosName. Wildcard matching is separate and works on strings alone, without touching the
 * disk.
 */
#include "platform/dos_path.h"

#include <cctype>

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
  // The direct lookup comes first, so that with both "a.cfg" and "A.CFG" present each can still be
  // reached by its own spelling.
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

// Matches with one remembered star: on a mismatch the latest star takes one more character of the
// name and matching resumes just after it. Earlier stars need no second try.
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
    // For "*.*" and "README" the first try finds no point; with "README." the first star takes
    // "README" and the last one takes nothing.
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
  // Each part is looked up in the folder resolved so far, so "DATA/air.frq" first becomes "Data"
  // and then finds "Air.FRQ" inside it. Empty parts, from doubled or trailing slashes, are
  // skipped, and an empty name returns the base.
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

}  // namespace tb

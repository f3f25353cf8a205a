/*
 * Turns a DOS pattern into a sorted list of names and hands the list out one entry per call.
 * firstDirEntry reads the whole folder into the Shell and sets the position to 0; nextDirEntry
 * then works from that stored list alone. Starting another listing therefore replaces the one in
 * progress, and files created meanwhile do not appear.
 */
#include "shell/dir_listing.h"

#include <algorithm>

#include "platform/dos_path.h"
#include "shell/format.h"

namespace tb {

std::vector<std::string> listDosPattern(const std::filesystem::path& workDir,
                                        const std::string& pattern) {
  std::string p = pattern;
  std::replace(p.begin(), p.end(), '\\', '/');
  std::string folder, mask = p;
  size_t slash = p.rfind('/');
  if (slash != std::string::npos) {
    folder = p.substr(0, slash + 1);
    mask = p.substr(slash + 1);
  } else if (p.size() >= 2 && p[1] == ':') {
    // A drive without a slash gets one: "C:*.FRQ" becomes folder "C:/" and mask "*.FRQ".
    folder = p.substr(0, 2) + "/";
    mask = p.substr(2);
  }
  if (mask.empty()) {
    mask = "*.*";
  }
  std::filesystem::path dir =
      folder.empty() ? workDir : resolveDosPath(workDir, folder);
  std::vector<std::string> out;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) {
    return out;
  }
  std::vector<std::pair<std::string, bool>> found;
  for (const auto& e : it) {
    std::string name = e.path().filename().string();
    if (dosWildcardMatch(mask, name)) {
      found.emplace_back(name, e.is_directory(ec));
    }
  }
  // The resolved path is compared, so a pattern that reaches the root indirectly still gets no dot
  // entries.
  auto canonical = std::filesystem::weakly_canonical(dir, ec);
  if (!ec && canonical != canonical.root_path()) {
    for (const char* dots : {".", ".."}) {
      if (dosWildcardMatch(mask, dots)) {
        found.emplace_back(dots, true);
      }
    }
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return upperCase(a.first) < upperCase(b.first);
  });
  for (const auto& [name, isDir] : found) {
    // Cut after matching and sorting, so a longer name is no longer the full name on disk.
    std::string shown = name.substr(0, 13);
    out.push_back(isDir ? "\\" + shown : shown);
  }
  return out;
}

std::string firstDirEntry(Shell& sh, const std::string& pattern) {
  std::string p = pattern.empty() ? "*.frq" : pattern;
  std::string shown = "Dir=" + upperCase(p);
  int col = std::max(1, 40 - static_cast<int>(p.size()) / 2 - 4);
  sh.screen.printAt(1, col, shown, sh.currentAttr());
  sh.dirEntries = listDosPattern(sh.platform.workDir, upperCase(p));
  sh.dirNext = 0;
  return nextDirEntry(sh);
}

std::string nextDirEntry(Shell& sh) {
  if (sh.dirNext >= sh.dirEntries.size()) {
    return "";
  }
  return sh.dirEntries[sh.dirNext++];
}

}  // namespace tb

/*
 * Builds a list of candidate folders in order of preference and returns the first that holds the
 * marker file.
 */
#include "platform/data_dir.h"

#include <system_error>
#include <vector>

namespace tb {

std::filesystem::path findShippedDataDir(
    const std::filesystem::path& exe, std::string_view fromBinDir,
    const std::filesystem::path& configured) {
  std::vector<std::filesystem::path> candidates;
  if (!exe.empty()) {
    std::filesystem::path bin = exe.parent_path();
    if (!fromBinDir.empty()) {
      candidates.push_back((bin / fromBinDir).lexically_normal());
    }
    // For /src/build-run/tunebox this is /src/data.
    candidates.push_back((bin.parent_path() / "data").lexically_normal());
  }
  candidates.push_back(configured);
  for (const std::filesystem::path& dir : candidates) {
    std::error_code ec;
    // With the error code, a folder that cannot be examined counts as not holding the file instead
    // of throwing.
    if (std::filesystem::is_regular_file(dir / "TUNEBOX.ovl", ec)) {
      return dir;
    }
  }
  return configured;
}

std::filesystem::path runningExecutable() {
  std::error_code ec;
  std::filesystem::path self =
      std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self;
}

}  // namespace tb

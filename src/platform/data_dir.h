#pragma once

#include <filesystem>
#include <string_view>

namespace tb {

/// The folder that holds the shipped read-only files (TUNEBOX.ovl), for an
/// executable at `exe`. The first folder that holds TUNEBOX.ovl wins:
///   1. `exe`'s folder + `fromBinDir` (the installed layout, e.g.
///      "../share/tunebox"), so that an install tree moved elsewhere or a
///      package unpacked into a scratch root still finds its own files;
///   2. the source tree's data/ folder when `exe` sits in a build folder
///      directly inside it (build-run/tunebox);
///   3. `configured`, the folder the build was configured to install to.
/// When none holds the file, `configured`: the program then starts without
/// large letters and help, as with a missing file.
std::filesystem::path findShippedDataDir(
    const std::filesystem::path& exe, std::string_view fromBinDir,
    const std::filesystem::path& configured);

/// The path of the running executable (from /proc/self/exe); empty when
/// the system does not say.
std::filesystem::path runningExecutable();

}  // namespace tb

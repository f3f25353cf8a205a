#pragma once

#include <string>
#include <vector>

#include "shell/shell.h"

namespace tb {

/// Entries of the folder named by a DOS pattern ("*.FRQ", "DATA\*.*",
/// "C:\RADIO\*.SCN") whose names match its mask without regard to case,
/// sorted by name; directories come as "\NAME". "." and ".." are listed as
/// DOS lists them for a folder below the root.
std::vector<std::string> listDosPattern(const std::filesystem::path& workDir,
                                        const std::string& pattern);

/// Starts a listing: an empty pattern means "*.frq"; shows "Dir=" and the
/// upper-cased pattern on row 1 and returns the first entry ("" for none).
std::string firstDirEntry(Shell& sh, const std::string& pattern);
/// The next entry of the listing; "" when there are no more.
std::string nextDirEntry(Shell& sh);

}  // namespace tb

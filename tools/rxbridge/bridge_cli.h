#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace tb {

/// Runs rxbridge's command line (the words after the program name) in
/// `workDir`: import, export, --help, --version. Reports go to `out`,
/// failures as one line to `err`. Returns the exit status: 0 done, 1 the
/// files refused, 2 a wrong command line.
int runBridgeCommand(const std::vector<std::string>& args,
                     const std::filesystem::path& workDir, std::ostream& out,
                     std::ostream& err);

/// The --help text.
std::string bridgeUsage();

}  // namespace tb

#pragma once

// The demo a newcomer starts with ./scripts/run.sh: settings for an Icom
// receiver on COM1 (the emulator's pseudo-terminal), a small frequency file
// of well-known public channels, and the emulator's schedule of busy
// channels.

#include <filesystem>
#include <string>
#include <vector>

namespace tb {

/// One channel of the demo file.
struct DemoChannel {
  const char* frequency;
  int mode;
  const char* description;
  const char* comment;
  const char* increment;
};
const std::vector<DemoChannel>& demoChannels();

/// The demo file's stem.
inline constexpr const char* kDemoStem = "DEMO";

/// Writes the demo settings (tunebox.cfg: IC-R7100 on COM1, the demo file,
/// the NOAA weather range), the special-function settings (TUNEBOX.FRP:
/// time stamps on) and DEMO.FRQ into `dir`, each only when no file of that
/// name exists there, so a user's own files are never replaced. Returns the
/// names written. Throws ProgramError when a write fails.
std::vector<std::string> seedDemoFolder(const std::filesystem::path& dir);

/// The emulator's --signal arguments: the demo's busy channels, each busy
/// for a few seconds of every minute.
std::vector<std::string> demoSignalArguments();

}  // namespace tb

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "icom_emulator.h"

namespace tb::rigsim {

/// Everything the command line sets.
struct RigsimOptions {
  EmulatorOptions emulator;
  /// The radio family and the catalogue kind of its variant (-1: the
  /// family's first), and the Kenwood model number.
  std::string family = "icom";
  int kind = -1;
  int model = 9;
  /// File of memory channels the radio starts with ("" for none).
  std::string memoriesPath;
  std::string logPath;
  std::string linkPath;
  /// The TCP port the network families listen on (127.0.0.1; 0 picks a
  /// free one); -1 when not given.
  int listenPort = -1;
  bool help = false;
};

/// A CI-V address as radio users write it: "0x34" or "34h" in hexadecimal,
/// a plain number ("52") in decimal. Addresses 01h..DFh; E0h and above
/// belong to controllers and 00h reaches every radio.
std::optional<int> parseCivAddress(std::string_view text);

/// Parses the arguments after the program name. Options take their value
/// as "--name=VALUE" or as the next argument ("--name VALUE"). Nothing, with
/// the reason in `error`, for an unknown option, a missing or bad value.
std::optional<RigsimOptions> parseRigsimOptions(
    const std::vector<std::string>& args, std::string& error);

/// The --help text.
std::string rigsimUsage();

}  // namespace tb::rigsim

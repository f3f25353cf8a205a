#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "files/frequency_file.h"

namespace tb {

/// The note the import program leaves in the working folder for the main
/// program: which frequency file it wrote, so that the menu loads it.
constexpr const char* kImportHandOverName = "RXBRIDGE.NEW";

struct ImportHandOver {
  std::string stem;
  FileFormat format = FileFormat::kStandard;
};

/// Writes the note (stem, then 0 for STANDARD or 1 for RANDOM, each on a
/// line of its own). Throws ProgramError when the folder refuses it.
void writeImportHandOver(const std::filesystem::path& workDir,
                         const ImportHandOver& note);

/// Reads and removes the note; nullopt when there is none or it does not
/// name a usable stem.
std::optional<ImportHandOver> takeImportHandOver(
    const std::filesystem::path& workDir);

/// Removes a note left from an earlier run.
void dropImportHandOver(const std::filesystem::path& workDir);

}  // namespace tb

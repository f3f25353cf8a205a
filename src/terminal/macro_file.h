#pragma once

#include <array>
#include <filesystem>
#include <istream>
#include <string>

namespace tb {

constexpr int kMacroCount = 10;
inline constexpr const char* kMacroReadName = "TUNEBOX.MAC";
inline constexpr const char* kMacroWriteName = "tunebox.mac";

/// The ten terminal macro texts, sent with Alt+1 .. Alt+0 (index 0 is
/// macro 1).
using MacroTable = std::array<std::string, kMacroCount>;

/// Reads the macros in order, stopping quietly at the end of the file (the
/// macros not reached keep their texts); true when all ten were there.
bool readMacros(std::istream& in, MacroTable& macros);
/// One macro per line, each ended by CR LF.
std::string encodeMacros(const MacroTable& macros);

/// Reads the macro file from `folder`; false when it cannot be opened.
bool loadMacros(const std::filesystem::path& folder, MacroTable& macros);
/// Replaces the macro file in `folder` atomically; throws ProgramError and
/// leaves the old file when the write fails.
void saveMacros(const std::filesystem::path& folder, const MacroTable& macros);

}  // namespace tb

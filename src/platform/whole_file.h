#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tb {

/// Most bytes readWholeFile takes unless told otherwise: far above any file
/// the program keeps, far below what would hurt.
constexpr size_t kWholeFileLimit = 1 << 20;

/// Reads a regular file, at most `maxBytes` of it (the rest is left
/// unread). nullopt when it cannot be opened or is not a regular file: a
/// pipe, a device or a folder put in the file's place is never read, and
/// opening it never blocks.
std::optional<std::string> readWholeFile(const std::filesystem::path& path,
                                         size_t maxBytes = kWholeFileLimit);

/// Replaces `path` with `bytes` atomically: a temporary file in the same
/// folder is written, flushed to disk and renamed over the old one, so an
/// interrupted or failed write leaves the old file as it was. The file keeps
/// its permission bits; when `path` is a symbolic link the file it points to
/// is replaced (in its own folder) and the link stays. Temporaries of this
/// file left by an earlier run that was killed are removed. Throws
/// ProgramError (disk full 61, missing folder 53, ...) on failure, after
/// removing the temporary.
void writeFileAtomic(const std::filesystem::path& path, std::string_view bytes);

/// Creates a new, empty temporary for a file named `base` in `dir`
/// (".BASE.tmpNNNNNN"), trying numbers from `firstNumber` on. Never opens an
/// existing entry and never follows a link planted under the name. Returns
/// the open descriptor and sets `chosen`; -1 with errno set on failure.
int createTemporaryFor(const std::filesystem::path& dir,
                       const std::string& base, uint32_t firstNumber,
                       std::filesystem::path& chosen, unsigned mode);

/// A write past the file-size limit (ulimit -f) then fails with EFBIG,
/// which the error handler reports as a full disk, instead of ending the
/// program with the terminal left raw. Called once at start-up.
void ignoreFileSizeSignal();

}  // namespace tb

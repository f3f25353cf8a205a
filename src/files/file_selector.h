#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "files/files_state.h"
#include "shell/shell.h"

namespace tb {

/// What a caller of the file selector asks for.
struct SelectRequest {
  /// Pattern to list; empty: "*.frq" in STANDARD format, "*.scn" in RANDOM.
  std::string pattern;
  /// Word put into the prompt ("Radio Memory"), or empty.
  std::string labelWord;
  /// Pre-filled answer; when not given, the current fileStem.
  std::optional<std::string> defaultAnswer;
};

/// How the selector ended.
struct SelectResult {
  /// Esc: the windows are closed and the caller's screen is abandoned
  /// (it goes back to the menu it came from).
  bool escaped = false;
  /// Upper-cased dataPath + the typed name up to its first point; the
  /// caller appends the extension. Empty when nothing was typed.
  std::string stem;
  /// The name as typed (upper-cased, extension kept, no folder): for
  /// callers that open other files than frequency files.
  std::string name;
};

/// Names shown per page.
constexpr int kSelectorPage = 80;
/// Names read from a folder at most.
constexpr int kSelectorMaxNames = 1000;

/// The file selector: lists the matching names of the data folder five to a
/// row, 80 to a page, and reads a file name or one of the disk commands DIR,
/// CD, RENAME and KILL. A name sets fileStem (without folder or extension).
/// RENAME and KILL act only on files of the data folder, never through a
/// shell, and never replace an existing file.
SelectResult selectFile(Shell& sh, FilesState& files,
                        const SelectRequest& request = {});

/// Why a typed name cannot name a file of the data folder, or "" when it
/// can: empty, a wildcard, a folder or drive in it, or no stem before its
/// point.
std::string fileNameRefusal(const std::string& name);

/// A name as the list shows it: cut three characters after its first point
/// and filled with blanks to 12 characters.
std::string listedName(const std::string& entry);

/// The dataPath a "CD\" command gives for the text after "CD\": "\DATA\"
/// for "DATA", "C:\X\" for "C:\X", "A:" for "A:", "\" for "".
std::string dataPathForCd(const std::string& path);

/// Extensions of the companion files RENAME and KILL handle with a file,
/// in the order they are handled.
std::vector<std::string> companionExtensions(FileFormat format, bool kill);

/// Renames stem + each companion extension in the data folder to the new
/// stem; a file that is missing, or whose new name is taken, is left as it
/// is. Returns how many files were renamed.
int renameFileGroup(const std::filesystem::path& workDir,
                    const std::string& dataPath, const std::string& oldName,
                    const std::string& newName, FileFormat format);

/// Deletes the named file and the companions of its stem in the data
/// folder, ignoring each file that cannot be deleted. Returns how many files
/// were deleted.
int killFileGroup(const std::filesystem::path& workDir,
                  const std::string& dataPath, const std::string& name,
                  FileFormat format);

}  // namespace tb

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/frequency_file.h"
#include "files/random_store.h"

namespace tb {

/// The program's command line as the first frequency-file load takes it
/// into account: the first word names the file stem, the second the radio.
struct CommandLineRequest {
  std::string stem;
  std::string radioWord;
  /// No frequency file has been loaded yet.
  bool pending = true;
};

/// The command line from the program's arguments (argv[1], argv[2]),
/// upper-cased as DOS handed it over.
CommandLineRequest commandLineFromArgs(int argc, const char* const* argv);

/// The file selector's name list and paging, kept between calls.
struct FileSelectorState {
  /// Names as listed: cut three characters after their first point, filled
  /// to 12 characters; folders with a backslash in front.
  std::vector<std::string> names;
  /// The list matches the folder: no command has changed it since.
  bool current = false;
  /// The pattern the list was read with.
  std::string pattern;
  /// Index of the first name shown (0, 80, 160, ...).
  int firstShown = 0;
};

/// A file on disk that a load had to cut at the record capacity.
struct CutFile {
  /// The DOS name it was loaded under.
  std::string name;
  /// The records it holds.
  double records = 0;
};

/// What the frequency-file layer keeps for the whole run: the in-memory
/// file, the RANDOM store, the selector's list and the command line.
struct FilesState {
  FrequencyFile file;
  RandomStore store;
  FileSelectorState selector;
  CommandLineRequest commandLine;
  /// Set while the file in memory is the first part of a longer file on
  /// disk: saving over that file asks first.
  std::optional<CutFile> cutFile;
  /// Selects the radio whose catalogue name contains the word, ignoring
  /// case; supplied by the radio layer. Nothing happens when empty.
  std::function<void(const std::string&)> selectRadioByWord;
};

}  // namespace tb

/*
 * Brings the working frequency file into memory and handles the DOS names it goes by. The command
 * line is turned into a request once, and applying it replaces the stem and name held in
 * FilesState, so it has to happen before the load that should use them. A load then follows one of
 * two paths by file format: a RANDOM store is only tested, while a STANDARD file is read into the
 * records.
 */
#include "files/file_loading.h"

#include <fstream>

#include "files/text_values.h"
#include "platform/dos_path.h"
#include "shell/format.h"

namespace tb {

// Both words are optional: a missing one leaves its member empty, which applyCommandLine takes as
// "keep the present setting".
CommandLineRequest commandLineFromArgs(int argc, const char* const* argv) {
  CommandLineRequest request;
  if (argc > 1 && argv[1] != nullptr) {
    request.stem = upperCase(argv[1]);
  }
  if (argc > 2 && argv[2] != nullptr) {
    request.radioWord = upperCase(argv[2]);
  }
  return request;
}

void applyCommandLine(FilesState& files) {
  if (!files.commandLine.pending) {
    return;
  }
  // Cleared before anything is applied, so a later load keeps the name it was given.
  files.commandLine.pending = false;
  if (!files.commandLine.stem.empty()) {
    files.file.fileStem = files.commandLine.stem;
    files.file.fileName =
        dosFileName(files.file.dataPath, files.file.fileStem, ".frq");
  }
  // The callback may be unset, in which case the radio word is dropped.
  if (!files.commandLine.radioWord.empty() && files.selectRadioByWord) {
    files.selectRadioByWord(files.commandLine.radioWord);
  }
}

std::string dosFileName(const std::string& dataPath, const std::string& stem,
                        const std::string& extension) {
  return dataPath + stem + extension;
}

std::string stemOfName(const std::string& name) {
  // Backslash, slash and drive colon all end the folder part: "DATA\STEM.frq" gives "STEM". A name
  // without a point is returned whole.
  size_t start = name.find_last_of("\\/:");
  std::string base = start == std::string::npos ? name : name.substr(start + 1);
  return base.substr(0, base.find('.'));
}

LoadOutcome loadFrequencyFile(FilesState& files,
                              const std::filesystem::path& workDir,
                              const LoadRequest& request,
                              const StandardReadHooks* hooks) {
  FrequencyFile& file = files.file;
  LoadOutcome outcome;
  // Emptied before the file is opened, so a missing file leaves no records of the previous one
  // under the new name.
  if (!request.merge && file.fileFormat == FileFormat::kStandard) {
    clearFile(file);
    clearTallyTable(file);
  }
  file.searchText.clear();
  if (file.fileFormat == FileFormat::kRandom) {
    nameRandomStore(files.store, workDir, file.dataPath, file.fileStem);
    outcome.opened = testRandomStore(files.store);
    return outcome;
  }

  std::ifstream in;
  if (!file.fileName.empty() &&
      openDataFile(resolveDosPath(workDir, file.fileName), in)) {
    outcome.opened = true;
    outcome.read = readStandardFile(
        in, file, {.checkDuplicates = request.checkDuplicates}, hooks);
    outcome.offerTallies = outcome.read.offerTallies;
  }
  // Done even when the file to merge could not be opened.
  if (request.merge) {
    file.fileStem = request.previousStem;
    file.fileName = request.previousName;
  }
  file.formatVersion = 0;
  return outcome;
}

}  // namespace tb

/*
 * Puts the questions and messages of the screen around loading and saving the frequency file and
 * its tallies. A load applies the command line, reads under a busy window and then offers the
 * tally file; a save settles the name, writes under a busy window and then offers to save the
 * tallies. All share FilesState, where cutFile remembers a file that did not fit in memory, so
 * that a save over it asks first. The answer to a question is read from sh.lastKey directly after
 * showMessage. A returned MenuEntry means that the user left the file selector and the caller has
 * to go there.
 */
#include "files/file_prompts.h"

#include "files/file_selector.h"
#include "files/standard_format.h"
#include "files/tally_file.h"
#include "platform/dos_path.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/messages.h"
#include "shell/windows.h"

namespace tb {

namespace {

constexpr char kQuote = '"';

std::string inQuotes(const std::string& text) {
  return std::string(1, kQuote) + text + kQuote;
}

// Closes the busy indicator however the work ends, so that a failed write
// does not leave its window on the stack.
class BusyIndicator {
 public:
  // Opens the window that the destructor closes; copying is forbidden because a second object
  // would close a window it never opened.
  explicit BusyIndicator(Shell& sh) : sh_(sh) { showBusySpinner(sh_); }
  ~BusyIndicator() { closeWindow(sh_); }
  BusyIndicator(const BusyIndicator&) = delete;
  BusyIndicator& operator=(const BusyIndicator&) = delete;

 private:
  Shell& sh_;
};

// Asks for the name to save under until the answer names a file of the
// data folder; a refused or empty answer is told why and asked again.
// nullopt when the user left with Esc. fileStem follows only an accepted
// name, so the settings never name a file that was not written.
std::optional<std::string> askSaveName(Shell& sh, FilesState& files) {
  // Kept because the stem may have changed by the time selectFile returns, even when its answer is
  // not accepted.
  const std::string keptStem = files.file.fileStem;
  for (;;) {
    SelectResult chosen = selectFile(sh, files);
    if (chosen.escaped) {
      files.file.fileStem = keptStem;
      return std::nullopt;
    }
    const std::string why = fileNameRefusal(chosen.name);
    if (why.empty()) {
      // The extension is fixed whatever was typed: "copy.txt" is saved as COPY.FRQ.
      return chosen.stem + ".FRQ";
    }
    files.file.fileStem = keptStem;
    showMessage(sh, "NOT SAVED: " + why + " - Press Enter");
  }
}

std::string countText(double records) {
  // Drops the first character, which numberText leaves blank for a count: " 450" becomes "450" and
  // fits into a sentence.
  return trimRight(numberText(records)).substr(1);
}

}  // namespace

LoadOutcome loadFile(Shell& sh, FilesState& files, SpectrumTally& spectrum,
                     int& stepCount, const LoadRequest& request) {
  // Comes first because it can replace the stem and name that both formats load by.
  applyCommandLine(files);
  // A RANDOM store is only checked, so there are no records to show progress for and no tallies to
  // offer.
  if (files.file.fileFormat == FileFormat::kRandom) {
    return loadFrequencyFile(files, sh.platform.workDir, request);
  }
  StandardReadHooks hooks;
  // The hooks capture locals by reference and must not be kept beyond this call.
  hooks.recordRead = [&](int k) {
    stepBusySpinner(sh);
    if (request.checkDuplicates) {
      sh.screen.printAt(25, 1,
                        " Search for Dupes-Total Records" + numberText(k),
                        sh.textAttr());
    }
  };
  hooks.duplicateFound = [&](int existing, const std::string& frequency) {
    sh.screen.printAt(
        25, 40, "Found duplicate @" + numberText(existing) + " " + frequency,
        sh.textAttr());
  };
  LoadOutcome outcome;
  {
    // The block ends the busy window before a message or the tally question opens its own.
    BusyIndicator busy(sh);
    outcome = loadFrequencyFile(files, sh.platform.workDir, request, &hooks);
  }
  // A plain load replaces the records, so an earlier cut no longer describes them. After a merge
  // the memory still holds that cut file, and the mark stays.
  if (!request.merge) {
    files.cutFile.reset();
  }
  if (outcome.read.cutShort) {
    const double records = outcome.read.countInFile;
    // Not marked for a merge: fileName is back at the previous file by now, and that is not the
    // file just cut short.
    if (!request.merge) {
      files.cutFile = CutFile{files.file.fileName, records};
    }
    showMessage(sh, "Only " + countText(files.file.recordCount) +
                        " records loaded: the file holds " +
                        countText(records) + " - Press Enter");
  }
  if (outcome.offerTallies) {
    offerTallyLoad(sh, files, spectrum, stepCount);
  }
  return outcome;
}

void loadWorkingFileAtStartUp(Shell& sh, FilesState& files,
                              SpectrumTally& spectrum, int& stepCount) {
  // A stem on the command line is the file loaded first, even when the
  // settings name none yet (a first run).
  const bool commandLineStem =
      files.commandLine.pending && !files.commandLine.stem.empty();
  if (files.file.fileStem.empty() && !commandLineStem) {
    return;
  }
  // With a stem on the command line this name is provisional; applyCommandLine replaces it inside
  // loadFile.
  files.file.fileName =
      dosFileName(files.file.dataPath, files.file.fileStem, ".frq");
  loadFile(sh, files, spectrum, stepCount);
}

void offerTallyLoad(Shell& sh, FilesState& files, SpectrumTally& spectrum,
                    int& stepCount) {
  FrequencyFile& file = files.file;
  if (file.fileStem.empty()) {
    return;
  }
  // The path is built from the work folder and the stem; dataPath plays no part, unlike in the
  // name of the frequency file.
  const auto path = tallyFilePath(sh.platform.workDir, file.fileStem);
  if (!tallyFileExists(path)) {
    return;
  }
  // Keys typed ahead during the load must not answer the question.
  discardKeys(sh, 16);
  showMessage(sh, "Load Spectrum Hits for " + file.fileStem + " File y/N");
  if (sh.lastKey == "Y") {
    // When the tally file cannot be read, stepCount keeps its value.
    if (auto steps = loadTallyFile(path, spectrum, file)) {
      stepCount = *steps;
    }
  } else {
    file.tallyChanged = 0;
  }
}

void offerTallySave(Shell& sh, FilesState& files, const SpectrumTally& spectrum,
                    int stepCount) {
  FrequencyFile& file = files.file;
  if (file.tallyChanged == 0) {
    return;
  }
  if (file.fileStem.empty()) {
    // The stem can be empty although the file has a name; "DATA\STEM.frq" then gives "STEM".
    file.fileStem = stemOfName(file.fileName);
  }
  showMessage(sh, "Save Spectrum Hits for " + file.fileStem + " File");
  // Without a stem there is no name to write under, so even "Y" takes the other branch.
  if (sh.lastKey == "Y" && !file.fileStem.empty()) {
    saveTallyFile(tallyFilePath(sh.platform.workDir, file.fileStem), spectrum,
                  file, stepCount);
  } else {
    file.tallyChanged = 0;
  }
}

std::optional<MenuEntry> saveFile(Shell& sh, FilesState& files,
                                  const SpectrumTally& spectrum,
                                  int stepCount) {
  FrequencyFile& file = files.file;
  // nullopt tells the caller to carry on, not that a file was written.
  if (file.recordCount == 0) {
    return std::nullopt;
  }
  if (file.fileName.empty()) {
    auto name = askSaveName(sh, files);
    if (!name) {
      return MenuEntry::kRestart;
    }
    file.fileName = *name;
  }
  if (files.cutFile && sameDosName(files.cutFile->name, file.fileName)) {
    // The memory holds only the first part of that file: replacing it
    // loses the rest, so another name is the default.
    showMessage(sh, inQuotes(file.fileName) + " on disk holds " +
                        countText(files.cutFile->records) +
                        " records, memory " + countText(file.recordCount) +
                        ". Replace it ? <y/N>");
    if (sh.lastKey == "Y") {
      // The file is about to be replaced by what memory holds, so there is nothing left to warn
      // about.
      files.cutFile.reset();
    } else {
      auto name = askSaveName(sh, files);
      if (!name) {
        return MenuEntry::kRestart;
      }
      // With a different name cutFile stays set, because memory still holds only part of the first
      // file; a later save under the old name asks again.
      file.fileName = *name;
      if (sameDosName(files.cutFile->name, file.fileName)) {
        // The same name typed again: asked once more, not overwritten.
        return saveFile(sh, files, spectrum, stepCount);
      }
    }
  }
  {
    // The block closes the window before the tally question. If the write throws, the window
    // closes as well, the question is skipped and `modified` stays set.
    BusyIndicator busy(sh);
    saveStandardFile(resolveDosPath(sh.platform.workDir, file.fileName), file);
  }
  // Asked after the write because the frequency file stores tallyChanged, which this call may
  // clear.
  offerTallySave(sh, files, spectrum, stepCount);
  return std::nullopt;
}

std::optional<MenuEntry> offerSaveOfMemoryFile(Shell& sh, FilesState& files,
                                               const SpectrumTally& spectrum,
                                               int stepCount) {
  FrequencyFile& file = files.file;
  if (file.modified && file.recordCount > 0) {
    showMessage(sh, "Save Disk File in Memory to Disk ? <y/N>");
    if (sh.lastKey == "Y") {
      showMessage(sh, "Save In-Memory file as " + std::string(1, kQuote) +
                          file.fileName + kQuote + " <Y/n>");
      // Only "N" leads to another name and Esc to no save at all; any other key, such as Enter,
      // accepts the name shown.
      if (sh.lastKey == "N") {
        auto name = askSaveName(sh, files);
        if (!name) {
          // Leaves before the flags are cleared, so the changes still count as unsaved.
          return MenuEntry::kRestart;
        }
        file.fileName = *name;
        if (auto entry = saveFile(sh, files, spectrum, stepCount)) {
          return entry;
        }
      } else if (sh.lastKey != "\x1b") {
        if (auto entry = saveFile(sh, files, spectrum, stepCount)) {
          return entry;
        }
      }
    }
  }
  // Reached after a save, after a refusal and when there was nothing to ask; refusing therefore
  // means the same changes are not asked about again.
  file.modified = false;
  file.tallyChanged = 0;
  return std::nullopt;
}

}  // namespace tb

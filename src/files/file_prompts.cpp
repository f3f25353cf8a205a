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

// Closes the busy indicator however the work ends, so that a failed write
// does not leave its window on the stack.
class BusyIndicator {
 public:
  explicit BusyIndicator(Shell& sh) : sh_(sh) { showBusySpinner(sh_); }
  ~BusyIndicator() { closeWindow(sh_); }
  BusyIndicator(const BusyIndicator&) = delete;
  BusyIndicator& operator=(const BusyIndicator&) = delete;

 private:
  Shell& sh_;
};

}  // namespace

LoadOutcome loadFile(Shell& sh, FilesState& files, SpectrumTally& spectrum,
                     int& stepCount, const LoadRequest& request) {
  applyCommandLine(files);
  if (files.file.fileFormat == FileFormat::kRandom) {
    return loadFrequencyFile(files, sh.platform.workDir, request);
  }
  StandardReadHooks hooks;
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
    BusyIndicator busy(sh);
    outcome = loadFrequencyFile(files, sh.platform.workDir, request, &hooks);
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
  const auto path = tallyFilePath(sh.platform.workDir, file.fileStem);
  if (!tallyFileExists(path)) {
    return;
  }
  discardKeys(sh, 16);
  showMessage(sh, "Load Spectrum Hits for " + file.fileStem + " File y/N");
  if (sh.lastKey == "Y") {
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
    file.fileStem = stemOfName(file.fileName);
  }
  showMessage(sh, "Save Spectrum Hits for " + file.fileStem + " File");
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
  if (file.recordCount == 0) {
    return std::nullopt;
  }
  if (file.fileName.empty()) {
    SelectResult chosen = selectFile(sh, files);
    if (chosen.escaped) {
      return MenuEntry::kRestart;
    }
    if (chosen.stem.empty()) {
      // No name, no file: a file called ".FRQ" would be nobody's.
      return std::nullopt;
    }
    file.fileName = chosen.stem + ".FRQ";
  }
  {
    BusyIndicator busy(sh);
    saveStandardFile(resolveDosPath(sh.platform.workDir, file.fileName), file);
  }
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
      if (sh.lastKey == "N") {
        SelectResult chosen = selectFile(sh, files);
        if (chosen.escaped) {
          return MenuEntry::kRestart;
        }
        if (!chosen.stem.empty()) {
          file.fileName = chosen.stem + ".FRQ";
          if (auto entry = saveFile(sh, files, spectrum, stepCount)) {
            return entry;
          }
        }
      } else if (sh.lastKey != "\x1b") {
        if (auto entry = saveFile(sh, files, spectrum, stepCount)) {
          return entry;
        }
      }
    }
  }
  file.modified = false;
  file.tallyChanged = 0;
  return std::nullopt;
}

}  // namespace tb

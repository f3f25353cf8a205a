#pragma once

#include <functional>
#include <optional>
#include <string>

#include "files/companion_files.h"
#include "files/files_state.h"
#include "files/list_print.h"
#include "files/tally_tables.h"
#include "platform/printer.h"
#include "shell/error_handler.h"
#include "shell/menu_entry.h"
#include "shell/prompts.h"
#include "shell/shell.h"

namespace tb {

/// Which list the editor shows.
enum class ListKind { kFile, kPresets };

/// What the list editor keeps between its runs.
struct ListEditorState {
  int listTop = 0;  ///< records above the window
  int listRow = 0;  ///< highlighted row 0..9
  bool pageEnd = false;
  int columnToggle = 0;
  bool commentLine = false;
  /// The M key holds a cut record until it is put down again.
  bool moveHeld = false;
  FrequencyRecord held;
  int heldFrom = 0;
  /// RANDOM store: the ten records of the page (list positions
  /// listPosition .. + 9) and the .SCN number of the first one.
  std::vector<FrequencyRecord> pageRows = std::vector<FrequencyRecord>(10);
  int pageRowsShown = 0;
  std::string highlightedImage;
  int highlightedRecord = 0;
  /// Scroll mode: moving the highlight tunes the radio.
  bool scrollMode = false;
};

/// Values the incremented-file creation offers again next time.
struct IncrementMemory {
  std::string lowerText;
  std::string upperText;
  std::string stepText;
  std::string channelText;
  int lastRunCount = 0;
  bool runDone = false;
};

/// State of the utilities screens for the whole run.
struct UtilitiesState {
  ListEditorState editor;
  IncrementMemory increments;
  int linesPerPage = kDefaultLinesPerPage;
  /// The time filter of the search prompt, kept between uses.
  std::string timeText;
  /// The value the last O or F gave every record; R sets the opposite.
  int lastSelectAll = 0;
};

/// Everything the utilities screens use from the program. The radio-facing
/// parts are hooks so that this layer stays below the radio layer.
struct UtilitiesContext {
  UtilitiesContext(Shell& shell, FilesState& filesState,
                   SpectrumTally& spectrumTally, int& steps,
                   PresetTable& presetTable, PromptData& promptData,
                   ErrorState& errorState, UtilitiesState& utilitiesState)
      : sh(shell),
        files(filesState),
        spectrum(spectrumTally),
        stepCount(steps),
        presets(presetTable),
        prompts(promptData),
        errors(errorState),
        state(utilitiesState) {}

  Shell& sh;
  FilesState& files;
  SpectrumTally& spectrum;
  int& stepCount;
  PresetTable& presets;
  PromptData& prompts;
  ErrorState& errors;
  UtilitiesState& state;
  /// LPT1; null when there is none (disk export still works).
  Printer* printer = nullptr;
  int radioKind = 0;
  /// Radio name and interface text shown under the menu.
  std::string radioLine;
  /// The kind has memory channels (the R, L and S items are listed).
  bool memoryRadio = false;
  /// Time-stamp logging is on: the search also asks for a time.
  bool timestampLogging = false;
  /// The mode menu of the radio: the chosen mode code, nullopt on Esc.
  /// `presetMode` is the mode the menu offers first.
  std::function<std::optional<int>(int presetMode)> modeMenu;
  /// The mode currently set for tuning (what Esc in the mode menu keeps).
  std::function<int()> currentMode;
  /// Scroll mode: tunes the radio to a record's settings.
  std::function<void(const TuningFields&)> tune;
  /// Shows the spectrum tallies of a record ("." key); optional.
  std::function<void(int record)> showTallies;
  /// Asks for the radio's default bandwidth (Alt+B); optional.
  std::function<void()> defaultBandwidth;
  /// Radio memories (keys L and S): writes the file's records, or only the
  /// selected ones, into the radio's memory channels.
  std::function<void(bool selective)> loadRadioMemories;
  /// Radio memories (key R): reads the radio's channels into a new file
  /// named through the file selector.
  std::function<void()> readRadioMemories;
  /// Hands over to the disk-file scan (utilities key 5); without it the
  /// main menu is shown again.
  std::function<MenuEntry()> startDiskScan;
  /// Key "A": the activity report of the scans' activity log; without it
  /// the item is not listed.
  std::function<void()> showActivityReport;
};

}  // namespace tb

/*
 * Runs the disk file utilities menu: it draws the item list, waits for a key, carries out the
 * choice and draws again, until key 5 or Esc ends the loop. The choices work on shared state, the
 * frequency file in memory with its format and the spectrum tallies, so loading, creating a file
 * and reading the radio's memory first offer to save what would be replaced. Creating an
 * incremented file asks for range, steps, name and mode, fills records from the answers and
 * remembers them for the next run.
 */
#include "files/utilities_menu.h"

#include "files/file_prompts.h"
#include "files/file_selector.h"
#include "files/incremented_file.h"
#include "files/list_editor.h"
#include "files/record_prompts.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/memo_pad.h"
#include "shell/messages.h"
#include "shell/overlay.h"
#include "shell/windows.h"

namespace tb {

namespace {

constexpr char kQuote = '"';

// The size check comes first because size() - n is unsigned: for a shorter string it would wrap
// round and substr would throw.
std::string lastChars(const std::string& s, size_t n) {
  return s.size() <= n ? s : s.substr(s.size() - n);
}

std::string quotedStem(const FrequencyFile& file) {
  return std::string(1, kQuote) + lastChars(file.fileStem, 12) + kQuote;
}

// Redraws the whole screen, since the menu returns here after other screens have drawn over it.
// Item i goes to row 4 + i; the longest list, 13 lines, ends on row 16, just above the radio line.
void drawMenu(UtilitiesContext& ctx) {
  Shell& sh = ctx.sh;
  sh.windows.clear();
  sh.setColours(sh.colours.textFg, sh.colours.textBg);
  sh.screen.fillRegion(1, 1, kScreenRows, kScreenCols, ' ', sh.textAttr());
  drawBox(sh, 2, 15, 20, 60, sh.boxAttr(), 2);
  sh.screen.printAt(3, 27, " Disk File Utilities ", sh.boxAttr());
  std::vector<std::string> lines = utilitiesMenuLines(ctx);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    uint8_t attr = sh.boxAttr();
    // The stars only mark a line for the bright foreground. Two blanks take their place, so the
    // line keeps its length.
    size_t stars = line.find("**");
    if (stars != std::string::npos) {
      line.replace(stars, 2, "  ");
      attr = colourAttribute(15, sh.colours.boxBg);
    }
    sh.screen.printAt(4 + static_cast<int>(i), 20, padTo(line, 50), attr);
  }
  sh.screen.printCentred(17, 16, 73, ctx.radioLine, sh.boxAttr());
  sh.screen.printAt(
      18, 36,
      ctx.files.file.formatVersion == 1 ? " Version 1.0++" : " Version 5.02",
      sh.boxAttr());
  sh.screen.fillRegion(25, 1, 1, 80, ' ', sh.textAttr());
}

// Key 1 and M: save offer, file selector, load. nullopt: back to the menu.
std::optional<MenuEntry> loadChosenFile(UtilitiesContext& ctx, bool merge) {
  Shell& sh = ctx.sh;
  FrequencyFile& file = ctx.files.file;
  LoadRequest request;
  if (merge) {
    showMessage(sh, "Check for duplicates y/N");
    request.merge = true;
    request.checkDuplicates = sh.lastKey == "Y";
    // Kept before the selector runs and before fileName is overwritten with the file to merge in.
    request.previousStem = file.fileStem;
    request.previousName = file.fileName;
  } else {
    // Declared outside the lambda so that the offer's result outlives it. A value stops the load
    // before the file in memory is touched.
    std::optional<MenuEntry> left;
    withRetry(sh, ctx.errors, "save file", [&] {
      left = offerSaveOfMemoryFile(sh, ctx.files, ctx.spectrum, ctx.stepCount);
    });
    if (left) {
      return std::nullopt;
    }
  }
  // Taken before the selector runs, for the comparison with its choice below.
  std::string before = file.dataPath + file.fileStem;
  SelectResult chosen = selectFile(sh, ctx.files);
  if (chosen.escaped) {
    return std::nullopt;
  }
  // An empty stem without Esc empties the file in memory on a plain load; a merge leaves the
  // records as they are.
  if (chosen.stem.empty()) {
    if (!merge) {
      clearFile(file);
      clearTallyTable(file);
      file.fileName.clear();
      file.priorityRecord = 0;
    }
    return std::nullopt;
  }
  // Choosing the same file again, whatever the case of its letters, starts its memory limit count
  // afresh.
  if (upperCase(before) == upperCase(chosen.stem)) {
    file.memoryLimitHits = 0;
  }
  file.fileName = chosen.stem + ".frq";
  int countBefore = file.recordCount;
  loadFile(sh, ctx.files, ctx.spectrum, ctx.stepCount, request);
  if (merge) {
    // A merge that adds nothing, say 40 records before and after, leaves the flag as it stands
    // after the load.
    file.modified = file.modified || file.recordCount != countBefore;
  }
  return std::nullopt;
}

// A standard file needs at least one record. For a random one recordCount doesn't matter; its
// store must be available.
MenuEntry diskScan(UtilitiesContext& ctx) {
  FrequencyFile& file = ctx.files.file;
  bool random = file.fileFormat == FileFormat::kRandom;
  if ((!random && file.recordCount == 0) ||
      (random && !ctx.files.store.available)) {
    return MenuEntry::kRestart;
  }
  return ctx.startDiskScan ? ctx.startDiskScan() : MenuEntry::kRestart;
}

}  // namespace

std::vector<std::string> utilitiesMenuLines(UtilitiesContext& ctx) {
  FrequencyFile& file = ctx.files.file;
  bool random = file.fileFormat == FileFormat::kRandom;
  std::vector<std::string> lines = {
      "< 1 >    Create / Read diskfile",
      "< 2 >    Preset Scan bands / Edit file ",
      "< 3 >    Select/Edit " + quotedStem(file),
      "< 4 >    Create file of incremented frequencies",
      "< 5 >    Scan Diskfile",
      random ? "< 8 >    RANDOM File Format Selected **"
             : "< 8 >    STANDARD File Format Selected",
      "< M >    MERGE File with EXISTING file",
  };
  // The number of lines in the finished list, so Esc is its last line. The two lines before it are
  // the spacer, which the activity item may take, and the memory warning. A further item needs a
  // higher escRow, or the warning's resize cuts it off.
  int escRow = 10;
  if (ctx.memoryRadio) {
    lines.push_back("< R >    Read Radio's Memory to File");
    escRow = 11;
    if (file.recordCount > 0 || random) {
      lines.push_back("< L >    Load Radio with " + quotedStem(file));
      lines.push_back("< S >    Load " + countSelected(file) +
                      " Records Selectively");
      escRow = 13;
    }
  }
  if (ctx.showActivityReport) {
    // In the spacer line above Esc, which every layout of the menu has.
    lines.push_back("< A >    Activity report (busiest channels)");
  }
  // With 7 items and escRow 10 this adds one blank; the warning, or another blank, is the ninth
  // line and Esc the tenth.
  while (static_cast<int>(lines.size()) < escRow - 2) {
    lines.push_back("");
  }
  if (file.memoryLimitHits > 0) {
    lines.resize(escRow - 2, "");
    lines.push_back("* Memory limit. File may not have fully loaded *");
  }
  lines.resize(escRow - 1, "");
  lines.push_back("<ESC>    Return to Main menu");
  return lines;
}

MenuEntry utilitiesMenu(UtilitiesContext& ctx) {
  Shell& sh = ctx.sh;
  FrequencyFile& file = ctx.files.file;
  std::optional<FileFormat> restoreFormat;
  for (;;) {
    // Key 2 switches to the standard format for the preset editor. The file's own format comes
    // back here, before the menu is drawn from it.
    if (restoreFormat) {
      file.fileFormat = *restoreFormat;
      restoreFormat.reset();
    }
    sh.functionKeys[4] = '}';
    sh.statusLineOff = true;
    sh.arrowsEndEdit = true;
    drawMenu(ctx);
    int key = waitKey(sh);
    std::optional<MenuEntry> left;
    // The keys D, 6, O and | work although the list doesn't show them.
    switch (key) {
      case '1':
      case 'D':
        left = loadChosenFile(ctx, false);
        break;
      case 'M':
        left = loadChosenFile(ctx, true);
        break;
      case '2':
        restoreFormat = file.fileFormat;
        file.fileFormat = FileFormat::kStandard;
        // Whatever the editor's save offer did, Esc there comes back here.
        listEditor(ctx, ListKind::kPresets);
        break;
      case '3':
        // Set before the editor opens, so the file counts as modified even if no record is
        // changed.
        file.modified = true;
        if (file.fileFormat == FileFormat::kRandom) {
          // The store is named after the current path and stem before it is opened, so it follows
          // the file chosen last.
          nameRandomStore(ctx.files.store, sh.platform.workDir, file.dataPath,
                          file.fileStem);
          openRandomStore(ctx.files.store);
          ctx.files.store.listPosition = 1;
        }
        listEditor(ctx, ListKind::kFile);
        break;
      case '4':
        left = createIncrementedFile(ctx);
        break;
      case '5':
        return diskScan(ctx);
      case '6':
        offerTallyLoad(sh, ctx.files, ctx.spectrum, ctx.stepCount);
        break;
      case '8':
        file.fileFormat = file.fileFormat == FileFormat::kRandom
                              ? FileFormat::kStandard
                              : FileFormat::kRandom;
        // What the selector holds for the old format no longer counts as current.
        ctx.files.selector.current = false;
        break;
      case 'A':
        if (ctx.showActivityReport) {
          ctx.showActivityReport();
        }
        break;
      case 'O':
        file.formatVersion = file.formatVersion == 1 ? 0 : 1;
        break;
      case 159:
        showHelp(sh, 1);
        break;
      case '|':
        memoPad(sh, file.fileStem);
        break;
      case key::kEsc: {
        std::optional<MenuEntry> entry;
        withRetry(sh, ctx.errors, "save file", [&] {
          entry =
              offerSaveOfMemoryFile(sh, ctx.files, ctx.spectrum, ctx.stepCount);
        });
        return MenuEntry::kRestart;
      }
      case 'R':
        if (ctx.memoryRadio && ctx.readRadioMemories) {
          // The read empties the file in memory: it is offered for saving
          // first, as a load from disk does.
          withRetry(sh, ctx.errors, "save file", [&] {
            left = offerSaveOfMemoryFile(sh, ctx.files, ctx.spectrum,
                                         ctx.stepCount);
          });
          if (!left) {
            ctx.readRadioMemories();
          }
          // A value here means only that the read was called off. Without the reset the check
          // below the switch would leave the menu.
          left.reset();
        }
        break;
      case 'L':
      case 'S':
        // The key arrives whether or not the item is listed, so the conditions of the list are
        // tested again.
        if (ctx.memoryRadio && ctx.loadRadioMemories &&
            (file.recordCount > 0 || file.fileFormat == FileFormat::kRandom)) {
          ctx.loadRadioMemories(key == 'S');
        }
        break;
      default:
        // Every other key redraws the menu.
        break;
    }
    if (left) {
      return *left;
    }
  }
}

std::optional<MenuEntry> createIncrementedFile(UtilitiesContext& ctx) {
  Shell& sh = ctx.sh;
  FrequencyFile& file = ctx.files.file;
  PromptData& d = ctx.prompts;
  IncrementMemory& mem = ctx.state.increments;
  {
    std::optional<MenuEntry> left;
    withRetry(sh, ctx.errors, "save file", [&] {
      left = offerSaveOfMemoryFile(sh, ctx.files, ctx.spectrum, ctx.stepCount);
    });
    if (left) {
      return std::nullopt;
    }
  }
  SelectResult chosen = selectFile(sh, ctx.files);
  if (chosen.escaped) {
    return std::nullopt;
  }
  if (chosen.stem.empty()) {
    file.recordCount = 0;
    return std::nullopt;
  }
  file.fileName = chosen.stem + ".frq";
  for (;;) {
    // The selector's legend (and the last run's "More") would otherwise
    // stay beside the progress line.
    sh.screen.fillRegion(25, 1, 1, 80, ' ', sh.textAttr());
    file.modified = true;
    // The defaults read record recordCount, so an empty file counts one
    // record while the prompts run; an abandoned run must not leave that
    // empty record behind.
    const bool wasEmpty = file.recordCount == 0;
    if (wasEmpty) {
      file.recordCount = 1;
    }
    // Ends the run at an unanswered question. The abort flag lies in the shared prompt data and is
    // cleared so that it doesn't reach later prompts.
    auto abandon = [&] {
      d.promptAbort = false;
      if (wasEmpty) {
        file.recordCount = 0;
      }
      return std::nullopt;
    };
    d.promptAbort = false;
    // Lower and upper range: remembered texts offered again.
    d.scanLowText = mem.lowerText.empty() ? d.scanLowText : mem.lowerText;
    d.priorityEnabled = false;
    if (askPrompt(sh, d, 17) != PromptEsc::kNone) {
      return abandon();
    }
    double lower = basicVal(d.scanLowText);
    std::string lowerText = d.scanLowText;
    d.scanHighText = mem.upperText.empty() ? d.scanHighText : mem.upperText;
    d.scanLow = lower;
    if (askPrompt(sh, d, 43) != PromptEsc::kNone) {
      return abandon();
    }
    double upper = d.scanHigh;
    std::string upperText = d.scanHighText;
    // Offers the remembered increment, else the last one entered, else .0001; text that reads as 0
    // is passed over. On a first run with .025 entered as step, the channel increment is offered
    // as .025 too.
    auto incrementDefault = [&](const std::string& remembered) {
      if (basicVal(remembered) != 0) {
        return remembered;
      }
      if (basicVal(d.scanIncrementText) != 0) {
        return d.scanIncrementText;
      }
      return std::string(".0001");
    };
    d.creationIncrementText = incrementDefault(mem.stepText);
    if (askPrompt(sh, d, 41) != PromptEsc::kNone) {
      return abandon();
    }
    // Copied at once, because prompt 42 leaves its answer in the same field.
    std::string stepText = d.scanIncrementText;
    d.channelIncrementText = incrementDefault(mem.channelText);
    if (askPrompt(sh, d, 42) != PromptEsc::kNone) {
      return abandon();
    }
    std::string channelText = d.scanIncrementText;
    RecordPromptSubject s;
    // With the count raised to at least 1 the index can't fall below 0: an empty file gives record
    // 0, one of 12 records gives record 11.
    FrequencyRecord previous = file.record(file.recordCount - 1);
    s.previous = &previous;
    s.radioKind = ctx.radioKind;
    if (askRecordPrompt(sh, d, 46, s) != RecordPromptEnd::kAnswered) {
      return abandon();
    }
    // Taken before the mode menu and prompt 99, as the answer to 99 arrives in fieldResult too.
    std::string baseName = sh.fieldResult.substr(0, 10);
    int mode = ctx.currentMode ? ctx.currentMode() : 0;
    if (ctx.modeMenu) {
      auto chosenMode = ctx.modeMenu(mode);
      if (!chosenMode) {
        return abandon();
      }
      mode = *chosenMode;
    }
    // Stored only after the last question that can abandon the run, so an abandoned run leaves the
    // earlier texts in place.
    mem.lowerText = lowerText;
    mem.upperText = upperText;
    mem.stepText = stepText;
    mem.channelText = channelText;
    d.afterIncrementedFile = mem.runDone;
    askPrompt(sh, d, 99);
    int first = 1;
    // Y starts over at record 1. With another answer the new records follow the last run: after a
    // count of 40 the first is 41.
    if (sh.fieldResult == "Y") {
      clearFile(file);
      clearTallyTable(file);
    } else {
      first = mem.lastRunCount + 1;
    }
    IncrementRun run;
    run.lower = lower;
    run.upper = upper;
    run.step = basicVal(stepText);
    run.channelIncrement = channelText;
    run.baseName = baseName;
    run.mode = mode;
    run.firstRecord = first;
    int last = generateRange(file, run, [&](int n, const std::string& f) {
      sh.screen.printAt(
          25, 10,
          padTo("Creating file - Record #" + numberText(n) + " - " + f, 71),
          sh.textAttr());
    });
    // Records 41..60 set the count to 60; a last below first leaves it alone.
    if (last >= first) {
      file.recordCount = last;
    }
    mem.lastRunCount = file.recordCount;
    mem.runDone = true;
    sh.present();
    // Leaves the final progress line visible for a moment before the question is written over row
    // 25.
    timedWait(sh, 1);
    sh.screen.printAt(25, 25, "M o r e  <Y/N>", sh.textAttr());
    // Y runs the questions again for the same file name, without the selector or another save
    // offer.
    if (waitKey(sh) != 'Y') {
      return std::nullopt;
    }
  }
}

}  // namespace tb

/*
 * Draws the main menu, waits for a key and turns it into the next menu entry, which the main loop
 * feeds back in until one asks to quit. The entry decides how much is rebuilt: a restart repaints
 * everything, the later entries do less, and a plain key wait leaves the screen untouched. Key
 * handlers therefore pick the cheapest entry that still repairs what they changed. State shared
 * between passes lives in the program context, and settings changed here are copied to the
 * configuration record, which is written on the way out.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/subsystems.h"
#include "files/companion_files.h"
#include "files/frequency_file.h"
#include "platform/memory_report.h"
#include "radio/detection.h"
#include "radio/radio_link.h"
#include "shell/child_program.h"
#include "shell/clock_display.h"
#include "shell/colour_setup.h"
#include "shell/date_time.h"
#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/interface_settings.h"
#include "shell/keys.h"
#include "shell/memo_pad.h"
#include "shell/messages.h"
#include "shell/overlay.h"
#include "shell/windows.h"

namespace tb {

namespace {

// The product name in block letters, five rows high.
const char* const kBlockTitle[5] = {
    "      #####  #   #  #   #  #####  ####    ###   #   #",
    "        #    #   #  ##  #  #      #   #  #   #   # # ",
    "        #    #   #  # # #  ####   ####   #   #    #  ",
    "        #    #   #  #  ##  #      #   #  #   #   # # ",
    "        #     ###   #   #  #####  ####    ###   #   #",
};

// Puts character 219, the solid block of the PC character set, in place of each '#'.
std::string blockRow(int i) {
  std::string s = kBlockTitle[i];
  for (char& c : s) {
    if (c == '#') {
      c = static_cast<char>(219);
    }
  }
  return s;
}

// Short strings come back whole. Without that test the unsigned subtraction would wrap around and
// substr would throw. With n = 8, "LONGNAME12" gives "NGNAME12".
std::string lastChars(const std::string& s, size_t n) {
  return s.size() <= n ? s : s.substr(s.size() - n);
}

void mainMenuRestart(App& app) {
  Shell& sh = app.shell;
  discardKeys(sh, 20);
  ConfigRecord& cfg = app.config;
  Colours& c = sh.colours;
  coloursFromTable(sh, cfg);
  if (cfg.textFg() == 0 && cfg.boxFg() == 0 && cfg.textBg() == 0) {
    // No colours stored: the start-up set. The box foreground would be 0
    // here too, black on blue, so it takes its default as well.
    c.textFg = 7;
    c.textBg = 1;
    c.borderColour = 1;
    c.boxBg = 1;
    c.boxFg = 15;
  }
  sh.explodeWindows = cfg.explodeWindows() != 0;
  // Open windows are dropped, not closed one by one, because the whole screen is repainted next.
  sh.windows.clear();
  sh.setColours(c.textFg, c.textBg);
  sh.screen.fillRegion(1, 1, kScreenRows, kScreenCols, ' ', sh.textAttr());
  drawBox(sh, 1, 1, 23, 79, sh.textAttr(), 2);
  // Drawn second because both frames share row 1: the inner one's corner at column 6 has to
  // replace the outer one's edge.
  drawBox(sh, 1, 6, 22, 69, sh.boxAttr(), 2);
}

void mainMenuRedraw(App& app) {
  Shell& sh = app.shell;
  sh.screen.fillRegion(25, 1, 1, 80, ' ', sh.currentAttr());
  // The index is the function key's number: F1 yields 159, which opens the help, and F5 yields
  // '|', which opens the memo pad.
  sh.functionKeys = {0, 159, 0, 0, 0, '|', 209, 210, 211, 200, 201};
  sh.statusLineOff = true;
  app.rememberedMultibank = app.scan.bankScan;
  // A scan left for the menu: its range no longer feeds the step tally.
  app.spectrumDisplay.spectrumTallyInUse = false;
  app.spectrumDisplay.spectrumShown = false;
  app.scanScreen.keypadShown = false;
  // Duplex listening lasts only as long as the scan it was set in.
  app.scan.duplexShift = 0;
}

void mainMenuText(App& app) {
  Shell& sh = app.shell;
  closeSubsystemFiles(app);
  sh.setColours(sh.colours.boxFg, sh.colours.boxBg);
  // Must run before the lines are built, since the < G > line shows the port string.
  checkPortStrings(app.config);
  std::vector<std::string> lines = mainMenuLines(app);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    uint8_t attr = sh.boxAttr();
    // "**" marks a line to highlight. Two blanks replace it, so the line keeps its length and the
    // stars are not seen.
    size_t stars = line.find("**");
    if (stars != std::string::npos) {
      line.replace(stars, 2, "  ");
      attr = colourAttribute(15, sh.colours.boxBg);
    }
    // Padding to 59 columns wipes what a longer earlier text left behind, for example after a
    // change of file name.
    sh.screen.printAt(3 + static_cast<int>(i), 15, padTo(line, 59), attr);
  }
  sh.screen.printAt(22, 30, "       F-1 Help       ", sh.boxAttr());
}

void mainMenuResume(App& app) {
  Shell& sh = app.shell;
  sh.statusLineOff = true;
  sh.arrowsEndEdit = true;
  sh.clock.clockRow = 0;
  sh.clock.clockColumnOffset = 15;
  placeClockOnTop(sh);
  ConfigRecord& cfg = app.config;
  // Both values are reset together if either is out of range: a delay of 12 with index 5 becomes 2
  // and 0.
  if (cfg.resumeDelaySeconds < 0 || cfg.resumeDelaySeconds > 11 ||
      cfg.resumeDelayIndex > 60) {
    cfg.resumeDelaySeconds = 2;
    cfg.resumeDelayIndex = 0;
  }
  sh.clock.zoneLabel = zoneLabelFor(sh.clock.zoneIndex);
}

void showDiagnosticKey(App& app, int code) {
  Shell& sh = app.shell;
  // The trailing blanks clear digits left by a longer code, as when 81 follows 117.
  sh.screen.printAt(25, 2, "PROGRAMMER " + numberText(code) + "   ",
                    sh.currentAttr());
  waitSeconds(sh, 0.5);
}

MenuEntry lastUpdateBox(App& app) {
  Shell& sh = app.shell;
  openWindow(sh, 2, 7, 10, 5, 70, true);
  printInTopWindow(sh, 1, "LAST UPDATE - 06-30-1994");
  waitSeconds(sh, 1);
  closeWindow(sh);
  return MenuEntry::kResume;
}

MenuEntry showMemoryFigures(App& app) {
  Shell& sh = app.shell;
  MemoryFigures m = memoryReport();
  std::string text = "string" + numberText(static_cast<double>(m.string)) +
                     " data" + numberText(static_cast<double>(m.data)) +
                     " stack" + numberText(static_cast<double>(m.stack));
  sh.screen.printAt(25, 2, text, sh.currentAttr());
  waitSeconds(sh, 1);
  sh.screen.fillRegion(25, 1, 1, 80, ' ', sh.currentAttr());
  // Row 25 is already blank again and nothing else was touched, so the menu needs no repainting.
  return MenuEntry::kKeyWait;
}

MenuEntry openCommandShell(App& app) {
  Shell& sh = app.shell;
  const char* userShell = std::getenv("SHELL");
  // An empty SHELL is treated like an unset one.
  std::string program = (userShell && *userShell) ? userShell : "/bin/sh";
  runChildProgram(sh, {program});
  return MenuEntry::kResume;
}

MenuEntry confirmQuit(App& app) {
  Shell& sh = app.shell;
  // The files are written before the question, so they are kept even when
  // the user stays. A write that fails is reported and the question still
  // comes: a folder that cannot be written must not keep the user in.
  const auto carryOn = AfterFailedWrite::kCarryOn;
  // A value here means that leaving was called off, and it names the entry to go to; no value
  // means carry on.
  if (auto left = saveBeforeLeaving(app, carryOn)) {
    return *left;
  }
  // Copies the detection methods into the bypass list, so it has to come before that list is
  // saved.
  storeDetectionMethods(app.radio.catalogue, app.bypass);
  writeReported(app, carryOn, "bypass list",
                [&] { saveBypass(sh.platform.workDir, app.bypass); });
  // Has to come before the configuration is written, or the subsystems' latest settings would miss
  // the file.
  storeSubsystemSettings(app);
  writeReported(app, carryOn, "write tunebox.cfg",
                [&] { writeConfig(sh.platform.workDir, app.config); });
  showMessage(sh, "Are you S U R E You want to Quit ???");
  // Any answer other than "Y" stays in the program and rebuilds the menu from the start.
  if (sh.lastKey == "Y") {
    sh.colours = Colours{7, 0, 7, 0, 0};
    sh.screen.fillRegion(1, 1, kScreenRows, kScreenCols, ' ', 0x07);
    // The main loop ends after this and draws nothing more, so the cleared screen is sent out
    // here.
    sh.present();
    return MenuEntry::kQuit;
  }
  return MenuEntry::kRestart;
}

}  // namespace

// A line's position decides its screen row, index 0 being row 3. The 19 lines end on row 21, just
// above the help hint on row 22, so one more line would collide with it.
std::vector<std::string> mainMenuLines(App& app) {
  const ConfigRecord& cfg = app.config;
  const FrequencyFile& file = app.files.file;
  std::vector<std::string> lines;
  for (int i = 0; i < 5; ++i) {
    lines.push_back(blockRow(i));
  }
  lines.push_back(std::string(39, ' ') + " Version " +
                  (file.formatVersion == 1 ? "1.0++" : "5.02"));
  lines.push_back("< A >    Radio Scanning Selections");
  lines.push_back("< B >    Disk File Scan Setups");
  lines.push_back("< C >    Quick Term Communication Program ");
  lines.push_back("< E >    Exit");
  lines.push_back("< F >    Special Functions Menu");
  // The network radio's interface is its server's address.
  std::string port = app.radio.radioKind == kind::kNetwork
                         ? "tcp:" + networkRadioAddress(app.radio, cfg)
                         : cfg.radioPortSpec;
  lines.push_back("< G >    Interface Parameters=" + port.substr(0, 35));
  std::string quoted = "\"" + lastChars(file.fileStem, 8) + "\"";
  if (file.fileFormat == FileFormat::kRandom) {
    // The stars are not meant to be read: mainMenuText turns them into the highlight.
    lines.push_back("< H >    RANDOM File Selected " + quoted + "**");
  } else {
    lines.push_back("< H >    STANDARD File Selected " + quoted);
  }
  lines.push_back("< I >    Import Utility ");
  lines.push_back(radioMenuLine(app));
  lines.push_back("< S >    Shell to Dos");
  lines.push_back("< T >    Set Time / Zone  ");
  lines.push_back("< U >    for UTC/STD");
  lines.push_back("<ALT-C>  Color Setups");
  return lines;
}

// The cases fall through on purpose, from the fullest rebuild to the smallest. kRestart runs all
// four steps, kMenuText the last two, and kKeyWait goes straight to the key.
MenuEntry enterMainMenu(App& app, MenuEntry entry) {
  Shell& sh = app.shell;
  switch (entry) {
    case MenuEntry::kRestart:
      mainMenuRestart(app);
      [[fallthrough]];
    case MenuEntry::kRedraw:
      mainMenuRedraw(app);
      [[fallthrough]];
    case MenuEntry::kMenuText:
      mainMenuText(app);
      [[fallthrough]];
    case MenuEntry::kResume:
      mainMenuResume(app);
      break;
    case MenuEntry::kKeyWait:
    case MenuEntry::kQuit:
      break;
  }
  int code = waitKey(sh);
  // Tested before the code display, so the key that switches the display on is not itself shown.
  if (code == '.') {
    sh.keyCodeDisplay = !sh.keyCodeDisplay;
    waitSeconds(sh, 0.5);
    return MenuEntry::kResume;
  }
  // Showing the code does not use up the key; it is still acted on below.
  if (sh.keyCodeDisplay) {
    showDiagnosticKey(app, code);
  }
  if (code == '?') {
    return lastUpdateBox(app);
  }
  if (code == '/') {
    return showMemoryFigures(app);
  }
  return dispatchMainKey(app, code);
}

// Typed letters arrive in upper case, while extended keys keep codes that may equal lower-case
// letters: Alt-Q is 116, the code of 't', and must not open the 'T' screen. Adding lower-case
// cases here would mix the two up.
MenuEntry dispatchMainKey(App& app, int code) {
  Shell& sh = app.shell;
  switch (code) {
    case 'H': {
      FrequencyFile& file = app.files.file;
      file.fileFormat = file.fileFormat == FileFormat::kRandom
                            ? FileFormat::kStandard
                            : FileFormat::kRandom;
      // The record holds the format as a number, 1 for RANDOM and 0 for standard, and has to
      // follow the file for the quit to store it.
      app.config.fileFormat = file.fileFormat == FileFormat::kRandom ? 1 : 0;
      app.files.selector.current = false;
      return MenuEntry::kRedraw;
    }
    case '|':
      memoPad(sh, app.files.file.fileStem);
      return MenuEntry::kRedraw;
    case 159:
      showHelp(sh, 0);
      return MenuEntry::kRedraw;
    case 'U':
      sh.clock.utcDisplay = sh.clock.utcDisplay ? 0 : 1;
      app.config.utcDisplay = sh.clock.utcDisplay;
      // Only the clock changes, so the menu text can stay as it is.
      return MenuEntry::kResume;
    case key::kEsc:
      return MenuEntry::kRestart;
    case 'E':
      return confirmQuit(app);
    case 'S':
      return openCommandShell(app);
    case 'I':
      return runImportProgram(app);
    case 'G':
      return interfaceSettings(sh, app.errors, app.config);
    case 'T':
      return setDateTimeZone(sh, app.errors, app.config);
    case key::kAltC:
      // Turned on for the colour screen; mainMenuResume switches it off again.
      sh.statusLineOff = false;
      return colourSetupScreen(sh, app.errors, app.config);
    default:
      return dispatchSubsystemKey(app, code);
  }
}

// The two try blocks are nested because handleError may itself throw RestartRequest. A handler
// beside the ProgramError one would not catch that, but the outer block does. Other exceptions
// pass through and end the loop.
void mainLoop(App& app, MenuEntry first) {
  MenuEntry entry = first;
  while (entry != MenuEntry::kQuit) {
    try {
      try {
        entry = enterMainMenu(app, entry);
      } catch (const ProgramError& e) {
        // A failure no screen handled: report it; whatever the answer, the
        // step is gone, so the menu resumes (or restarts, by the handler).
        handleError(app.shell, app.errors, e);
        // The failed call assigned nothing, so without this the entry that just failed would be
        // run again.
        entry = MenuEntry::kRestart;
      }
    } catch (const RestartRequest&) {
      entry = MenuEntry::kRestart;
    }
  }
}

}  // namespace tb

/*
 * Lists the scan choices in a window and turns a scan key into the set-up that serves it.
 * scanningSelections keeps its window open while the bank switch or the bank editor is used, and
 * hands another key back to its caller. dispatchScanMenuKey turns away a scan that has nothing to
 * run on, draws the scan screen and then enters the set-up. Both work on the caller's state
 * through ScanContext, so a bank switched or a range loaded in the window is what a later scan
 * finds.
 */
#include "scan/scan_menus.h"

#include "files/random_store.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/windows.h"

namespace tb {

namespace {

std::string lastChars(const std::string& s, size_t n) {
  return s.size() <= n ? s : s.substr(s.size() - n);
}

}  // namespace

bool isScanMenuKey(int key) {
  return key == '1' || key == '2' || key == '4' || key == '5' || key == '9';
}

std::vector<std::string> scanningSelectionLines(const ScanContext& c) {
  const PromptData& p = c.prompts;
  std::vector<std::string> lines;
  lines.push_back("< 1 > Input Single Frequency");
  std::string two = "< 2 > Between Frequencies / Multiple Banks";
  // The first 26 characters end with the space after "Frequencies", which drops the part about
  // banks.
  lines.push_back(c.scan.bankScan ? two : two.substr(0, 26));
  lines.push_back(std::string("< 3 > Multibank Scanning ") +
                  (c.scan.bankScan ? "ON " : "OFF"));
  if (p.scanLow != 0 && p.scanHigh != 0) {
    lines.push_back("< 4 > Scan Between : " + formatFrequency(p.scanLowText) +
                    " MHZ & " + formatFrequency(p.scanHighText) + " Mhz");
  }
  lines.push_back("< 5 > Scan Diskfile\"" +
                  lastChars(c.files.file.fileStem, 8) + "\"");
  lines.push_back("< 9 > Select Multiple Scan Banks");
  return lines;
}

int scanningSelections(ScanContext& c) {
  Shell& sh = c.sh;
  openWindow(sh, 2, 7, 17, 17, 76, true);
  for (;;) {
    sh.screen.printAt(7, 34, " Scanning Selections ", sh.boxAttr());
    sh.screen.printAt(16, 25, "These keys may also be pressed from MAIN menu",
                      sh.boxAttr());
    std::vector<std::string> lines = scanningSelectionLines(c);
    // Six rows fit the longest list. Without a range there are five lines, so row 14 is padded
    // with blanks and loses whatever an earlier pass drew there.
    for (int row = 9; row <= 14; ++row) {
      size_t i = static_cast<size_t>(row - 9);
      std::string text = i < lines.size() ? lines[i] : "";
      sh.screen.printAt(row, 19, padTo(text, 55), sh.boxAttr());
    }
    int key = upperKey(waitKey(sh));
    if (key == '3') {
      c.scan.bankScan = !c.scan.bankScan;
      continue;
    }
    if (key == '9') {
      editBanks(c);
      continue;
    }
    closeWindow(sh);
    return isScanMenuKey(key) ? key : key::kEnter;
  }
}

MenuEntry dispatchScanMenuKey(ScanContext& c, int key) {
  if (key == '9') {
    editBanks(c);
    return MenuEntry::kResume;
  }
  const FrequencyFile& file = c.files.file;
  // The store is named and tested first because the check below reads its available flag.
  if (key == '5' && file.fileFormat == FileFormat::kRandom) {
    nameRandomStore(c.files.store, c.sh.platform.workDir, file.dataPath,
                    file.fileStem);
    testRandomStore(c.files.store);
  }
  if (key == '5' &&
      (file.fileFormat == FileFormat::kRandom ? !c.files.store.available
                                              : file.recordCount == 0)) {
    // Nothing to scan: the menu stays.
    return MenuEntry::kRedraw;
  }
  if (key == '1') {
    // The single-frequency screen is not part of the program yet.
    return MenuEntry::kResume;
  }
  // The negated comparison also turns away an increment that is NaN.
  if (key == '4' && (c.prompts.scanLow == 0 || c.prompts.scanHigh == 0 ||
                     !(c.prompts.scanIncrement > 0))) {
    // No range has been set up yet: nothing to scan between (a stored range
    // without a step would hold the scan on one channel).
    return MenuEntry::kResume;
  }
  if (c.drawScanScreen) {
    c.drawScanScreen();
  }
  switch (key) {
    case '2':
      return setUpRangeScan(c);
    case '4':
      return quickRangeScan(c);
    case '5':
      return setUpRecordScan(c);
    // "1" and "9" have returned above, so only a key outside the scan keys ends up here.
    default:
      return MenuEntry::kResume;
  }
}

}  // namespace tb

/*
 * Keeps the scan banks: lists and edits them, and copies the selected ones in turn into the range
 * that the scan steps through. Editing goes both ways, as loadBank fills the shared range,
 * askRange changes it, and editBank writes the answers back to the bank. loadBank does nothing
 * unless bankScan is set, so editBanks sets that flag first. endOfPass calls nextSelectedBank to
 * move a running scan from bank to bank.
 */
#include "scan/scan_banks.h"

#include <algorithm>
#include <cstdio>

#include "scan/scan_engine.h"
#include "scan/scan_menus.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/windows.h"

namespace tb {

namespace {

int clampBank(int n) { return std::clamp(n, 1, kBankCount); }

// A lower limit of zero marks an empty bank, which is listed by number alone and cannot be
// selected from the list.
bool hasLowerLimit(const ScanBank& bank) { return basicVal(bank.lowText) != 0; }

// The increment as a bank keeps it: the point and four decimals.
std::string bankIncrement(const std::string& incrementText) {
  std::string wide = formatFrequency(incrementText, true);
  size_t point = wide.find('.');
  return point == std::string::npos ? wide : wide.substr(point, 5);
}

void drawBankList(ScanContext& c) {
  Shell& sh = c.sh;
  sh.screen.printAt(3, 34, " Multiple Scan Banks ", sh.boxAttr());
  sh.screen.printAt(21, 25, "<U/D ARW>-<ENTER Selects>-<ESC>Exit-<E>dit",
                    sh.boxAttr());
  // The cursor row swaps the box colours. The mask drops the bright bit of the text colour before
  // it serves as background, so 14 becomes 6.
  const uint8_t highlight =
      colourAttribute(sh.colours.boxBg, sh.colours.boxFg & 7);
  for (int n = 1; n <= kBankCount; ++n) {
    sh.screen.printAt(n + 4, 19, bankLine(c.banks[n], n),
                      n == c.menus.bankCursor ? highlight : sh.boxAttr());
  }
}

// Loads the bank into the range, asks the range prompts and stores what
// was answered back into the bank.
void editBank(ScanContext& c, int n) {
  // askRange reads editingBank to skip the VFO change and to take mode and description from the
  // cursor's bank. The destructor clears it even when Esc at a prompt throws.
  struct Editing {
    ScanMenuState& s;
    explicit Editing(ScanMenuState& st) : s(st) { s.editingBank = true; }
    ~Editing() { s.editingBank = false; }
  } editing{c.menus};
  loadBank(c.scan, c.banks, n);
  // Cleared first, so that a nonzero value after askRange means a preset was picked during this
  // edit. If the list was left without a choice, the description stays.
  c.scan.chosenPreset = 0;
  ScanBank& bank = c.banks[n];
  PromptData& p = c.prompts;
  if (askRange(c)) {
    bank.description = p.bankDescription.substr(0, 15);
  } else if (c.scan.chosenPreset != 0) {
    bank.description = c.presets[c.scan.chosenPreset].description.substr(0, 15);
  }
  bank.lowText = formatFrequency(p.scanLowText);
  bank.highText = formatFrequency(p.scanHighText);
  bank.mode = c.currentMode;
  bank.incrementText = bankIncrement(p.scanIncrementText);
  // nextSelectedBank looks only at the selected flag, so a bank that lost its lower limit has to
  // be deselected here.
  if (!hasLowerLimit(bank)) {
    bank.selected = 0;
  }
}

}  // namespace

std::string bankLine(const ScanBank& bank, int n) {
  std::string line(55, ' ');
  if (bank.selected != 0 && hasLowerLimit(bank)) {
    line[1] = '*';
  }
  char number[8];
  // The clamp keeps this at three characters, such as " 7-" or "12-", so the replacement does not
  // shift the columns after it.
  std::snprintf(number, sizeof number, "%2d-", std::clamp(n, 0, 99));
  line.replace(2, 3, number);
  if (hasLowerLimit(bank)) {
    line.replace(5, 15, padTo(bank.description, 15));
    line.replace(21, 9, padTo(bank.lowText.substr(0, 9), 9));
    line.replace(31, 2, "to");
    line.replace(34, 9, padTo(bank.highText.substr(0, 9), 9));
    line.replace(44, 10, padTo(modeName(bank.mode), 10));
  }
  return line;
}

void loadBank(ScanState& s, const BankTable& banks, int n) {
  if (!s.bankScan) {
    return;
  }
  const ScanBank& bank = banks[clampBank(n)];
  PromptData& p = s.range;
  p.bankDescription = bank.description;
  p.scanLowText = bank.lowText;
  p.scanLow = basicVal(bank.lowText);
  p.scanHighText = bank.highText;
  p.scanHigh = basicVal(bank.highText);
  // A bank stored without a step would hold the scan on one channel: it
  // keeps the step in force.
  double increment = basicVal(bank.incrementText);
  if (increment > 0) {
    p.scanIncrementText = bank.incrementText;
    p.scanIncrement = increment;
  }
  s.currentMode = bank.mode;
  // The limits are stored without the duplex shift, which is added here: 146 to 147 with a shift
  // of 0.6 starts at 146.6, or at 147.6 after the Down key. That flag is used up by one load.
  s.stepBase = p.scanLow + s.duplexShift;
  if (s.downLastKey) {
    s.stepBase = p.scanHigh + s.duplexShift;
    s.downLastKey = false;
  }
  s.rangeStep = 0;
  placeOnStep(s);
}

void nextSelectedBank(ScanState& s, BankTable& banks) {
  // Starting from 0 makes bank 1 the first one tried. The current bank comes up last, so a single
  // selected bank is simply loaded again.
  int bank = std::clamp(s.currentBank, 0, kBankCount);
  for (int unselected = 0;; ++unselected) {
    bank = bank % kBankCount + 1;
    if (banks[bank].selected != 0) {
      break;
    }
    if (unselected + 1 >= kBankCount) {
      bank = 1;
      banks[1].selected = 1;
      break;
    }
  }
  s.currentBank = bank;
  s.channelIndex = 0;
  s.stepIndex = 0;
  loadBank(s, banks, bank);
}

void editBanks(ScanContext& c) {
  Shell& sh = c.sh;
  ScanMenuState& s = c.menus;
  c.scan.bankScan = true;
  s.bankCursor = s.bankCursor < 1 ? 1 : clampBank(s.bankCursor);
  openWindow(sh, 2, 3, 22, 18, 76, true);
  const auto& folder = sh.platform.workDir;
  try {
    for (;;) {
      drawBankList(c);
      int key = upperKey(waitKey(sh));
      if (key == key::kEsc) {
        break;
      }
      ScanBank& bank = c.banks[s.bankCursor];
      if (key == key::kEnter) {
        // Enter toggles the mark and moves the cursor on, wrapping from the last bank to the
        // first. An empty bank stays at 0.
        bank.selected = hasLowerLimit(bank) && bank.selected == 0 ? 1 : 0;
        s.bankCursor = s.bankCursor % kBankCount + 1;
      } else if (key == key::kUp) {
        s.bankCursor = s.bankCursor == 1 ? kBankCount : s.bankCursor - 1;
      } else if (key == key::kDown) {
        s.bankCursor = s.bankCursor % kBankCount + 1;
      } else if (key == 'E') {
        editBank(c, s.bankCursor);
      }
    }
  } catch (const RestartRequest&) {
    // Esc at a range prompt leaves for the menu; what was changed so far is
    // kept on disk all the same.
    saveBanks(folder, c.banks);
    throw;
  }
  saveBanks(folder, c.banks);
  closeWindow(sh);
  // Editing leaves the last edited bank in the range, so the next selected bank is loaded in its
  // place.
  nextSelectedBank(c.scan, c.banks);
}

}  // namespace tb

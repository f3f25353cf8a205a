#pragma once

#include <functional>
#include <string>

#include "files/companion_files.h"
#include "files/files_state.h"
#include "files/tally_tables.h"
#include "radio/radio_state.h"
#include "scan/hit_logging.h"
#include "scan/scan_menu_state.h"
#include "scan/scan_state.h"
#include "shell/config_record.h"
#include "shell/menu_entry.h"
#include "shell/prompts.h"
#include "shell/shell.h"

namespace tb {

struct SpectrumDisplay;

/// The state the scan set-up screens work on, gathered from the program
/// context for one call.
struct ScanContext {
  Shell& sh;
  RadioState& radio;
  ConfigRecord& config;
  FilesState& files;
  /// The range being set up: the scan state's own (ScanState::range), so
  /// that the scan loops run what the prompts stored.
  PromptData& prompts;
  PresetTable& presets;
  BankTable& banks;
  /// Special-function settings (time stamping, birdie lockout).
  BypassList& settings;
  SpectrumTally& spectrum;
  /// Increments of the range, kept with the step tally.
  int& stepCount;
  /// The scan engine's state: the bank being scanned, the preset chosen,
  /// the record search.
  ScanState& scan;
  ScanMenuState& menus;
  HitLogState& log;
  /// The mode the scan tunes with (ScanState::currentMode).
  int& currentMode;
  /// The scan loops the set-up screens start; the main menu returns when
  /// they end. Unset, a set-up ends at the main menu with the range ready.
  std::function<MenuEntry()> runRangeScan;
  std::function<MenuEntry()> runRecordScan;
  /// Draws the scan screen before a scan key is served.
  std::function<void()> drawScanScreen;
  /// Key "4": the range scan as the range stands (no set-up steps).
  std::function<MenuEntry()> runQuickRangeScan;
  /// The spectrum display: its erase question belongs to the range set-up.
  SpectrumDisplay* spectrumDisplay = nullptr;
};

/// The keys every scan kind is started with from the main menu.
bool isScanMenuKey(int key);

/// The lines of the "Scanning Selections" window, in order.
std::vector<std::string> scanningSelectionLines(const ScanContext& c);

/// Main menu "A": the scanning menu. Returns the key chosen ("1", "2", "4",
/// "5", "9"), or Enter for anything else, for the main menu to dispatch.
int scanningSelections(ScanContext& c);

/// Serves a scan key of the main menu ("1", "2", "4", "5", "9").
MenuEntry dispatchScanMenuKey(ScanContext& c, int key);

/// Main menu "2": asks the range, increment and mode (or takes a preset, or
/// the selected banks) and starts the range scan.
MenuEntry setUpRangeScan(ScanContext& c);

/// The range set-up from its second step, without starting the scan: the
/// range scan's counters, then the questions unless banks are scanned.
/// Enter while scanning a range comes back here. Esc at a question leaves
/// for the main menu (RestartRequest).
void askRangeSetUp(ScanContext& c);

/// Main menu "4": scans the range last set up, without questions.
MenuEntry quickRangeScan(ScanContext& c);

/// The range prompts of the set-up (lower limit or "P", upper limit,
/// increment, mode; the description while banks are scanned). Returns
/// false when the range was taken from a preset.
bool askRange(ScanContext& c);

/// The 30 preset bands: a key loads one into the range. Returns the preset
/// chosen, or 0 when the window was left with Esc or Enter.
int choosePreset(ScanContext& c);

/// Limits a range to 6000 steps on the radios that keep a tally of each
/// step, and computes the step count.
void limitRange(ScanContext& c);
/// The same on a range, for the radio kind; `stepCount` is the tally's.
void limitRange(PromptData& range, int radioKind, int& stepCount);

/// Main menu "9": the scan-bank window (select, edit, save on leaving).
void editBanks(ScanContext& c);

/// The text of bank n's line in the bank window (55 characters).
std::string bankLine(const ScanBank& bank, int n);

/// Main menu "5": the disk-file scan of the records (or the RANDOM store).
MenuEntry setUpRecordScan(ScanContext& c);

}  // namespace tb

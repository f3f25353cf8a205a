/*
 * Decides which records a record scan visits and prepares that scan. The prompts store the search
 * text with the frequency file and the time text in the scan state, and runRecordScan passes both
 * to searchRecord for each record while the search is on. searchRecord itself changes no state and
 * reports through its verdict.
 */
#include "scan/record_search.h"

#include "files/random_store.h"
#include "radio/families/kenwood/kenwood.h"
#include "radio/radio_link.h"
#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/windows.h"

namespace tb {

namespace {

constexpr const char kEsc[] = "\x1b";

bool contains(std::string_view haystack, std::string_view needle) {
  return upperCase(haystack).find(upperCase(needle)) != std::string::npos;
}

std::string blanks(size_t n) { return std::string(n, ' '); }

// One text field of the search prompt.
std::string askText(Shell& sh, const std::string& prompt,
                    const std::string& current) {
  FieldRequest& r = sh.field;
  r.prompt = prompt;
  r.row = 18;
  r.column = 2;
  r.width = 15;
  r.defaultText = current;
  return editField(sh);
}

}  // namespace

SearchVerdict searchRecord(const FrequencyRecord& record,
                           std::string_view searchText,
                           std::string_view timeText, bool stampSearch) {
  SearchVerdict v;
  const bool any = searchText == "*";
  // The added blanks let a search text with spaces match at the ends of a field: " FIRE" finds a
  // comment that begins with "FIRE".
  const bool inComment =
      !any && contains("   " + record.comment + blanks(19), searchText);
  const bool inDescription =
      !any &&
      (stampSearch
           ? contains("   " + record.description + blanks(19), searchText)
           : contains("   " + record.description + record.comment + blanks(7),
                      searchText));
  if (!any && !inComment && !inDescription) {
    return v;
  }
  // The time is compared only after the text has matched, so timeMismatch never marks a record
  // that failed on its text.
  if (stampSearch && !contains(record.stamp, timeText)) {
    v.timeMismatch = true;
    return v;
  }
  v.visit = true;
  // A search for "*" leaves both flags false, so it visits records without asking for the comment
  // line.
  v.commentLine = stampSearch ? inComment : (inComment || inDescription);
  return v;
}

bool askRecordSearch(ScanContext& c) {
  Shell& sh = c.sh;
  // This refers to the file's own search text, so the last answer is offered as the default next
  // time.
  std::string& text = c.files.file.searchText;
  if (text.empty()) {
    text = "*";
  }
  std::string answer =
      askText(sh, "Input what to Search for in Description field", text);
  if (answer == kEsc) {
    return false;
  }
  text = upperCase(answer);
  c.scan.stampSearch = stampOptionOn(c.settings);
  if (c.scan.stampSearch) {
    std::string time =
        askText(sh, "Input time ( HH:MM ) ", c.scan.searchTimeText);
    if (time == kEsc) {
      return false;
    }
    c.scan.searchTimeText = time;
  }
  return true;
}

bool toggleRecordSearch(ScanContext& c) {
  bool& on = c.scan.searchActive;
  if (on) {
    on = false;
    return false;
  }
  // The search goes on only after all prompts are answered; Esc at either one leaves it off.
  if (!askRecordSearch(c)) {
    return false;
  }
  on = true;
  return true;
}

MenuEntry setUpRecordScan(ScanContext& c) {
  ScanState& s = c.scan;
  FilesState& files = c.files;
  s.skippedRun = 0;
  // The store is opened before the radio is touched, so a failure returns with the link and
  // scanKind unchanged.
  if (files.file.fileFormat == FileFormat::kRandom) {
    nameRandomStore(files.store, c.sh.platform.workDir, files.file.dataPath,
                    files.file.fileStem);
    if (!openRandomStore(files.store)) {
      return MenuEntry::kRestart;
    }
  }
  OpenRadioLink(c.sh, c.radio, c.config);
  SelectVfoA(c.sh, c.radio);
  // F4 locks out the record being scanned.
  c.sh.functionKeys[4] = 212;
  s.scanKind = 1;
  if (c.runRecordScan) {
    return c.runRecordScan();
  }
  return MenuEntry::kRestart;
}

}  // namespace tb

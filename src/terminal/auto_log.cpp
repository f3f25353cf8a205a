/*
 * Adds one record to the in-memory frequency file, pre-filled from the radio's tuning, and keeps
 * it only if the caller's edit accepts it.
 */
#include "terminal/auto_log.h"

#include "files/frequency_file.h"
#include "shell/format.h"
#include "shell/messages.h"

namespace tb {

int autoLogRecord(Shell& sh, FilesState& files, RadioState& radio,
                  const std::function<bool(int record)>& editRecord) {
  FrequencyFile& file = files.file;
  if (!editRecord) {
    return 0;
  }
  auto added = appendRecord(file);
  if (!added) {
    showMessage(sh, "File is full - nothing logged");
    return 0;
  }
  const int n = *added;
  file.modified = true;
  FrequencyRecord& r = file.record(n);
  // What the radio is tuned to is offered.
  r.selected = 1;
  r.mode = radio.tuning.mode;
  // A tuning text that does not evaluate above zero leaves the frequency as appendRecord made it.
  if (basicVal(radio.tuning.frequencyValueText) > 0) {
    r.frequency = formatFrequency(radio.tuning.frequencyValueText);
  }
  if (!editRecord(n)) {
    deleteRecord(file, n);
    return 0;
  }
  return n;
}

}  // namespace tb

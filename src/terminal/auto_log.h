#pragma once

#include <functional>

#include "files/files_state.h"
#include "radio/radio_state.h"
#include "shell/shell.h"

namespace tb {

/// Alt+L in the terminal: appends a record to the in-memory frequency file,
/// offering the frequency and mode the radio is tuned to, and edits it with
/// `editRecord`, the list editor's record edit (false when it was left at
/// the description, which takes the new record away again). Nothing is
/// added when the file is full (a message says so). Returns the new
/// record's number, or 0 when none was added.
int autoLogRecord(Shell& sh, FilesState& files, RadioState& radio,
                  const std::function<bool(int record)>& editRecord);

}  // namespace tb

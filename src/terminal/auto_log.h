#pragma once

#include "files/files_state.h"
#include "radio/radio_state.h"
#include "shell/shell.h"

namespace tb {

/// Alt+L in the terminal: appends a record to the in-memory frequency file
/// and asks for its description, frequency, time stamp (CTCSS/DCS code on
/// the OptoScan), increment, the radio's attenuator, AGC and bandwidth where
/// it has them, and the mode from the radio's mode menu. Nothing is added
/// when the file is full (a message says so); Esc at the description takes
/// the new record away again, Esc at a later prompt keeps what was answered
/// before it. Returns the new record's number, or 0 when none was added.
int autoLogRecord(Shell& sh, FilesState& files, RadioState& radio);

}  // namespace tb

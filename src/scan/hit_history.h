#pragma once

#include <string_view>

#include "files/frequency_file.h"
#include "shell/shell.h"

namespace tb {

/// The levels of a record's first 75 hits as a bar chart, until a key is
/// pressed. `frequencyText`, when given (the list editor), is shown above
/// the chart. Nothing happens for a slot outside the tally table.
void showHitHistory(Shell& sh, const FrequencyFile& file, int record,
                    std::string_view frequencyText = {});

}  // namespace tb

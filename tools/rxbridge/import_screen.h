#pragma once

#include <optional>
#include <string>

#include "files/frequency_file.h"
#include "shell/config_record.h"
#include "shell/shell.h"

namespace tb {

/// What the import page did.
struct ImportScreenResult {
  /// The frequency file written, when the user imported one.
  std::optional<std::string> stem;
  FileFormat format = FileFormat::kStandard;
};

/// The full-screen import page: lists the data folder's CSV files, shows
/// the first records a chosen file gives, asks for the frequency file to
/// write (and, when it exists, whether to append or replace), writes it and
/// reports what was imported and what was skipped and why. Esc on the file
/// list leaves. Colours and the data folder come from `config`.
ImportScreenResult runImportScreen(Shell& sh, const ConfigRecord& config);

}  // namespace tb

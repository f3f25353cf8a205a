/*
 * Converts the macro table to and from its text form, one macro per line, and loads or saves it in
 * a given folder.
 */
#include "terminal/macro_file.h"

#include <fstream>

#include "files/text_values.h"
#include "platform/dos_path.h"

namespace tb {

bool readMacros(std::istream& stream, MacroTable& macros) {
  ValueReader in(stream);
  for (auto& macro : macros) {
    auto text = in.text();
    if (!text) {
      return false;
    }
    macro = std::move(*text);
  }
  return true;
}

std::string encodeMacros(const MacroTable& macros) {
  std::string out;
  for (const auto& macro : macros) {
    out.append(macro);
    out.append("\r\n");
  }
  return out;
}

bool loadMacros(const std::filesystem::path& folder, MacroTable& macros) {
  std::ifstream in;
  if (!openDataFile(resolveDosPath(folder, kMacroReadName), in)) {
    return false;
  }
  // The result is ignored on purpose of loading: a file with too few macros still counts as
  // loaded, and the rest keep their texts.
  readMacros(in, macros);
  return true;
}

void saveMacros(const std::filesystem::path& folder, const MacroTable& macros) {
  writeFileAtomic(resolveDosPath(folder, kMacroWriteName),
                  encodeMacros(macros));
}

}  // namespace tb

#include "terminal/macro_text.h"

#include "shell/format.h"

namespace tb {

std::string expandMacro(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == ';') {
      break;
    }
    if (c != '^') {
      out.push_back(c);
      continue;
    }
    if (i + 1 >= text.size()) {
      break;
    }
    int code = static_cast<unsigned char>(text[++i]) - 64;
    // The old code stopped with an error on such a pair; leaving it out
    // keeps the rest of the macro.
    if (code >= 0) {
      out.push_back(static_cast<char>(code));
    }
  }
  return out;
}

std::string tncStartText(std::string_view comment) {
  std::string upper = upperCase(comment);
  constexpr std::string_view kTag = "TNC=";
  if (!std::string_view(upper).starts_with(kTag)) {
    return "";
  }
  std::string rest = upper.substr(kTag.size());
  return rest.substr(0, rest.find(';'));
}

}  // namespace tb

#pragma once

#include <string>
#include <string_view>

namespace tb {

/// The bytes a macro text stands for, without the line end it is sent with:
/// "^" and a character X give the control character ASC(X) - 64, ";" ends
/// the text (the rest is a remark), and a "^" with nothing after it is
/// dropped. A "^" pair whose code would fall below 0 sends nothing.
std::string expandMacro(std::string_view text);

/// The TNC start text in a record comment: the comment upper-cased, and
/// when it begins with "TNC=", what follows up to the first ";" (the whole
/// rest without one). Empty otherwise.
std::string tncStartText(std::string_view comment);

}  // namespace tb

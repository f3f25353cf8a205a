/*
 * Shows the macro texts in a window and edits them in place until a key other than a digit ends
 * the loop. Edits go straight into the caller's table, and the file is written once, after the
 * window closes, if some text really differed.
 */
#include "terminal/macro_editor.h"

#include <string>

#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/keys.h"
#include "shell/windows.h"

namespace tb {

std::optional<int> editMacros(Shell& sh, ErrorState& errors,
                              MacroTable& macros) {
  constexpr int kTop = 5;
  constexpr int kFirstRow = kTop + 2;
  constexpr int kTextColumn = 18;
  openWindow(sh, 0, kTop, kTop + 14, 14, 67, true);
  printInTopWindow(sh, 1, " M A C R O S ");
  printInTopWindow(sh, 12, " < ESC > exits  < 1 to 0 > Edits ");
  auto drawMacro = [&](int i) {
    // Rows carry the key that edits them: index 0 shows "1-", index 9 shows (9 + 1) % 10, so "0-".
    std::string number = std::to_string((i + 1) % 10) + "-";
    sh.screen.printAt(kFirstRow + i, kTextColumn - 2,
                      number + padTo(macros[static_cast<size_t>(i)], 48),
                      sh.boxAttr());
  };
  for (int i = 0; i < kMacroCount; ++i) {
    drawMacro(i);
  }
  bool changed = false;
  std::optional<int> toSend;
  for (;;) {
    int code = waitKey(sh);
    if (code >= '0' && code <= '9') {
      int i = code == '0' ? 9 : code - '1';
      auto& text = macros[static_cast<size_t>(i)];
      FieldRequest& f = sh.field;
      f.prompt = "";
      f.defaultText = text;
      f.row = kFirstRow + i;
      f.column = kTextColumn - 1;
      f.width = 48;
      std::string answer = editField(sh);
      if (answer != "\x1b" && answer != text) {
        text = answer;
        changed = true;
      }
      drawMacro(i);
      continue;
    }
    if (code >= kAlt1 && code <= kAlt0) {
      // Alt+1 is 220 and gives index 0; Alt+0 is 229 and gives index 9.
      toSend = code - kAlt1;
    }
    break;
  }
  closeWindow(sh);
  if (changed) {
    withRetry(sh, errors, "macros",
              [&] { saveMacros(sh.platform.workDir, macros); });
  }
  return toSend;
}

}  // namespace tb

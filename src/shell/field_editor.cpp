/*
 * Lets the user edit one line of text in place on the screen and returns the result. editField
 * takes its settings from the Shell's field request, draws the prompt, window and text, then
 * loops: blink the cursor, wait for a key, and pass it to an Edit, which changes the buffer until
 * something calls finish. The result, the cursor position and the move direction are left in the
 * Shell for the caller. Settings meant for a single edit are cleared on the way out, so they must
 * be set again before each call.
 */
#include "shell/field_editor.h"

#include <algorithm>
#include <deque>

#include "shell/format.h"
#include "shell/keys.h"
#include "shell/windows.h"

namespace tb {

namespace {

constexpr const char* kSeparators = ":-.,";
constexpr const char* kNumeric = "1234567890.";

// The state of one edit. The buffer keeps the same length throughout, padded with blanks, and
// cursor counts from 1, so the character under it is buffer[cursor - 1]. Characters pushed out on
// the right by insert mode wait in overflow, nearest first; they are not part of the result unless
// a deletion brings them back.
struct Edit {
  Shell& sh;
  FieldRequest& req;
  std::string buffer{};
  std::deque<char> overflow{};
  int cursor = 1;
  int fieldCol = 0;  // the column before the first character
  bool insert = false;
  bool windowOpened = false;
  bool done = false;
  uint8_t fieldAttr = 0;

  int width() const { return static_cast<int>(buffer.size()); }
  void drawField() {
    sh.screen.printAt(req.row, fieldCol + 1, buffer, fieldAttr);
  }
  void drawCursorChar() {
    sh.screen.put(req.row, fieldCol + cursor,
                  static_cast<uint8_t>(buffer[cursor - 1]), fieldAttr);
  }
  void finish(std::string result) {
    sh.fieldResult = std::move(result);
    done = true;
  }
  void finishTrimmed() { finish(trimRight(buffer)); }
  void cursorRight() {
    if (cursor < width()) {
      ++cursor;
    }
    // Arriving at the last position is what ends the edit: from column 1 of a field 3 wide, that
    // is the second typed character.
    if (cursor == width() && req.autoFinish) {
      finishTrimmed();
    }
  }
  void deleteAtCursor() {
    // Deleting would shift the separators out of their places.
    if (req.dateTimeMode) {
      return;
    }
    buffer.erase(static_cast<size_t>(cursor - 1), 1);
    // Undoes what an insertion pushed out: typing X in front of "ABC" gives "XAB" with C in
    // overflow, and deleting the X gives "ABC" again.
    if (!overflow.empty()) {
      buffer.push_back(overflow.front());
      overflow.pop_front();
    } else {
      buffer.push_back(' ');
    }
    drawField();
  }
  void cursorKey(int code) {
    int dir = 0;
    bool page = false;
    switch (code) {
      case key::kUp:
        dir = -1;
        break;
      case key::kDown:
        dir = 1;
        break;
      case key::kPageUp:
        dir = req.editorMode ? -17 : 0;
        page = true;
        break;
      case key::kPageDown:
        dir = req.editorMode ? 17 : 0;
        page = true;
        break;
    }
    sh.moveDirection = dir;
    if (req.listScroll) {
      bool back = code == key::kUp || code == key::kPageUp;
      int before = req.listOffset;
      req.listOffset += back ? -80 : 80;
      // A step past the end is taken back whole: with a length of 200 the offset goes 0, 80, 160
      // and stays there. The clamp below stops it at 0 on the way up.
      if (req.listOffset > req.listLength) {
        req.listOffset = before;
      }
      req.listOffset = std::clamp(req.listOffset, 0, 920);
      sh.moveDirection = 1;
      // Ends the edit with an empty result; the caller finds the new place in listOffset.
      finish("");
    } else if (sh.arrowsEndEdit) {
      finishTrimmed();
    } else {
      (void)page;
      sh.moveDirection = 0;
    }
  }
  void home() {
    size_t first = buffer.find_first_not_of(' ');
    if (first == std::string::npos || static_cast<int>(first) >= width() - 1) {
      cursor = 1;
    } else {
      // The index counts from 0 and the cursor from 1, so this is the blank before the text:
      // column 2 for "  AB".
      cursor = std::max(1, static_cast<int>(first));
    }
  }
  void end() {
    size_t last = buffer.find_last_not_of(' ');
    if (last == std::string::npos) {
      cursor = width();
    } else {
      // One place after the last character: column 3 for "AB  ". A full field stops at its last
      // column.
      cursor = std::min(width(), static_cast<int>(last) + 2);
    }
  }
  void typed(int code) {
    char ch = static_cast<char>(code);
    // Single-key mode comes before the filters below, so the key is returned as it is, even when
    // it is not a digit in a numeric field.
    if (req.entryMode == 2) {
      finish(std::string(1, ch));
      return;
    }
    // Control keys the editor has no use for are not text: a Ctrl-U must not
    // end up inside a file name or a description.
    if (code < 32) {
      return;
    }
    if (req.numericOnly &&
        std::string_view(kNumeric).find(ch) == std::string_view::npos) {
      return;
    }
    // The first accepted character replaces the default text. A key refused by the filters above
    // leaves it in place.
    if (req.entryMode == 1) {
      std::fill(buffer.begin(), buffer.end(), ' ');
      req.entryMode = 0;
      drawField();
    }
    char under = buffer[cursor - 1];
    if (req.dateTimeMode &&
        std::string_view(kSeparators).find(under) != std::string_view::npos) {
      // The separator is written back over itself and the cursor moves on: typing 5 on the dash of
      // "01-02" changes nothing but the position.
      ch = under;
    }
    if (insert) {
      // The last character must be saved before the blank goes in, or the buffer would grow and
      // the character would be lost.
      overflow.push_front(buffer.back());
      buffer.pop_back();
      buffer.insert(buffer.begin() + (cursor - 1), ' ');
      drawField();
    }
    if (req.upperCase && ch >= 'a' && ch <= 'z') {
      ch = static_cast<char>(ch - 32);
    }
    buffer[cursor - 1] = ch;
    drawCursorChar();
    cursorRight();
  }
};

}  // namespace

std::string editField(Shell& sh) {
  FieldRequest& req = sh.field;
  // At least one column, so that there is a character under the cursor to read and draw.
  int width = std::clamp(req.width, 1, 80);
  Edit e{sh, req};
  e.buffer = padTo(req.defaultText, static_cast<size_t>(width));
  req.defaultText.clear();
  sh.moveDirection = 0;
  e.cursor = std::clamp(req.startColumn, 1, width);

  int promptCol = req.column;
  if (!req.prompt.empty() && promptCol < 2) {
    // The window starts one column to the left of the prompt, so column 2 keeps its edge on the
    // screen.
    promptCol = 2;
  }
  // A prompt of 5 characters at column 10 fills 10 to 14. Column 15 stays blank and the text
  // starts at 16.
  e.fieldCol = req.prompt.empty()
                   ? req.column
                   : promptCol + static_cast<int>(req.prompt.size());
  if (!req.prompt.empty() && !req.noWindow) {
    int top = req.row - 1, bottom = req.row + 2;
    int left = promptCol - 1, right = e.fieldCol + width + 2;
    makeWindow(sh, top, left, bottom - top, right - left, sh.boxAttr(), 2, 0,
               false);
    e.windowOpened = true;
    if (req.listScroll && req.listLength > 80) {
      sh.screen.printAt(
          req.row + 1, promptCol + 5,
          "UP/DWN Arws/Page = MORE =" + numberFormat(req.listOffset) + " to" +
              numberFormat(req.listOffset + 80),
          sh.boxAttr());
    }
  }
  if (e.windowOpened) {
    e.fieldAttr = req.editorMode
                      ? sh.boxAttr()
                      : colourAttribute(sh.colours.textBg, sh.colours.textFg);
  } else {
    e.fieldAttr = sh.currentAttr();
  }
  if (!req.prompt.empty()) {
    sh.screen.printAt(req.row, promptCol, req.prompt, e.fieldAttr);
  }
  e.drawField();

  double blinkMark = -1;
  bool underscore = false;
  while (!e.done) {
    e.drawCursorChar();
    underscore = false;
    int code = -1;
    for (;;) {
      double now = sh.platform.clock.now();
      // One blink lasts 0.2 seconds: the character for the first half, the underscore for the
      // second. The negative start value begins a cycle on the first pass.
      if (blinkMark < 0 || now - blinkMark > 0.2) {
        if (underscore) {
          e.drawCursorChar();
          underscore = false;
        }
        blinkMark = now;
      } else if (now - blinkMark > 0.1 && !underscore) {
        sh.screen.put(req.row, e.fieldCol + e.cursor, '_', e.fieldAttr);
        underscore = true;
      }
      double wait =
          underscore ? 0.2 - (now - blinkMark) : 0.1 - (now - blinkMark);
      // Sleeps until the next change is due. The extra millisecond carries it past the strict
      // comparisons above: 0.03 seconds into a cycle it waits 0.071. The minimum keeps the wait
      // positive when a change is overdue.
      code = readKeyWithin(sh, std::max(0.01, wait + 0.001), req.upperCase);
      if (code >= 0) {
        break;
      }
    }
    // Puts the character back before the key moves the cursor; otherwise the underscore would stay
    // behind at the old place.
    if (underscore) {
      e.drawCursorChar();
    }
    switch (code) {
      case key::kRight:
        e.cursorRight();
        break;
      case key::kLeft:
        e.cursor = std::max(1, e.cursor - 1);
        break;
      case key::kEnter:
        e.finishTrimmed();
        break;
      case 31:
        break;
      case key::kBackspace:
        // In date and time fields this step left is all that happens, because deleteAtCursor
        // refuses there.
        e.cursor = std::max(1, e.cursor - 1);
        e.deleteAtCursor();
        break;
      case key::kEsc:
        e.finish(std::string(1, '\x1b'));
        break;
      case key::kDelete:
        e.deleteAtCursor();
        break;
      case key::kInsert:
        if (!req.dateTimeMode) {
          e.insert = !e.insert;
          e.fieldAttr =
              e.insert ? colourAttribute(sh.colours.textFg, sh.colours.boxBg)
                       : sh.boxAttr();
          e.drawField();
        }
        break;
      case 255:
        e.finish(std::string(1, '\xff'));
        break;
      case key::kUp:
      case key::kDown:
      case key::kPageUp:
      case key::kPageDown:
        e.cursorKey(code);
        break;
      case key::kHome:
        e.home();
        break;
      case key::kEnd:
        e.end();
        break;
      default:
        // Typed letters arrive upper-cased in an upper-case field, so a
        // lower-case code there is an extended key (Alt-Q is 116), not text.
        if (!(req.upperCase && code >= 'a' && code <= 'z')) {
          e.typed(code);
        }
        break;
    }
  }

  sh.fieldCursor = e.cursor;
  if (e.windowOpened) {
    removeWindow(sh);
  }
  sh.setColours(sh.colours.textFg, sh.colours.textBg);
  // The request is shared by all edits, so these go back to their defaults for the next one. The
  // prompt, width, autoFinish, editorMode and the list settings stay as the caller left them.
  req.numericOnly = false;
  req.upperCase = false;
  req.dateTimeMode = false;
  req.entryMode = 0;
  req.noWindow = false;
  req.startColumn = 1;
  sh.arrowsEndEdit = false;
  return sh.fieldResult;
}

}  // namespace tb

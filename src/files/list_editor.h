#pragma once

#include <optional>

#include "files/utilities_context.h"
#include "shell/menu_entry.h"

namespace tb {

/// How the list editor is opened.
struct EditorOptions {
  /// Opened from the scan screen: F9 and F10 switch between scroll and edit
  /// mode and Esc returns to the caller.
  bool fromScanScreen = false;
  /// Start in scroll mode (moving the highlight tunes through ctx.tune).
  bool scrollMode = false;
  /// Record to highlight first (list position in a RANDOM store); 0 keeps
  /// the highlight where the editor last left it.
  int startRecord = 0;
  /// Edit the start record with the record prompts and leave at once (the
  /// scan screen's "E").
  bool editOnly = false;
};

/// The list editor's record edit (description, frequency, time stamp,
/// increment, the radio's fields, mode) of record n of the in-memory file,
/// without the list: the terminal's auto-log edits the record it adds with
/// it. `adding` offers the previous record's description. False when it
/// was left with Esc at the description.
bool editFileRecord(UtilitiesContext& ctx, int n, bool adding);

/// The record the editor's highlight is on (list position in a RANDOM
/// store): where a scan that opened the editor goes on.
int highlightedRecord(const UtilitiesContext& ctx);

/// The list editor on the frequency file (STANDARD or RANDOM) or on the
/// preset bands. Returns nullopt when the user left it for its caller, or
/// the main-menu entry to go to when a step left for the main menu.
std::optional<MenuEntry> listEditor(UtilitiesContext& ctx, ListKind kind,
                                    const EditorOptions& options = {});

/// Number of records the list shows for a kind.
int listLength(const UtilitiesContext& ctx, ListKind kind);

/// Editor navigation on a STANDARD list or the presets; pure, for the
/// editor and its tests.
void moveDown(ListEditorState& ed, int length);
void moveUp(ListEditorState& ed, int length);
void pageDown(ListEditorState& ed, int length);
void pageUp(ListEditorState& ed, int length);
void moveHome(ListEditorState& ed);
void moveEnd(ListEditorState& ed, int length);

/// The sort menu: asks for a field and a direction and sorts the file (or
/// the RANDOM store's index). True when something was sorted.
bool sortMenu(UtilitiesContext& ctx);

/// The wildtag search: asks for the search word (and, with time stamping,
/// the time) and selects every record whose description holds it. Returns
/// whether anything matched; false also when the prompt was left with Esc.
bool wildtagSearch(UtilitiesContext& ctx);

/// Sets `selected` on every record (RANDOM: every record of the store) to
/// `value`, and remembers it for reverseAll.
void selectAllRecords(UtilitiesContext& ctx, int value);
/// Sets every record to the opposite of the last selectAllRecords.
void reverseAll(UtilitiesContext& ctx);

/// Prints or exports the list being edited: "P" to the printer, "D" to a
/// .ASC file in the working folder, written atomically.
void printList(UtilitiesContext& ctx, ListKind kind);

}  // namespace tb

#pragma once

#include <functional>
#include <string>

#include "shell/shell.h"

namespace tb {

/// The values the standard prompts read their defaults from and store their
/// answers in. Owned by the program context; the scan and file screens share
/// it.
struct PromptData {
  std::string scanLowText, scanHighText, scanIncrementText;
  double scanLow = 0, scanHigh = 0, scanIncrement = 0;
  std::string currentFrequencyText;
  std::string duplexOffsetText;
  double duplexOffset = 0;
  std::string creationIncrementText;  ///< file creation increment
  std::string channelIncrementText;   ///< per-channel default increment
  std::string slotName, slotAddress, slotMemories;  ///< radio slot answers
  std::string bankDescription;
  /// Defaults of the logging prompts 6 and 7: the record before the one
  /// being added.
  std::string previousDescription, previousComment;
  /// Code 6 asks for "Call/Descrip." (the description-duplicate logging
  /// mode); code 8 asks for a tone code (the scanner-interface radio).
  bool callSignLabel = false;
  bool toneLabel = false;
  /// Code 8 starts at "Y" when time stamping is on, else "N".
  bool stampOn = false;
  int radioPosition = 1;  ///< for codes 66 and 67
  bool priorityEnabled = false;
  bool allowZeroIncrement = false;  ///< one-shot, set by the record editor
  bool promptAbort = false;
  bool inTerminal = false;  ///< Esc at codes 0..5 goes back to the terminal
  /// Esc at codes 0..5 only cancels the prompt (a key of a running scan
  /// asks it, and the scan goes on).
  bool escCancels = false;
  bool afterIncrementedFile = false;  ///< code 99 defaults to "N" once
  std::string modeKey;                ///< code 9: the mode menu key offered
  /// Sets the current frequency from scanLow (the scan set-up's job).
  std::function<void()> setCurrentFrequency;
  /// Computes a default increment for the current frequency into
  /// scanIncrementText (the scan set-up's job).
  std::function<void()> defaultIncrement;
};

/// What Esc at a standard prompt asks of the caller.
enum class PromptEsc { kNone, kAbort, kBackToTerminal, kCancelled };

/// Asks the standard prompt `code` (frequency, range, increment, offset,
/// yes/no and radio-slot prompts). The answer is in fieldResult; codes that
/// own a value store it in `data`. Esc at codes 0..5 outside the terminal
/// and without escCancels closes five windows and throws RestartRequest; at 17,
/// 41, 42, 43 it sets promptAbort; at the logging prompts 6, 7 and 8 it leaves
/// the Esc character in fieldResult for the caller to act on. Returns at once
/// while promptAbort is set.
PromptEsc askPrompt(Shell& sh, PromptData& data, int code);

}  // namespace tb

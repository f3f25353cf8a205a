/*
 * Asks the numbered standard prompts and stores their answers. For each code, prepare fills the
 * shared sh.field from PromptData, editField reads the answer, and askPrompt checks it, stores it
 * or asks again. Esc is sorted out by code before any answer is stored. PromptData carries state
 * between calls: promptAbort blocks later prompts until the caller clears it, and some flags last
 * for one prompt only.
 */
#include "shell/prompts.h"

#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/menu_entry.h"
#include "shell/windows.h"

namespace tb {

namespace {

constexpr const char* kFrequencyPrompt = "Input Frequency < ABOVE .1 Mhz >";

// Drops the word "Input" from the frequency prompt and puts the given head in its place.
std::string rangePrompt(const char* head) {
  return std::string(head) + std::string(kFrequencyPrompt).substr(5);
}

// A number without a point gets one: at the back "145" becomes "145.", at the front "0125" becomes
// ".0125". With front set, "5" therefore means .5, and a whole number has to be typed as "5.".
std::string withPoint(const std::string& s, bool front) {
  if (s.find('.') != std::string::npos) {
    return s;
  }
  return front ? "." + s : s + ".";
}

bool isIncrementCode(int code) {
  return code == 4 || code == 41 || code == 42 || code == 44 || code == 50;
}

// Fills the request for a code; false for codes this routine does not own.
void prepare(Shell& sh, PromptData& d, int code) {
  FieldRequest& r = sh.field;
  // The request is shared by all prompts, so these values are set again each time; otherwise a
  // one-key or numeric setting would carry over. The cases below change only what differs from a
  // plain frequency prompt.
  r.row = 20;
  r.column = 2;
  r.width = 11;
  r.entryMode = 1;
  r.numericOnly = false;
  r.prompt = kFrequencyPrompt;
  r.defaultText = d.scanLowText;
  switch (code) {
    case 0:
      r.defaultText = d.currentFrequencyText;
      break;
    case 1:
      r.prompt =
          std::string("Enter \"P\" for <PRESETS>  or ") + kFrequencyPrompt;
      break;
    case 2:
      r.numericOnly = true;
      break;
    case 17:
      r.prompt = rangePrompt("INPUT LOWER RANGE ");
      r.numericOnly = true;
      break;
    case 3:
    case 43:
      r.prompt = rangePrompt("INPUT UPPER RANGE ");
      r.numericOnly = true;
      r.defaultText = d.scanHighText;
      break;
    case 4:
      r.prompt = "I N C R E M E N T  in 0.000 MHZ <  Example .0125  > ";
      r.numericOnly = true;
      r.defaultText = d.scanIncrementText;
      break;
    case 41:
      r.prompt = "Input increment for creating file ";
      r.numericOnly = true;
      r.defaultText = d.creationIncrementText;
      break;
    case 42:
    case 44:
      r.prompt = "Input DEFAULT increment for individual channels ";
      r.numericOnly = true;
      r.defaultText = d.channelIncrementText;
      break;
    case 50:
      r.prompt = "Input OFFSET in hours Between (1 to 24hrs) from local time";
      r.width = 4;
      r.numericOnly = true;
      r.defaultText = "";
      break;
    case 5:
      r.prompt = "Input the LOWER Duplex OFFSET in MHZ  <  Example .330  > ";
      r.numericOnly = true;
      r.defaultText = d.duplexOffsetText;
      break;
    case 27:
    case 86:
      r.prompt = "Description";
      r.width = 15;
      r.defaultText = code == 27 ? d.slotName : d.bankDescription;
      break;
    case 6:
    case 46:
      r.prompt = d.callSignLabel ? "Call/Descrip." : "Description";
      r.width = 15;
      r.defaultText = d.previousDescription;
      // Code 46 offers the previous description without its last four characters: "CHAN0012" gives
      // "CHAN". Texts of four characters or fewer are offered whole.
      if (code == 46 && r.defaultText.size() > 4) {
        r.defaultText.resize(r.defaultText.size() - 4);
      }
      break;
    case 7:
      r.prompt = "Comments";
      r.width = 65;
      r.defaultText = d.previousComment;
      break;
    case 8:
      r.prompt = d.toneLabel ? "CTCSS/DCS ? Y/N" : "TimeStamp ? Y/N";
      r.width = 1;
      r.entryMode = 2;
      r.defaultText = d.stampOn ? "Y" : "N";
      break;
    case 28:
      r.prompt = "Input Icom radio address in decimal ";
      r.defaultText = d.slotAddress;
      break;
    case 29:
      r.prompt = "Input Number of Radio's Memories  ";
      r.defaultText = d.slotMemories;
      break;
    case 85:
      r.prompt = "Choose another bank Y/N";
      r.width = 1;
      r.entryMode = 2;
      r.defaultText = "Y";
      break;
    case 99:
      r.prompt = "Start New Memory File Y/N ?";
      r.width = 1;
      r.entryMode = 2;
      r.defaultText = d.afterIncrementedFile ? "N" : "Y";
      // Used up as soon as the prompt is prepared, so the next code 99 offers "Y" again.
      d.afterIncrementedFile = false;
      break;
    case 9:
      r.prompt = "Press Listed Keys To Enter  M O D E  ";
      r.width = 1;
      r.entryMode = 2;
      r.defaultText = d.modeKey;
      break;
    case 66:
    case 67:
      r.prompt = std::string(code == 66 ? "CHOOSE  H F RADIO # ("
                                        : "CHOOSE  V H F RADIO # (") +
                 numberText(d.radioPosition) + " ) from menu";
      r.row = 2;
      r.width = 1;
      r.entryMode = 2;
      r.defaultText = "";
      break;
    default:
      break;
  }
  // An increment default of zero is replaced by a computed one, which the callback leaves in
  // scanIncrementText whichever code is asked. Code 50 asks for hours and keeps its blank default.
  if (isIncrementCode(code) && code != 50 && basicVal(r.defaultText) == 0 &&
      d.defaultIncrement) {
    d.defaultIncrement();
    r.defaultText = d.scanIncrementText;
  }
}

}  // namespace

PromptEsc askPrompt(Shell& sh, PromptData& d, int code) {
  if (d.promptAbort) {
    return PromptEsc::kAbort;
  }
  for (;;) {
    // Runs again on each retry, so the default follows the stored values: after an upper limit of
    // 140 is refused, 140 is offered as the default.
    prepare(sh, d, code);
    std::string answer = editField(sh);
    if (answer == "\x1b") {
      if (code >= 0 && code <= 5) {
        // inTerminal is tested before escCancels and wins when both are set. Only when neither is
        // set are the windows closed, which has to happen before the throw leaves this function.
        if (d.inTerminal) {
          return PromptEsc::kBackToTerminal;
        }
        if (d.escCancels) {
          return PromptEsc::kCancelled;
        }
        closeWindows(sh, 5);
        throw RestartRequest();
      }
      if (code == 17 || code == 41 || code == 42 || code == 43 || code == 31 ||
          code == 32 || code == 46) {
        d.promptAbort = true;
        return PromptEsc::kAbort;
      }
      // An accepted answer returns kNone too, so for these codes the caller must look for Esc in
      // fieldResult.
      return PromptEsc::kNone;
    }
    // In these cases continue restarts the outer loop and asks again; accepted answers return.
    // Values are stored before they are checked, so a refused one stays in PromptData until the
    // next answer.
    switch (code) {
      case 0:
      case 1:
        // Only the first letter counts. The stored frequency stays as it was, and the caller finds
        // the answer in fieldResult.
        if (!answer.empty() && (answer[0] == 'P' || answer[0] == 'p')) {
          return PromptEsc::kNone;
        }
        d.scanLowText = answer;
        d.scanLow = basicVal(answer);
        if (d.setCurrentFrequency) {
          d.setCurrentFrequency();
        }
        // Works on scanLowText rather than on answer, so a text changed by the callback is kept.
        d.scanLowText = withPoint(d.scanLowText, false);
        return PromptEsc::kNone;
      case 2:
      case 17:
        d.scanLowText = answer;
        // With priorityEnabled set only the text is stored: scanLow keeps its value and the 0.1
        // limit is not applied.
        if (!d.priorityEnabled) {
          d.scanLow = basicVal(answer);
          if (d.scanLow < 0.1) {
            continue;
          }
        }
        if (d.setCurrentFrequency) {
          d.setCurrentFrequency();
        }
        return PromptEsc::kNone;
      case 3:
      case 43:
        d.scanHighText = answer;
        d.scanHigh = basicVal(answer);
        // Equal limits are accepted. With a lower limit of 150, 140 asks again and 160 is taken.
        if (d.scanLow > d.scanHigh) {
          continue;
        }
        return PromptEsc::kNone;
      case 4:
      case 41:
      case 42:
      case 44: {
        // All four codes store here, although 41, 42 and 44 take their defaults from other fields;
        // those fields are left unchanged.
        d.scanIncrementText = withPoint(answer, true);
        d.scanIncrement = basicVal(d.scanIncrementText);
        bool allowZero = d.allowZeroIncrement;
        // Cleared before the test, so the permission covers one answer, whether or not that answer
        // is zero.
        d.allowZeroIncrement = false;
        if (d.scanIncrement == 0 && !allowZero) {
          continue;
        }
        return PromptEsc::kNone;
      }
      case 5:
        // "330" is read as .330. Zero is accepted here, unlike for the increments.
        d.duplexOffsetText = withPoint(answer, true);
        d.duplexOffset = basicVal(d.duplexOffsetText);
        return PromptEsc::kNone;
      case 6:
      case 46:
      case 8:
      case 9:
      case 85:
      case 50:
      case 99:
        // Upper-casing lets callers compare with "Y" or "N" directly. Code 7 is not in this list,
        // so comments keep their case.
        sh.fieldResult = upperCase(answer);
        return PromptEsc::kNone;
      case 86:
        d.bankDescription = answer;
        return PromptEsc::kNone;
      default:
        return PromptEsc::kNone;
    }
  }
}

}  // namespace tb

/*
 * Asks one question about a record or preset band, picked by a code number, and stores the answer.
 * askRecordPrompt has prepare fill the shared sh.field, runs the editor on it, and then either
 * passes Esc to onEsc or stores the answer itself. All three switch on the same codes, so a new
 * code has to be considered in each of them. Once promptAbort is set, further prompts are skipped;
 * nothing here clears it.
 */
#include "files/record_prompts.h"

#include "shell/field_editor.h"
#include "shell/format.h"

namespace tb {

namespace {

// Code 12 cuts the first five characters off this text and puts its own words before the rest, so
// a new wording must still begin with a five-letter word.
constexpr const char* kFrequencyPrompt = "Input Frequency < ABOVE .1 Mhz >";
constexpr const char* kIncrementPrompt =
    "I N C R E M E N T  in 0.000 MHZ <  Example .0125  > ";

// Gives a default that fits a field one character wide: 12 becomes "2" and -1 becomes "1".
std::string lastDigit(int value) {
  std::string t = std::to_string(value < 0 ? -value : value);
  return t.substr(t.size() - 1);
}

std::string bandwidthPrompt(int kind, const std::string& label) {
  if (kind == 7 || kind == 8) {
    return "SET " + label +
           " BANDWIDTH:     <0>=DEFAULT <1>=WIDE <2>=INTER <3)=NARR <4>=AUX";
  }
  if (kind == 9) {
    return "SET " + label +
           " BNDWIDTH:     <0>Deflt <1>=0.5 <2>=1.8 <3)=2.3 <4>=4.0 <5>=6.0";
  }
  return kIncrementPrompt;
}

// The request is shared by all prompts, so the fields used here are set again before the switch
// and nothing remains from the last question. A case then changes just what differs; an unknown
// code asks for a frequency.
void prepare(Shell& sh, PromptData& d, int code, RecordPromptSubject& s) {
  FieldRequest& r = sh.field;
  r.row = 20;
  r.column = 2;
  r.width = 11;
  r.entryMode = 1;
  r.numericOnly = false;
  r.prompt = kFrequencyPrompt;
  r.defaultText = d.scanLowText;
  // Stands in for a missing record, so a null pointer gives the defaults of a new record.
  FrequencyRecord empty;
  const FrequencyRecord& rec = s.record ? *s.record : empty;
  const FrequencyRecord& prev = s.previous ? *s.previous : empty;
  std::string description = s.callsignLabel ? "Call/Descrip." : "Description";
  switch (code) {
    case 6:
    case 46:
      r.prompt = description;
      r.width = 15;
      r.defaultText = prev.description;
      // Drops the last four characters of the previous description: "WX12345" is offered as "WX1".
      // Texts of four characters or fewer stay whole.
      if (code == 46 && r.defaultText.size() > 4) {
        r.defaultText.resize(r.defaultText.size() - 4);
      }
      break;
    case 10:
      r.prompt = description;
      r.width = 15;
      r.defaultText = s.preset ? s.preset->description : rec.description;
      break;
    case 7:
    case 14:
      r.prompt = "Comments";
      r.width = 65;
      r.defaultText = code == 7 ? prev.comment : rec.comment;
      break;
    case 8:
      r.prompt = s.radioKind == 12 ? "CTCSS/DCS ? Y/N" : "TimeStamp ? Y/N";
      r.width = 1;
      r.entryMode = 2;
      r.defaultText = s.timestampOption ? "Y" : "N";
      // The stamp is emptied before the question appears, so it stays empty after Esc as well.
      if (s.record) {
        s.record->stamp.clear();
      }
      break;
    case 11:
      r.numericOnly = true;
      r.defaultText = s.preset ? s.preset->lowText : rec.frequency;
      break;
    case 12:
      r.prompt = "INPUT UPPER RANGE " + std::string(kFrequencyPrompt).substr(5);
      r.numericOnly = true;
      r.defaultText = s.preset ? s.preset->highText : "";
      break;
    case 13:
      r.prompt = s.radioKind == 12 ? "Input CTCSS/DCS " : "Input Timestamp ";
      r.width = 12;
      r.defaultText = rec.stamp;
      break;
    case 15:
      r.prompt = kIncrementPrompt;
      r.numericOnly = true;
      r.defaultText = s.preset ? s.preset->incrementText : "";
      // An increment with the value zero is replaced. The callback has to run first, because
      // scanIncrementText is read right after it; without a callback the text stays as it is.
      if (basicVal(r.defaultText) == 0 && d.defaultIncrement) {
        d.defaultIncrement();
        r.defaultText = d.scanIncrementText;
      }
      break;
    case 16:
      r.prompt = "Attenuator <Y/N>";
      r.width = 1;
      r.entryMode = 2;
      r.defaultText = rec.attenuator == 1 ? "Y" : "N";
      break;
    case 31:
      r.prompt = "INPUT AGC   <0>=SLOW <1>=FAST <2)=OFF";
      r.width = 1;
      r.numericOnly = true;
      r.entryMode = 2;
      r.defaultText = lastDigit(rec.agc);
      break;
    case 32:
      r.prompt = bandwidthPrompt(s.radioKind, s.bandwidthLabel);
      r.width = 1;
      r.numericOnly = true;
      r.entryMode = 2;
      r.defaultText = lastDigit(rec.bandwidth);
      break;
    case 51:
      r.prompt = "LOCKOUT Record Y/N ?";
      r.width = 1;
      r.entryMode = 2;
      // The question is about locking out, so the sense is reversed: an unselected record offers
      // "Y".
      r.defaultText = rec.selected == 0 ? "Y" : "N";
      break;
    default:
      break;
  }
}

RecordPromptEnd onEsc(Shell& sh, PromptData& d, int code,
                      RecordPromptSubject& s) {
  switch (code) {
    case 6:
    case 7:
    case 8:
      return RecordPromptEnd::kDropRecord;
    case 10:
    case 11:
    case 12:
    case 13:
    case 15:
      return RecordPromptEnd::kBackToList;
    case 14:
      return RecordPromptEnd::kEsc;
    case 31:
    case 32:
    case 46:
      // This flag outlasts the call: the following prompts return kAbort without showing anything.
      d.promptAbort = true;
      return RecordPromptEnd::kAbort;
    case 16:
      // Esc counts as "no" here and the run goes on.
      if (s.record) {
        s.record->attenuator = 0;
      }
      return RecordPromptEnd::kAnswered;
    default:
      // The Esc character is handled like any other answer.
      return RecordPromptEnd::kAnswered;
  }
}

}  // namespace

RecordPromptEnd askRecordPrompt(Shell& sh, PromptData& d, int code,
                                RecordPromptSubject& s) {
  // Checked before prepare, which for code 8 would already clear the record's stamp.
  if (d.promptAbort) {
    return RecordPromptEnd::kAbort;
  }
  prepare(sh, d, code, s);
  std::string answer = editField(sh);
  if (answer == "\x1b") {
    return onEsc(sh, d, code, s);
  }
  FrequencyRecord* rec = s.record;
  switch (code) {
    case 6:
    case 46:
      sh.fieldResult = upperCase(answer);
      // The record takes the first 15 characters, the width of the field in a store image;
      // fieldResult keeps the whole text.
      if (rec) {
        rec->description = sh.fieldResult.substr(0, 15);
      }
      break;
    case 7:
    case 14:
      if (rec) {
        rec->comment = answer;
      }
      break;
    case 8:
      sh.fieldResult = upperCase(answer);
      break;
    case 10:
      // When both a preset and a record are given, the preset takes the answer.
      if (s.preset) {
        s.preset->description = answer;
      } else if (rec) {
        rec->description = answer.substr(0, 15);
      }
      break;
    case 11:
      // The callback takes no argument, so the new value must be in scanLow before it is called.
      d.scanLow = basicVal(answer);
      if (d.setCurrentFrequency) {
        d.setCurrentFrequency();
      }
      if (s.preset) {
        s.preset->lowText = formatFrequency(answer);
      } else if (rec) {
        rec->frequency = formatFrequency(answer);
      }
      break;
    case 12:
      if (s.preset) {
        s.preset->highText = formatFrequency(answer);
      }
      break;
    case 13:
      if (rec) {
        rec->stamp = answer;
      }
      break;
    case 15:
      if (s.preset) {
        s.preset->incrementText = answer;
      }
      break;
    case 16:
      if (rec) {
        rec->attenuator = (answer == "Y" || answer == "y") ? 1 : 0;
      }
      break;
    case 31:
      // This compares text: "7" sorts after "2" and becomes "2", while an empty answer sorts
      // before it and stays empty. The record is not changed for codes 31, 32 and 51; the caller
      // must act on fieldResult.
      if (answer > "2") {
        sh.fieldResult = "2";
      }
      break;
    case 32:
      if (answer > "5") {
        sh.fieldResult = "5";
      }
      break;
    case 51:
      sh.fieldResult = upperCase(answer);
      break;
    default:
      break;
  }
  return RecordPromptEnd::kAnswered;
}

}  // namespace tb

#pragma once

#include <string>
#include <string_view>

#include "radio/radio_state.h"
#include "shell/shell.h"

namespace tb {

/// Highest frequency in MHz that is tuned; anything above is ignored.
constexpr double kHighestFrequency = 1999;

/// Decimal text of a tuning value with floating-point noise taken out:
/// while the sixth decimal is not 0 the value is nudged up by 1.001001001e-7
/// (at most 9 times, counted in `nudgeCount`), then the text is normalised
/// to the wide frequency form. Without convergence, or while a quick screen
/// is shown, the plain decimal text is returned.
std::string normaliseTuningValue(double value, int quickScreen,
                                 int& nudgeCount);

/// The Icom mode adjustment: the IC-R7000 has no LSB or USB, only SSB.
int icomModeAdjust(int kind, int mode);

/// The dual-radio rule: below 30 MHz the current HF radio becomes the
/// current kind, from 30 MHz on the current VHF radio.
void applyDualRule(RadioState& radio, double frequencyMhz);

/// Puts the radio on a frequency (MHz) in the current mode: the value form
/// normalises the value first.
void TuneRadio(Shell& sh, RadioState& radio, double frequencyMhz);
/// The text form: offset, dual rule, digit strings and the family's
/// commands. Nothing is sent above 1999 MHz.
void TuneRadio(Shell& sh, RadioState& radio, std::string_view frequency);

/// A mode change alone; the caller has made `mode` the current mode.
void SetRadioMode(Shell& sh, RadioState& radio, int mode);

/// Reads the radio's own frequency and mode back (Icom, Kenwood, Drake);
/// failures leave the previous frequency and mode.
void ReadBackTuning(Shell& sh, RadioState& radio);

/// Draws the frequency and mode lines of the scan screen (and asks the
/// hooks for the rest).
void ShowTuning(Shell& sh, RadioState& radio);

/// The header text of the dual-radio scan ("DUAL - " and the radio's name).
std::string dualHeaderText(const RadioState& radio);

}  // namespace tb

/*
 * Lets the user set the date, the time and the zone of the program's clock. Nothing here sets the
 * system clock: a new date or time becomes a change to the shell's correction, which sh.now() must
 * already include. setDateTimeZone asks the three questions in order and applies each answer at
 * once, so leaving at a later question keeps the earlier answers. The zone result goes to the
 * shell's clock and then into the configuration record.
 */
#include "shell/date_time.h"

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "shell/clock_display.h"
#include "shell/field_editor.h"
#include "shell/format.h"
#include "shell/interface_settings.h"
#include "shell/prompts.h"
#include "shell/windows.h"

namespace tb {

namespace {

// Splits "12-31-2026" into its numbers; nothing when a part is not 1..4
// digits or a separator is not one of `separators`.
std::optional<std::vector<int>> splitNumbers(std::string_view text,
                                             std::string_view separators) {
  size_t b = text.find_first_not_of(' ');
  size_t e = text.find_last_not_of(' ');
  if (b == std::string_view::npos) {
    return std::nullopt;
  }
  text = text.substr(b, e - b + 1);
  std::vector<int> parts;
  int value = 0, digits = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      // Four digits at most keep the value at 9999 or less, so it cannot overflow.
      if (++digits > 4) {
        return std::nullopt;
      }
      value = value * 10 + (c - '0');
    } else if (separators.find(c) != std::string_view::npos && digits > 0) {
      // A separator needs a digit before it, which refuses "-12" and "12--31". Different
      // separators may be mixed, as in "12-31/2026".
      parts.push_back(value);
      value = digits = 0;
    } else {
      return std::nullopt;
    }
  }
  // Refuses a text that ends in a separator, such as "12-31-".
  if (digits == 0) {
    return std::nullopt;
  }
  parts.push_back(value);
  return parts;
}

int daysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The month must already be known to lie in 1..12, since it indexes the table.
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Epoch seconds of a local date and time (the zone rules of the process).
double localEpoch(int year, int month, int day, int hour, int minute,
                  int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // A negative flag makes mktime work out whether summer time applies on that date.
  t.tm_isdst = -1;
  return static_cast<double>(std::mktime(&t));
}

// Moves the correction so that the program's clock shows the given local
// date and time, keeping the fraction of the second running.
void showAs(Shell& sh, int year, int month, int day, int hour, int minute,
            int second) {
  double now = sh.now();
  double target = localEpoch(year, month, day, hour, minute, second) +
                  (now - std::floor(now));
  // The difference is added because now already contains the old correction. With now at 1000.25
  // and a chosen second of 5000, the target is 5000.25 and the correction grows by 4000.
  sh.clock.correction += target - now;
}

bool escaped(const std::string& answer) {
  return answer.size() == 1 && answer[0] == key::kEsc;
}

std::string editDateTime(Shell& sh, const char* prompt, std::string now) {
  FieldRequest& f = sh.field;
  f.row = 22;
  f.column = 5;
  f.width = 10;
  f.dateTimeMode = true;
  f.prompt = prompt;
  f.defaultText = std::move(now);
  return editField(sh);
}

}  // namespace

std::optional<CalendarDate> parseDateText(std::string_view text) {
  auto parts = splitNumbers(text, "-/.");
  if (!parts || parts->size() != 3) {
    return std::nullopt;
  }
  // The text is month, day, year, while the structure starts with the year.
  CalendarDate d{(*parts)[2], (*parts)[0], (*parts)[1]};
  if (d.year < 100) {
    // Years 80 to 99 become 1980 to 1999, and 0 to 79 become 2000 to 2079.
    d.year += d.year >= 80 ? 1900 : 2000;
  }
  // The month is tested before daysInMonth is called, and that order protects its table.
  if (d.year < 1980 || d.year > 2099 || d.month < 1 || d.month > 12 ||
      d.day < 1 || d.day > daysInMonth(d.year, d.month)) {
    return std::nullopt;
  }
  return d;
}

std::optional<TimeOfDay> parseTimeText(std::string_view text) {
  auto parts = splitNumbers(text, ":.");
  if (!parts || parts->size() < 2 || parts->size() > 3) {
    return std::nullopt;
  }
  // Seconds may be left out, so "14:30" means 14:30:00. Negative parts cannot occur, because
  // splitNumbers accepts digits alone.
  TimeOfDay t{(*parts)[0], (*parts)[1], parts->size() == 3 ? (*parts)[2] : 0};
  if (t.hour > 23 || t.minute > 59 || t.second > 59) {
    return std::nullopt;
  }
  return t;
}

void setProgramDate(Shell& sh, const CalendarDate& date) {
  // The time of day is taken from the running clock, so changing the date leaves it as it was.
  LocalTime lt = toLocalTime(sh.now());
  showAs(sh, date.year, date.month, date.day, lt.hour, lt.minute, lt.second);
}

void setProgramTime(Shell& sh, const TimeOfDay& time) {
  LocalTime lt = toLocalTime(sh.now());
  showAs(sh, lt.year, lt.month, lt.day, time.hour, time.minute, time.second);
}

MenuEntry setDateTimeZone(Shell& sh, ErrorState& errors, ConfigRecord& config) {
  std::string answer = editDateTime(sh, "Set date ", dateText(sh));
  if (escaped(answer)) {
    return MenuEntry::kResume;
  }
  auto date = parseDateText(answer);
  if (!date) {
    handleError(sh, errors, errc::kIllegalFunction, "set date", answer);
    return MenuEntry::kRestart;
  }
  setProgramDate(sh, *date);

  // The default is read after the new date is in force. Its trailing blanks do no harm, as
  // splitNumbers trims them.
  answer = editDateTime(sh, "Set time ", timeText(sh) + "  ");
  if (escaped(answer)) {
    return MenuEntry::kResume;
  }
  auto time = parseTimeText(answer);
  if (!time) {
    handleError(sh, errors, errc::kIllegalFunction, "set time", answer);
    return MenuEntry::kRestart;
  }
  setProgramTime(sh, *time);

  const int remembered = sh.clock.zoneIndex;
  std::string legend =
      "Press - 1.EDT 2.EST 3.CDT 4.CST 5.MDT 6.MST 7.PDT 8.PST <M>anual Input";
  legend.resize(kScreenCols, ' ');
  sh.screen.printAt(25, 1, legend,
                    colourAttribute(sh.colours.textBg, sh.colours.textFg));
  int k = readOneKey(sh);
  sh.setColours(sh.colours.textFg, sh.colours.textBg);
  sh.screen.fillRegion(25, 1, 1, kScreenCols, ' ', sh.currentAttr());

  if (k == 'M') {
    PromptData prompts;
    double offset = -1;
    // Written as a negated range test, so that a value that is not a number would also be asked
    // for again.
    while (!(offset >= 0 && offset <= 24)) {
      askPrompt(sh, prompts, 50);
      // Esc reads as 0, which ends the question.
      offset = basicVal(sh.fieldResult);
    }
    sh.clock.utcOffsetHours = clampToInt(offset, 0, 24);
    sh.clock.zoneIndex = 0;
  } else if (k == key::kEsc) {
    // Leaves the zone and the record untouched, but the new date and time stay.
    return MenuEntry::kResume;
  } else {
    int index =
        clampToInt(basicVal(std::string(1, static_cast<char>(k))), 0, 9);
    // Keys that read as 0, including letters, keep the earlier zone.
    sh.clock.zoneIndex = index == 0 ? remembered : index;
    // Index 9 has no offset looked up and keeps the present one.
    if (sh.clock.zoneIndex != 9) {
      sh.clock.utcOffsetHours = zoneOffsetFor(sh.clock.zoneIndex);
    }
  }
  // The label is looked up after both branches, once the index is final.
  sh.clock.zoneLabel = zoneLabelFor(sh.clock.zoneIndex);
  config.zoneIndex = sh.clock.zoneIndex;
  config.utcOffsetHours = sh.clock.utcOffsetHours;
  return MenuEntry::kResume;
}

}  // namespace tb

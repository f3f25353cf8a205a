#pragma once

#include <optional>
#include <string_view>

#include "shell/config_record.h"
#include "shell/error_handler.h"
#include "shell/menu_entry.h"
#include "shell/shell.h"

namespace tb {

struct CalendarDate {
  int year, month, day;
};
struct TimeOfDay {
  int hour, minute, second;
};

/// A date typed as MM-DD-YYYY ("-", "/" or "." between the parts; a
/// two-digit year means 1980..2079); nothing unless it is a real date
/// between 1980 and 2099.
std::optional<CalendarDate> parseDateText(std::string_view text);

/// A time typed as HH:MM:SS or HH:MM (":" or "."); nothing unless it is a
/// real time of day.
std::optional<TimeOfDay> parseTimeText(std::string_view text);

/// Sets the program's date and keeps its time of day, by moving the local
/// correction (the system clock is never changed).
void setProgramDate(Shell& sh, const CalendarDate& date);
/// Sets the program's time of day and keeps its date.
void setProgramTime(Shell& sh, const TimeOfDay& time);

/// Main menu "T": date, time and time zone. A date or time that is not real
/// goes to the error handler (code 5, back to the menu) and nothing more is
/// changed. The zone and offset go to both the clock and the configuration.
/// Returns Resume.
MenuEntry setDateTimeZone(Shell& sh, ErrorState& errors, ConfigRecord& config);

}  // namespace tb

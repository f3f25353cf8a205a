/*
 * Reads the system's wall and monotonic clocks as seconds in a double, sleeps for a bounded time
 * and splits epoch values into local time, with no state kept between calls.
 */
#include "platform/clock.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace tb {

double SystemClock::now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

double SystemClock::monotonic() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

void SystemClock::sleep(double seconds) {
  // Callers clamp their delays; this only keeps the conversion below
  // defined whatever arrives (a day is longer than any wait here).
  if (!(seconds > 0)) {
    return;
  }
  seconds = std::min(seconds, 86400.0);
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(seconds);
  ts.tv_nsec =
      static_cast<long>((seconds - static_cast<double>(ts.tv_sec)) * 1e9);
  // nanosleep writes the unslept rest back into ts, so a wait cut short by a signal goes on
  // instead of starting over.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

LocalTime toLocalTime(double epoch) {
  // Rounding down keeps the fraction at or above zero before 1970 too: -0.25 gives whole -1 and
  // fraction 0.75.
  double whole = std::floor(epoch);
  time_t t = static_cast<time_t>(whole);
  tm parts{};
  localtime_r(&t, &parts);
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                   parts.tm_hour,        parts.tm_min,     parts.tm_sec,
                   epoch - whole};
}

double secondsOfDay(double epoch) {
  LocalTime lt = toLocalTime(epoch);
  return lt.hour * 3600.0 + lt.minute * 60.0 + lt.second + lt.fraction;
}

}  // namespace tb

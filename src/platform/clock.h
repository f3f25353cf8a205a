#pragma once

#include <ctime>

namespace tb {

/// Time source and sleeping. The real clock reads the system time; the fake
/// clock moves only when told or when something sleeps on it, so tests of
/// waits and time-outs run instantly and repeatably.
class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds since the epoch, with fractions.
  virtual double now() = 0;
  /// Sleeps; the fake clock advances at once.
  virtual void sleep(double seconds) = 0;
  /// Seconds on a clock that only moves forward and ignores changes of the
  /// time of day (midnight, a corrected system clock): what every interval
  /// is measured on.
  virtual double monotonic() = 0;
};

class SystemClock : public Clock {
 public:
  double now() override;
  void sleep(double seconds) override;
  double monotonic() override;
};

class FakeClock : public Clock {
 public:
  /// Starts at the given epoch seconds (default: 2026-06-15 12:00:00 UTC).
  explicit FakeClock(double start = 1781524800.0) : now_(start) {}
  double now() override { return now_; }
  void sleep(double seconds) override {
    if (seconds > 0) {
      now_ += seconds;
      mono_ += seconds;
    }
  }
  double monotonic() override { return mono_; }
  void advance(double seconds) {
    now_ += seconds;
    mono_ += seconds;
  }
  /// Sets the time of day only, as a user correcting the clock would: the
  /// monotonic reading does not jump.
  void set(double epoch) { now_ = epoch; }

 private:
  double now_;
  double mono_ = 1000.0;
};

/// Broken-down local time of an epoch value (uses the process time zone).
struct LocalTime {
  int year, month, day, hour, minute, second;
  double fraction;
};
LocalTime toLocalTime(double epoch);
/// Seconds since local midnight, with fractions.
double secondsOfDay(double epoch);

}  // namespace tb

#include "files/incremented_file.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "shell/format.h"

namespace tb {

namespace {

constexpr double kNudge = 1.001001001E-07;
constexpr int kMaxNudges = 9;

std::string fixedText(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9f", value);
  return buf;
}

}  // namespace

std::string incrementedFrequencyText(double value) {
  if (!std::isfinite(value) || value < 0) {
    value = 0;
  }
  // Values are kept below 10^10 so that the fixed form stays short; only
  // the last four integer digits are shown anyway.
  value = std::fmod(value, 1e10);
  std::string text = fixedText(value);
  for (int nudges = 0; nudges < kMaxNudges; ++nudges) {
    size_t sixth = text.find('.') + 6;
    if (text[sixth] == '0') {
      break;
    }
    value += kNudge;
    text = fixedText(value);
  }
  return formatFrequency(text);
}

std::string generatedDescription(const std::string& baseName, int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", std::abs(number) % 1000);
  return baseName.substr(0, 10) + "-" + digits;
}

int generateRange(FrequencyFile& file, const IncrementRun& run,
                  const std::function<void(int, const std::string&)>& shown) {
  int n = std::max(run.firstRecord, 1);
  int last = n - 1;
  if (!(run.step > 0) || n > FrequencyFile::recordCapacity) {
    return last;
  }
  // Counted in whole hertz: a double summed step by step drifts, and a
  // range that is a whole number of steps would end one step past its top.
  auto hertz = [](double mhz) {
    return std::llround(clampNumber(mhz, 0, 1e10) * 1e6);
  };
  const long long lowerHz = hertz(run.lower);
  const long long upperHz = hertz(run.upper);
  const long long stepHz = std::max(1LL, hertz(run.step));
  long long hz = lowerHz;
  for (;;) {
    FrequencyRecord& r = file.slots[n];
    r.frequency = incrementedFrequencyText(static_cast<double>(hz) / 1e6);
    r.description = generatedDescription(run.baseName, n);
    r.mode = run.mode;
    r.attenuator = 0;
    r.comment.clear();
    r.selected = 1;
    r.increment = run.channelIncrement;
    last = n;
    if (shown) {
      shown(n, r.frequency);
    }
    hz += stepHz;
    // The last channel may pass the top by less than one step.
    if (hz >= upperHz + stepHz || n + 1 > FrequencyFile::recordCapacity) {
      break;
    }
    ++n;
  }
  file.recordCount = last;
  return last;
}

}  // namespace tb

#pragma once

#include <filesystem>

#include "shell/shell.h"

namespace tb {

/// "Activity Report": the busiest frequencies of the activity log at
/// `path` with their hits, airtime and last heard time, sortable by each,
/// the hits per hour of the day of the highlighted one, and filters by tone
/// and dates. Draws over the whole screen and puts back what was there;
/// Esc returns.
void activityReportScreen(Shell& sh, const std::filesystem::path& path);

}  // namespace tb

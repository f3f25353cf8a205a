#pragma once

#include <string>

namespace tb {

/// The channel of an Icom memory select (command 08h): one packed-decimal
/// byte up to 99, two beyond (channel 123 gives 01h 23h).
std::string icomChannelData(int c);

/// The data of the mode frame a memory write sends: the mode's own data
/// and the filter byte some radios need to store the narrow filter (the
/// IC-R7000 takes LSB and USB as SSB).
std::string icomMemoryModeData(int kind, int mode);

}  // namespace tb

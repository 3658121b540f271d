// The local date and time as the log writes it, with the offset from UTC that the local time
// zone had at that moment: 2024-05-01T14:03:22+02:00, or +05:30:15 for an offset with seconds.
#pragma once

#include <ctime>
#include <string>

namespace rt {

std::string localDateTime(std::time_t when);
// The same from the broken-down local time and its offset east of UTC, in seconds.
std::string formatDateTime(const std::tm& local, long utcOffsetSeconds);

}  // namespace rt

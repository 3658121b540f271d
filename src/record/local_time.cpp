#include "local_time.h"

#include <cstdio>
#include <cstdlib>

namespace rt {

std::string formatDateTime(const std::tm& local, long utcOffsetSeconds) {
  const long offset = std::labs(utcOffsetSeconds);
  char text[64];
  const int length = std::snprintf(
      text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.tm_year + 1900,
      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
      utcOffsetSeconds < 0 ? '-' : '+', offset / 3600, offset / 60 % 60);
  // An offset of whole minutes is written as hours and minutes; one with seconds (local mean
  // time of old zones, or a TZ rule that says so) gets them too, so that it is not rounded off.
  if (offset % 60 != 0 && length > 0) {
    std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), ":%02ld",
                  offset % 60);
  }
  return text;
}

std::string localDateTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return formatDateTime(local, local.tm_gmtoff);
}

}  // namespace rt

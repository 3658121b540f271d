#include "local_time.h"

#include <cstdio>
#include <cstdlib>

namespace rt {

std::string formatDateTime(const std::tm& local, long utcOffsetSeconds) {
  const long offsetMinutes = std::labs(utcOffsetSeconds) / 60;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, utcOffsetSeconds < 0 ? '-' : '+', offsetMinutes / 60,
                offsetMinutes % 60);
  return text;
}

std::string localDateTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return formatDateTime(local, local.tm_gmtoff);
}

}  // namespace rt

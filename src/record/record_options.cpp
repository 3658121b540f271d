/*
 * Passes the log's path to printStats and returns its exit status.
 */
#include "record_options.h"

#include "stats_command.h"

namespace rt {

int printLogSummary(const std::string& path) { return printStats(path); }

}  // namespace rt

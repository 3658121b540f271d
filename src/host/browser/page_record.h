// The record of one's reactions in the page: the same CSV lines as the log file elsewhere, kept
// by the page in the browser's local storage while the person has the record switched on, and
// the same summary as --stats prints.
#pragma once

#include <memory>

#include "test_recorder.h"

namespace rt {

std::unique_ptr<TestRecorder> makePageRecorder();

}  // namespace rt

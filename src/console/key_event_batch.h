// The key events that one poll of the host hands over. The list is reused from poll to poll, so
// that an ordinary poll allocates nothing; the list a flood left, thousands of events long, is
// let go once its events are handled instead of being kept at that size.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "host.h"

namespace rt {

class KeyEventBatch {
 public:
  // Room for this many events is kept between polls; a longer list is let go.
  static constexpr std::size_t roomKept = 1024;

  // Takes every event that has arrived since the last poll and hands them, in arrival order, to
  // `handle`.
  template <typename Handle>
  void take(Host& host, Handle&& handle) {
    events_.clear();
    host.takeInput(events_);
    handle(std::span<KeyEvent>(events_));
    // Not `events_ = {}`: that assigns an empty list and keeps the room.
    if (events_.capacity() > roomKept) events_ = std::vector<KeyEvent>();
  }

  // How many events the list has room for now.
  std::size_t room() const { return events_.capacity(); }

 private:
  std::vector<KeyEvent> events_;
};

}  // namespace rt

// The key events that one poll of the host hands over. The list is reused from poll to poll, so
// that an ordinary poll allocates nothing. A flood hands over thousands at a time: its list keeps
// its room while the flood lasts, and is let go at the first ordinary poll after it, instead of
// being kept at that size for good.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "host.h"

namespace rt {

class KeyEventBatch {
 public:
  // A poll of at most this many events is an ordinary one; room for more is not kept after it.
  static constexpr std::size_t roomKept = 1024;

  // Takes every event that has arrived since the last poll and hands them, in arrival order, to
  // `handle`.
  template <typename Handle>
  void take(Host& host, Handle&& handle) {
    events_.clear();
    host.takeInput(events_);
    handle(std::span<KeyEvent>(events_));
    // Not `events_ = {}`: that assigns an empty list and keeps the room.
    if (events_.size() <= roomKept && events_.capacity() > roomKept) {
      events_ = std::vector<KeyEvent>();
    }
  }

  // How many events the list has room for now.
  std::size_t room() const { return events_.capacity(); }

 private:
  std::vector<KeyEvent> events_;
};

}  // namespace rt

/*
 * Appends keys until capacity is reached, drops the rest, and hands them out from the front.
 */
#include "type_ahead_buffer.h"

namespace rt {

TypeAheadBuffer::Arrival TypeAheadBuffer::put(std::string key) {
  if (keys_.size() < capacity) {
    keys_.push_back(std::move(key));
    refusing_ = false;
    return Arrival::Kept;
  }
  if (refusing_) return Arrival::Refused;
  refusing_ = true;
  return Arrival::RefusedFirst;
}

// Call only when empty() is false: front() on an empty deque is undefined.
std::string TypeAheadBuffer::take() {
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

}  // namespace rt

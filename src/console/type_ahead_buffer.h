// The keyboard's type-ahead buffer: keys wait here in the order they came until the program takes
// them. It holds a bounded number of keys, as a PC keyboard's does, so that a paste or a flood
// of keys cannot hold the program for longer than the keys it keeps, nor fill its memory.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace rt {

class TypeAheadBuffer {
 public:
  // Room for a whole line of the longest length and as much again.
  static constexpr std::size_t capacity = 512;

  enum class Arrival {
    Kept,
    Refused,       // the buffer is full; a bell has been rung for this burst already
    RefusedFirst,  // the buffer is full, and this key starts a burst of refused keys: ring the bell
  };

  // Puts one key string (one or two characters) at the end.
  Arrival put(std::string key);
  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }
  const std::string& front() const { return keys_.front(); }
  std::string take();
  void clear() { keys_.clear(); }

 private:
  std::deque<std::string> keys_;
  // Set from the first refused key until the buffer keeps a key again.
  bool refusing_ = false;
};

// Calls `put` for each key string in `keys`: an extended key is code 0 and one more character,
// every other character is a key of its own.
template <typename Put>
void forEachKey(std::string_view keys, Put put) {
  while (!keys.empty()) {
    const std::size_t length = keys[0] == '\0' && keys.size() >= 2 ? 2 : 1;
    put(std::string(keys.substr(0, length)));
    keys.remove_prefix(length);
  }
}

}  // namespace rt

// The C++20 pieces that the standard library of Debian's emscripten (3.1.6) lacks and the shared
// code uses, given to the browser build alone (forced in with -include). Each stands in for the
// standard's own only where the library has none.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <version>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof(To));
  return to;
}
#endif

#if !defined(__cpp_lib_ranges)
namespace ranges {
// find with a projection, over a whole range.
template <class Range, class T, class Projection>
auto find(Range& range, const T& value, Projection projection) {
  return std::find_if(std::begin(range), std::end(range),
                      [&](auto& element) { return std::invoke(projection, element) == value; });
}
}  // namespace ranges
#endif

}  // namespace std

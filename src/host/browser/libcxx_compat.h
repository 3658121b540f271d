// The C++20 pieces that the standard library of Debian's emscripten (3.1.6) lacks and the shared
// code uses, given to the browser build alone (forced in with -include). Each stands in for the
// standard's own only where the library has none.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <version>

// In the library's own versioned namespace, so that they join its std::ranges where it has one.
_LIBCPP_BEGIN_NAMESPACE_STD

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
// find with a projection, and any_of, over a whole range.
template <class Range, class T, class Projection>
auto find(Range& range, const T& value, Projection projection) {
  return std::find_if(std::begin(range), std::end(range),
                      [&](auto& element) { return std::invoke(projection, element) == value; });
}
template <class Range, class Predicate>
bool any_of(const Range& range, Predicate predicate) {
  return std::any_of(std::begin(range), std::end(range), predicate);
}
}  // namespace ranges
#endif

_LIBCPP_END_NAMESPACE_STD

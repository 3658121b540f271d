/*
 * Finds a single ASCII character to stand in for a Unicode one, so that text keeps its width of
 * one cell a character. The tests run from the plainest case to the last resort: ASCII itself, the
 * no-break space, the table of accented letters, the box drawing range, and then a question mark.
 * The tables are constant and searched from front to back.
 */
#include "ascii_fallback.h"

#include <algorithm>
#include <array>
#include <utility>

namespace rt {

namespace {

// The accented letters of code page 437 and their base letters.
constexpr std::array<std::pair<char32_t, char>, 31> accentedLetters = {{
    {U'\u00C4', 'A'}, {U'\u00C5', 'A'}, {U'\u00C7', 'C'}, {U'\u00C9', 'E'}, {U'\u00D1', 'N'},
    {U'\u00D6', 'O'}, {U'\u00DC', 'U'}, {U'\u00E0', 'a'}, {U'\u00E1', 'a'}, {U'\u00E2', 'a'},
    {U'\u00E4', 'a'}, {U'\u00E5', 'a'}, {U'\u00E7', 'c'}, {U'\u00E8', 'e'}, {U'\u00E9', 'e'},
    {U'\u00EA', 'e'}, {U'\u00EB', 'e'}, {U'\u00EC', 'i'}, {U'\u00ED', 'i'}, {U'\u00EE', 'i'},
    {U'\u00EF', 'i'}, {U'\u00F1', 'n'}, {U'\u00F2', 'o'}, {U'\u00F3', 'o'}, {U'\u00F4', 'o'},
    {U'\u00F6', 'o'}, {U'\u00F9', 'u'}, {U'\u00FA', 'u'}, {U'\u00FB', 'u'}, {U'\u00FC', 'u'},
    {U'\u00FF', 'y'},
}};

// Box drawing, U+2500 to U+257F: lines that only run across, lines that only run down; every
// other piece joins lines and becomes a corner.
constexpr char32_t boxDrawingFirst = U'\u2500';
constexpr char32_t boxDrawingLast = U'\u257F';
// Light, heavy, dashed and double lines alike; half lines such as U+2574 are not listed and so
// become '+'.
constexpr std::array<char32_t, 9> horizontalLines = {U'\u2500', U'\u2501', U'\u2504',
                                                     U'\u2505', U'\u2508', U'\u2509',
                                                     U'\u254C', U'\u254D', U'\u2550'};
constexpr std::array<char32_t, 9> verticalLines = {U'\u2502', U'\u2503', U'\u2506',
                                                   U'\u2507', U'\u250A', U'\u250B',
                                                   U'\u254E', U'\u254F', U'\u2551'};

template <std::size_t n>
bool among(const std::array<char32_t, n>& characters, char32_t character) {
  // A linear search, so the order of the characters in the tables does not matter.
  return std::find(characters.begin(), characters.end(), character) != characters.end();
}

}  // namespace

char nearestAscii(char32_t character) {
  // Control characters below 0x20 pass through unchanged too. The cast loses nothing, as the value
  // fits in seven bits.
  if (character < 0x80) return static_cast<char>(character);
  if (character == U'\u00A0') return ' ';
  const auto* letter = std::find_if(
      accentedLetters.begin(), accentedLetters.end(),
      [&](const std::pair<char32_t, char>& entry) { return entry.first == character; });
  // U+00E9 gives 'e'. Case is kept, as capitals have entries of their own.
  if (letter != accentedLetters.end()) return letter->second;
  // The range test must come before the '+' below, which would otherwise catch characters that are
  // no box drawing at all.
  if (character >= boxDrawingFirst && character <= boxDrawingLast) {
    if (among(horizontalLines, character)) return '-';
    if (among(verticalLines, character)) return '|';
    // The double corner U+2554 ends here, and so do the diagonals, such as U+2571.
    return '+';
  }
  // Block elements such as U+2588 lie past the box drawing range and end here.
  return '?';
}

}  // namespace rt

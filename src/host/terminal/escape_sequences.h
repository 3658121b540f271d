// Every escape sequence the terminal host sends, written once, with what it does; the painter,
// the size request and the host build their bytes from these alone.
//
//   First of all:
//     CSI ? 25 l                the cursor hidden, until the console shows it
//   Queries at start, answered in the order asked:
//     ESC 7                     save the cursor, so that a terminal that prints the next query's
//                               text can have it erased
//     DCS $ q SP q ST           request the cursor style (DECRQSS for DECSCUSR);
//                               reply DCS 1 $ r Ps SP q ST
//     CSI ? u                   kitty keyboard protocol: request the flags; reply CSI ? flags u
//     CSI c                     primary device attributes, which every terminal answers;
//                               reply CSI ? ... c, the end of the waiting
//     ESC 8, CSI n X            back to the saved cursor and erase n cells: the query's text, on
//                               a terminal that gave no cursor style and may have printed it
//   Screens and keyboard:
//     ESC 7, CSI ? 1049 h       save the shell's cursor, enter the alternate screen
//     CSI ? 1049 l, ESC 8       leave it, and the shell's cursor back, for a terminal that keeps
//                               no alternate screen
//     CSI > 27 u / CSI < u      kitty keyboard protocol: push flags 1 + 2 + 8 + 16 (disambiguate,
//                               event types, all keys as escape codes, associated text) / pop
//                               them; each screen has its own stack
//     CSI 6 n                   request the cursor position; reply CSI row ; column R. After a
//                               probe character, it tells whether the terminal decodes UTF-8
//   Drawing (a parameter of 1 is left out, as the terminal takes it by default):
//     CSI row ; column H        move the cursor; CSI row H to column 1, CSI H to the top left
//     CSI n A / B / C / D       move the cursor n rows up, n rows down, n columns right, left
//     CSI n G / CSI n d         move the cursor to column n / to row n
//     CR / LF / BS              move the cursor to column 1 / one row down / one column left
//                               (raw mode: the terminal gets a line feed as it is)
//     CSI p ; ... m             select graphic rendition: 0 reset, 30-37 / 90-97 foreground,
//                               40 black background, 5 / 25 blink on / off, 7 / 27 reverse
//                               video on / off
//     CSI 2 J                   clear the screen
//     CSI K                     erase from the cursor to the end of its row
//                               (both only on a terminal that erases in the current background;
//                               elsewhere blanks are written)
//     CSI ? 25 l / h            hide / show the cursor
//     CSI Ps SP q               cursor style: 0 the terminal's default, 1 blinking block,
//                               3 blinking underline; at exit the style the terminal reported
//     BEL                       the bell
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace rt::esc {

// ESC 7 and ESC 8, the ESC in octal: a hexadecimal escape would swallow the digit.
inline constexpr std::string_view saveCursor = "\0337";
inline constexpr std::string_view restoreCursor = "\0338";
// The text between the introducer and the terminator is what a terminal that knows no device
// control strings prints.
inline constexpr std::string_view deviceControlString = "\x1bP";
inline constexpr std::string_view stringTerminator = "\x1b\\";
inline constexpr std::string_view cursorStyleQueryText = "$q q";
inline constexpr std::string_view cursorStyleQuery = "\x1bP$q q\x1b\\";
inline constexpr std::string_view kittyFlagsQuery = "\x1b[?u";
inline constexpr std::string_view deviceAttributesQuery = "\x1b[c";
inline constexpr std::string_view cursorPositionQuery = "\x1b[6n";

inline constexpr std::string_view enterAlternateScreen = "\x1b[?1049h";
inline constexpr std::string_view leaveAlternateScreen = "\x1b[?1049l";
inline constexpr std::string_view pushKittyFlags = "\x1b[>27u";
inline constexpr std::string_view popKittyFlags = "\x1b[<u";

inline constexpr std::string_view clearScreen = "\x1b[2J";
inline constexpr std::string_view eraseToEndOfRow = "\x1b[K";
inline constexpr std::string_view carriageReturn = "\r";
inline constexpr std::string_view lineFeed = "\n";
inline constexpr std::string_view backspace = "\b";
inline constexpr std::string_view hideCursor = "\x1b[?25l";
inline constexpr std::string_view showCursor = "\x1b[?25h";
inline constexpr std::string_view bell = "\a";

// DECSCUSR values.
inline constexpr int defaultCursorStyle = 0;
inline constexpr int blinkingBlockCursor = 1;
inline constexpr int blinkingUnderlineCursor = 3;

// SGR parameters.
inline constexpr int resetRendition = 0;
inline constexpr int blackBackground = 40;
inline constexpr int blink = 5;
inline constexpr int blinkOff = 25;
inline constexpr int reverseVideo = 7;
inline constexpr int reverseVideoOff = 27;
// Neither bold nor faint: the Linux console turns bold on with a bright foreground (90-97).
inline constexpr int normalIntensity = 22;

// CSI row ; column H, in its shortest form
std::string cursorPosition(int row, int column);
// CSI n A, CSI n B, CSI n C, CSI n D: n rows up, n rows down, n columns right, n columns left
std::string cursorUp(int rows);
std::string cursorDown(int rows);
std::string cursorForward(int columns);
std::string cursorBack(int columns);
// CSI n G, CSI n d
std::string cursorToColumn(int column);
std::string cursorToRow(int row);
// CSI p1 ; p2 ... m
std::string graphicRendition(std::span<const int> parameters);
std::string graphicRendition(std::initializer_list<int> parameters);
void appendGraphicRendition(std::span<const int> parameters, std::string& out);
// The SGR of a console colour: the PC palette on the terminal's 16 colours, always on a black
// background, blink for 16..31; reverse video on request.
std::string consoleColor(int color, bool reverse = false);
// The SGR parameter of a console colour's foreground (0..15): 30-37, or 90-97 for the bright ones.
int foregroundParameter(int color);
// CSI Ps SP q
std::string cursorStyle(int style);
// CSI n X
std::string eraseCharacters(int count);

}  // namespace rt::esc

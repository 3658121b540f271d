// What the terminal's terminfo entry says of back-colour erase: whether erasing the screen or the
// rest of a row fills the cells with the current background, as the PC console does, or with the
// terminal's own default one (GNU screen by default, tmux, and any entry without `bce`). Nothing
// answers this as a query, and the entry for $TERM is the terminal's own word on it; it is read
// here from the compiled file, with nothing but stdio.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Where entries are looked for, in order: $TERMINFO, ~/.terminfo, each folder of
// $TERMINFO_DIRS (an empty one standing for the system's folders), then the system's folders.
// Unset variables are null.
std::vector<std::string> terminfoFolders(const char* terminfo, const char* home,
                                         const char* terminfoDirs);

// The back-colour erase flag of a compiled entry (legacy or extended number format); nullopt for
// bytes that are no compiled entry.
std::optional<bool> backColorEraseIn(std::string_view entry);

// The flag of the entry for `term` in the first of `folders` that holds one (under its first
// letter, or that letter in hexadecimal); nullopt when no folder holds a readable one, or for a
// name that is no terminal's.
std::optional<bool> backColorErase(std::string_view term, const std::vector<std::string>& folders);

// Whether the terminal erases in the current background: as its entry says, except for the
// terminals tried here that do though their entries do not say so (tmux, whose entries are
// named tmux*, and whose panes may go by screen's names instead, found then by $TMUX without
// GNU screen's $STY; and kitty, xterm-kitty). Without an entry the answer is no: blanks written
// show black on every terminal, erases only on some.
bool erasesInCurrentBackground(std::string_view term, std::optional<bool> entrySays,
                               bool insideTmux, bool insideScreen);

// For this process's terminal, from its environment.
bool terminalErasesInCurrentBackground();

}  // namespace rt

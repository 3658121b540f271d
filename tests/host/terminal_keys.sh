#!/bin/sh
# The keys that common terminals send, read from their terminfo entries, with the PC key string
# each must give (as its name), and the keypad mode in which the terminal sends those bytes. Its
# output is tests/host/terminal_keys.tsv:
#
#   tests/host/terminal_keys.sh > tests/host/terminal_keys.tsv
#
# Every function, cursor and editing key an entry lists goes in; the keypad's application-mode
# keys (ka1 .. kc3, kb2, kbeg, kp*, kf0) stay out: the program never switches the keypad to that
# mode, and the entries disagree on which of them is which. Where two terminals send the same
# bytes for different keys, the row keeps the meaning of the terminal first in `priority` and
# says so in its last column. Needs infocmp (ncurses-bin) and the entries (ncurses-term).
#
# Keypad modes: a terminfo entry's key sequences hold once its smkx has been sent ("application");
# an entry without smkx sends them always ("any"). This program sends no smkx, so the keys that a
# terminal sends otherwise in the keypad's normal mode come in too ("normal"), from
# terminal_keys_normal_mode.tsv beside this script, measured in the real terminals with
# measure_normal_mode_keys.sh: the rows whose bytes differ from the entry's.
set -eu

terminals="linux xterm xterm-256color vt220 rxvt rxvt-unicode screen tmux putty konsole gnome st"
# xterm's bytes win, then the Linux console's: the terminals this program is used in most.
priority="xterm xterm-256color linux tmux screen konsole gnome putty vt220 rxvt-unicode rxvt st"
normal_mode="$(dirname "$0")/terminal_keys_normal_mode.tsv"

{
  for terminal in $terminals; do
    entry=$(infocmp -1 -x "$terminal")
    mode=any
    if printf '%s\n' "$entry" | grep -q '^	smkx='; then mode=application; fi
    printf '%s\n' "$entry" | sed -n "s/^	\(k[A-Za-z0-9]*\)=\(.*\),\$/$terminal	\1	\2	$mode/p"
  done
  grep -v '^#' "$normal_mode" | sed 's/$/	normal/'
} | awk -F '\t' -v priority="$priority" '
# What the terminal calls the key, from the capability name ("" for a capability left out).
function terminalKey(terminal, cap,    n, group, base, digit) {
  if (cap ~ /^kf[0-9]+$/) {
    n = substr(cap, 3) + 0
    if (n < 1) return ""
    if (n <= 12) return "F" n
    # xterm and its kind: twelve keys with Shift, then Ctrl, Ctrl+Shift, Alt, Alt+Shift.
    if (terminal ~ /^(xterm|tmux|konsole|gnome|st)/) {
      group = int((n - 1) / 12)
      return groupPrefix[group] "F" ((n - 1) % 12 + 1)
    }
    if (n <= 20) return "F" n  # a VT220 keyboard: F13 to F20 are keys of their own
    # rxvt: Shift with F11 and F12, then Ctrl with F1 to F20, then Ctrl+Shift with F11 and F12.
    if (n <= 22) return "Shift+F" (n - 10)
    if (n <= 42) return "Ctrl+F" (n - 22)
    return "Ctrl+Shift+F" (n - 32)
  }
  # st names its editing keys with modifiers after the editing functions they send in the
  # normal mode of the keypad.
  if (terminal ~ /^st/ && cap in stEditing) return stEditing[cap]
  if (cap in single) return single[cap]
  # kUP, kLFT5 ...: a cursor or editing key with its modifiers (no digit: Shift).
  base = cap
  digit = ""
  if (base ~ /[3-7]$/) {
    digit = substr(base, length(base))
    base = substr(base, 1, length(base) - 1)
  }
  if (!(base in shifted)) return ""
  return (digit == "" ? "Shift+" : modifierPrefix[digit]) shifted[base]
}

# The PC key string the key gives, by name; "none" for a key-down that types nothing.
function pcKey(key,    shift, ctrl, alt, base) {
  shift = index(key, "Shift+") > 0
  ctrl = index(key, "Ctrl+") > 0
  alt = index(key, "Alt+") > 0
  base = key
  sub(/^.*\+/, "", base)
  if (key == "Shift+Tab") return "Shift-Tab"
  if (base == "Find") base = "Home"  # the PC has no Find or Select: their bytes are Home and End
  if (base == "Select") base = "End"
  if (base ~ /^F([1-9]|1[0-2])$/) return (alt ? "Alt-" : ctrl ? "Ctrl-" : shift ? "Shift-" : "") base
  if (base ~ /^F[0-9]+$/ || base == "Help" || base == "Do") return "none"
  if (base == "Up" || base == "Down" || base == "Ins" || base == "Del") {
    return alt || ctrl ? "none" : base
  }
  if (base ~ /^(Left|Right|Home|End|PgUp|PgDn)$/) return alt ? "none" : (ctrl ? "Ctrl-" : "") base
  return base
}

BEGIN {
  OFS = "\t"
  split("Shift+ Ctrl+ Ctrl+Shift+ Alt+ Alt+Shift+", groups, " ")
  for (i = 1; i <= 5; ++i) groupPrefix[i] = groups[i]
  modifierPrefix[3] = "Alt+"
  modifierPrefix[4] = "Alt+Shift+"
  modifierPrefix[5] = "Ctrl+"
  modifierPrefix[6] = "Ctrl+Shift+"
  modifierPrefix[7] = "Ctrl+Alt+"
  single["kcuu1"] = "Up"; single["kcud1"] = "Down"; single["kcub1"] = "Left"
  single["kcuf1"] = "Right"; single["khome"] = "Home"; single["kend"] = "End"
  single["kich1"] = "Ins"; single["kdch1"] = "Del"; single["kpp"] = "PgUp"; single["knp"] = "PgDn"
  single["kcbt"] = "Shift+Tab"; single["kcbt2"] = "Shift+Tab"; single["kbs"] = "Backspace"
  single["kent"] = "Enter"; single["kri"] = "Shift+Up"; single["kind"] = "Shift+Down"
  single["kfnd"] = "Find"; single["kslt"] = "Select"; single["khlp"] = "Help"; single["krdo"] = "Do"
  single["kel"] = "Ctrl+End"  # rxvt names its Ctrl+End the clear-to-end-of-line key
  shifted["kUP"] = "Up"; shifted["kDN"] = "Down"; shifted["kLFT"] = "Left"
  shifted["kRIT"] = "Right"; shifted["kHOM"] = "Home"; shifted["kEND"] = "End"
  shifted["kIC"] = "Ins"; shifted["kDC"] = "Del"; shifted["kPRV"] = "PgUp"; shifted["kNXT"] = "PgDn"
  shifted["kFND"] = "Find"
  stEditing["kel"] = "Shift+End"; stEditing["ked"] = "Ctrl+End"; stEditing["kclr"] = "Ctrl+Del"
  stEditing["kdl1"] = "Shift+Del"; stEditing["kil1"] = "Ctrl+Ins"; stEditing["krmir"] = "Shift+Ins"
  count = split(priority, order, " ")
  for (i = 1; i <= count; ++i) rank[order[i]] = i
}

{
  # A key measured in the normal mode of the keypad counts where its bytes differ from the entry.
  if ($4 == "normal" && entryBytes[$1, $2] == $3) next
  if ($4 != "normal") entryBytes[$1, $2] = $3
  key = terminalKey($1, $2)
  if (key == "") next
  rows[++n] = $0
  keyOf[n] = key
  pc = pcKey(key)
  pcOf[n] = pc
  if (!($3 in chosen) || rank[$1] < rank[chooser[$3]]) {
    chosen[$3] = pc
    chooser[$3] = $1
    chosenKey[$3] = key
  }
}

END {
  print "# terminal", "capability", "bytes (terminfo notation)", "key", "PC key", "keypad mode", "note"
  for (i = 1; i <= n; ++i) {
    split(rows[i], field, "\t")
    note = ""
    if (pcOf[i] != chosen[field[3]]) {
      note = "the same bytes as " chosenKey[field[3]] " in " chooser[field[3]]
    }
    print field[1], field[2], field[3], keyOf[i], chosen[field[3]], field[4], note
  }
}'

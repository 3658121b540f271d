#!/bin/sh
# Measures what real terminals send for the function, cursor and editing keys while the keypad is
# in its normal mode, which is the mode this program leaves them in (it never sends smkx): each
# terminal runs a raw-mode reader, and the keys are pressed through the X test extension, as from
# a keyboard. Its output is tests/host/terminal_keys_normal_mode.tsv:
#
#   Xvfb :83 -screen 0 1280x800x24 &
#   tests/host/measure_normal_mode_keys.sh :83 > tests/host/terminal_keys_normal_mode.tsv
#
# Needs xdotool, od and the terminals (stterm, xterm, rxvt-unicode), and an X display with nothing
# else on it that could take the focus. Keys a terminal keeps for itself (Shift+Insert pastes,
# Shift+PgUp scrolls back) send nothing and are left out.
set -eu

display=$1
export DISPLAY="$display"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One line of the bytes, in decimal, for each read of the terminal's input.
reader="stty raw -echo; while :; do dd bs=256 count=1 2>/dev/null | od -An -v -tu1 | tr -d '\\n'; echo; done"

# The bytes of one line from the reader, in terminfo's notation.
to_terminfo() {
  awk '{
    out = ""
    for (i = 1; i <= NF; ++i) {
      byte = $i + 0
      if (byte == 27) out = out "\\E"
      else if (byte == 127) out = out "^?"
      else if (byte < 32) out = out "^" sprintf("%c", byte + 64)
      else if (byte == 94 || byte == 92 || byte == 44) out = out "\\" sprintf("%c", byte)
      else out = out sprintf("%c", byte)
    }
    printf "%s", out
  }'
}

# measure NAME COMMAND...: starts the terminal titled "rt" with the reader and presses every key.
measure() {
  name=$1
  shift
  log="$scratch/$name"
  : >"$log"
  "$@" -e sh -c "$reader >>'$log'" &
  terminal=$!
  window=$(xdotool search --sync --name '^rt$' | head -1)
  xdotool windowfocus "$window"
  sleep 0.7
  press() {  # keysym capability
    before=$(wc -l <"$log")
    xdotool key "$1"
    sleep 0.15
    bytes=$(tail -n +$((before + 1)) "$log" | tr '\n' ' ' | to_terminfo)
    if [ -n "$bytes" ]; then printf '%s\t%s\t%s\n' "$name" "$2" "$bytes"; fi
  }
  for pair in Insert:kich1 Delete:kdch1 Home:khome End:kend Prior:kpp Next:knp Up:kcuu1 \
              Down:kcud1 Left:kcub1 Right:kcuf1 BackSpace:kbs shift+Tab:kcbt; do
    press "${pair%%:*}" "${pair#*:}"
  done
  for n in 1 2 3 4 5 6 7 8 9 10 11 12; do press "F$n" "kf$n"; done
  # terminfo's names with the modifier's digit: 3 Alt, 4 Alt+Shift, 5 Ctrl, 6 Ctrl+Shift,
  # 7 Ctrl+Alt, none for Shift.
  for pair in Insert:kIC Delete:kDC Home:kHOM End:kEND Prior:kPRV Next:kNXT Up:kUP Down:kDN \
              Left:kLFT Right:kRIT; do
    key=${pair%%:*}
    cap=${pair#*:}
    if [ "$key" != Insert ]; then press "shift+$key" "$cap"; fi
    press "alt+$key" "${cap}3"
    press "alt+shift+$key" "${cap}4"
    press "ctrl+$key" "${cap}5"
    press "ctrl+shift+$key" "${cap}6"
    press "ctrl+alt+$key" "${cap}7"
  done
  kill "$terminal"
  wait "$terminal" 2>/dev/null || true
}

echo "# terminal	capability	bytes (terminfo notation), sent with the keypad in its normal mode"
measure st stterm -t rt -g 80x25+0+0
measure xterm xterm -T rt -geometry 80x25+0+0
measure rxvt-unicode urxvt -title rt -geometry 80x25+0+0

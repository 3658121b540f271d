#!/bin/sh
# Makes the README's two pictures from the real program: the menu (docs/menu.png) and a Level 2
# report (docs/level2.png), each the whole 80x25 window of an xterm on a virtual X display. The
# keys go in through the X test extension as from a keyboard, and every wait is for what the
# terminal has received (xterm's log of the program's output), never for time to pass, so the
# pictures come out the same on a busy machine.
#
#   docs/make-screenshots.sh [PROGRAM [FOLDER]]    # defaults: build/reaction-test, docs
#
# Needs Debian's xvfb, xterm, xdotool, imagemagick and fonts-dejavu-core.
set -eu

program=${1:-build/reaction-test}
out=${2:-docs}

missing=
for tool in Xvfb:xvfb xterm:xterm xdotool:xdotool import:imagemagick convert:imagemagick; do
  command -v "${tool%%:*}" >/dev/null 2>&1 || missing="$missing ${tool#*:}"
done
fc-list 2>/dev/null | grep -q 'DejaVu Sans Mono' || missing="$missing fonts-dejavu-core"
if [ -n "$missing" ]; then
  echo "make-screenshots.sh needs:$missing (apt-get install$missing)" >&2
  exit 1
fi
[ -x "$program" ] || { echo "no program at $program (build it first)" >&2; exit 1; }
program=$(realpath "$program")
mkdir -p "$out"

work=$(mktemp -d)
log=$work/output.log
xvfb_pid=
xterm_pid=
finish() {
  [ -n "$xterm_pid" ] && kill "$xterm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP

# A display of our own: the first number no X server holds.
display=90
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.out" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"

# wait_for SECONDS WHAT COMMAND...: runs COMMAND every tenth of a second until it succeeds.
wait_for() {
  seconds=$1
  what=$2
  shift 2
  tries=$((seconds * 10))
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || { echo "make-screenshots.sh: no $what within $seconds s" >&2; exit 1; }
    sleep 0.1
  done
}
display_up() { xdotool getdisplaygeometry >/dev/null 2>&1; }
wait_for 30 'X display' display_up

# The PC's sixteen text colours, so that the pictures show the colours the program was made for;
# blinking text shown steady (as bold, in its own colour) and a cursor that does not blink, so
# that a picture shows all of the screen whenever it is taken.
title=reaction-test-screenshot-$$
LC_ALL=C.UTF-8 xterm -T "$title" -geometry 80x25+0+0 -b 0 +sb -u8 \
  -fa 'DejaVu Sans Mono' -fs 11 -l -lf "$log" \
  -xrm 'XTerm*showBlinkAsBold: true' -xrm 'XTerm*boldColors: false' \
  -xrm 'XTerm*cursorBlink: never' \
  -xrm 'XTerm*color0: #000000' -xrm 'XTerm*color1: #AA0000' -xrm 'XTerm*color2: #00AA00' \
  -xrm 'XTerm*color3: #AA5500' -xrm 'XTerm*color4: #0000AA' -xrm 'XTerm*color5: #AA00AA' \
  -xrm 'XTerm*color6: #00AAAA' -xrm 'XTerm*color7: #AAAAAA' -xrm 'XTerm*color8: #555555' \
  -xrm 'XTerm*color9: #FF5555' -xrm 'XTerm*color10: #55FF55' -xrm 'XTerm*color11: #FFFF55' \
  -xrm 'XTerm*color12: #5555FF' -xrm 'XTerm*color13: #FF55FF' -xrm 'XTerm*color14: #55FFFF' \
  -xrm 'XTerm*color15: #FFFFFF' \
  -e "$program" >"$work/xterm.out" 2>&1 &
xterm_pid=$!
find_window() {
  window=$(xdotool search --name "^$title\$" 2>/dev/null | head -n 1)
  [ -n "$window" ]
}
wait_for 30 'xterm window' find_window
xdotool windowfocus "$window"

# received_since OFFSET TEXT: whether the program has sent TEXT after the log's first OFFSET bytes.
received_since() { tail -c "+$(($1 + 1))" "$log" 2>/dev/null | grep -q -a -F "$2"; }
log_size() { stat -c %s "$log" 2>/dev/null || echo 0; }

# The window's pixels once xterm has drawn what it received: two captures in a row the same.
capture_settled() {
  import -window "$window" "ppm:$work/shot.ppm"
  while sleep 0.2; import -window "$window" "ppm:$work/latest.ppm"
    ! cmp -s "$work/shot.ppm" "$work/latest.ppm"; do
    mv "$work/latest.ppm" "$work/shot.ppm"
  done
}

# What a picture is saved as: no time stamps or other metadata, the smallest lossless PNG.
save() { convert "$work/shot.ppm" -strip -define png:compression-level=9 "$1"; }

# The menu, after the banner's pauses (some 9 s).
wait_for 60 menu received_since 0 '=Quit: '
capture_settled
save "$out/menu.png"

# Level 2: the square comes after a random pause of up to 10 s; a key before it would be
# cheating, so nothing is pressed until the square has arrived.
before=$(log_size)
xdotool type 2
xdotool key Return
square=$(printf '\342\226\210\342\226\210')
wait_for 60 'Level 2 square' received_since "$before" "$square"
capture_settled
# The only coloured cells on the screen are the square's: red (#AA0000) asks for A, green for L.
if convert "$work/shot.ppm" -unique-colors txt:- | grep -q -i '#AA0000'; then answer=a; else answer=l; fi
sleep 0.3  # a person's reaction, so that the report shows a time of that size
before=$(log_size)
xdotool key "$answer"
wait_for 30 'Level 2 report' received_since "$before" 'Press a key.'
capture_settled
save "$out/level2.png"

echo "$out/menu.png $(stat -c %s "$out/menu.png") bytes, $out/level2.png $(stat -c %s "$out/level2.png") bytes"

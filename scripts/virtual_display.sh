#!/usr/bin/env bash
# Starts a virtual X display with two monitors side by side, 1024x768 each, and
# prints its name and its server's process id (":12 4567").
# Usage: scripts/virtual_display.sh
#
# Xorg itself picks a free display number (-displayfd) and names it once it
# takes connections: a number found free and then started on could be taken
# in between by another server started at the same moment.
#
# Xorg with the dummy driver, not Xvfb: every output of the dummy driver is a
# RandR output with modes of its own, where Xvfb has a single output whatever
# its layout, so only Xorg lets the tests add, remove and change monitors as
# a desktop does.
set -euo pipefail
work=$(mktemp -d -t wexel-display.XXXXXX)
cat >"$work/xorg.conf" <<'CONF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 2048 768
  EndSubSection
EndSection
CONF
mkfifo "$work/ready"
Xorg -displayfd 3 -config "$work/xorg.conf" -noreset -nolisten tcp -logfile "$work/xorg.log" \
  >"$work/xorg.out" 2>&1 3>"$work/ready" &
server=$!
# Xorg writes the number when it is ready for clients; if it ends first, the
# pipe ends empty.
number=""
read -r number <"$work/ready" || true
if [ -z "$number" ]; then
  echo "virtual_display: Xorg did not start; see $work/xorg.log" >&2
  exit 1
fi
# The second output reports no monitor, so it has no modes until given one.
DISPLAY=":${number}" xrandr --addmode DUMMY1 1024x768
DISPLAY=":${number}" xrandr --output DUMMY0 --mode 1024x768 --pos 0x0 \
  --output DUMMY1 --mode 1024x768 --pos 1024x0 >/dev/null
echo ":$number $server"

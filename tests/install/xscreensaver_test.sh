#!/usr/bin/env bash
# The installed saver inside the real XScreenSaver, on the X display in DISPLAY:
# its settings program lists Wexel, reads our description and previews it; the
# daemon, set to Wexel and activated, runs it on every monitor and it draws, and
# once deactivated it is gone. While it runs, every library it has loaded must
# come with the package or its dependencies.
# XScreenSaver will not run savers as root, so as root this makes an ordinary
# user for the test and removes it afterwards.
# Usage: tests/install/xscreensaver_test.sh BUILD_DIR   (wexel-saver installed)
set -euo pipefail
screen_look=$(cd "$1" && pwd)/screen_look
[ -n "${DISPLAY:-}" ] || { echo "xscreensaver_test: needs an X display in DISPLAY" >&2; exit 1; }

fail() { echo "xscreensaver_test: $*" >&2; exit 1; }

work=$(mktemp -d /tmp/wexel-xscreensaver.XXXXXX)
chmod 755 "$work"
home="$work/home"
user=""
settings=""
daemon=""
restore_mode=()
cleanup() {
  local pid
  [ ${#restore_mode[@]} -eq 0 ] || xrandr "${restore_mode[@]}" >/dev/null 2>&1 || true
  for pid in $settings $daemon; do kill "$pid" 2>/dev/null || true; done
  if [ -n "$user" ]; then
    for pid in $(pgrep -u "$user" || true); do kill "$pid" 2>/dev/null || true; done
    sleep 0.5
    for pid in $(pgrep -u "$user" || true); do kill -KILL "$pid" 2>/dev/null || true; done
    userdel "$user" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

if [ "$(id -u)" -eq 0 ]; then
  user=wexel-xss-test
  if id "$user" >/dev/null 2>&1; then userdel "$user"; fi
  useradd --no-create-home --home-dir "$home" --shell /bin/sh --user-group "$user"
  mkdir "$home"
  chown "$user:" "$home"
  as_user=(runuser -u "$user" -- env HOME="$home" DISPLAY="$DISPLAY")
  owner=$user
else
  mkdir "$home"
  as_user=(env HOME="$home")
  owner=$(id -un)
fi

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}
# Running savers; one that has ended but not been waited for (its parent gone,
# and this machine's first process not collecting it) does not count.
savers() { ps -u "$owner" -o pid=,stat=,comm= | awk '$2 !~ /^Z/ && $3 == "wexel-saver" {print $1}'; }
saver_count_is() { [ "$(savers | wc -l)" -eq "$1" ]; }

# Lit, and a new picture between two looks: the saver draws and goes on drawing.
draws() {
  local first second
  first=$("$screen_look" "$@")
  [ "${first%% *}" -gt 100 ] || return 1
  sleep 0.3
  second=$("$screen_look" "$@")
  [ "${second%% *}" -gt 100 ] && [ "${first#* }" != "${second#* }" ]
}

# Every saver window is as large as the window XScreenSaver gave it (and
# there is one).
size_of() { xwininfo -id "$1" | awk '/Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h}'; }
savers_fill_their_windows() {
  local window parent windows
  windows=$(xwininfo -root -tree | awk '/"Wexel"/ {print $1}')
  [ -n "$windows" ] || return 1
  for window in $windows; do
    parent=$(xwininfo -id "$window" -tree | awk '/Parent window id/ {print $4}')
    [ "$(size_of "$window")" = "$(size_of "$parent")" ] || return 1
  done
}
saver_of_size() { xwininfo -root -tree | grep -q "\"Wexel\": ().* $1+"; }

# The user's settings: Wexel alone, and nothing else that would get in the way.
cat >"$home/.xscreensaver" <<'EOF'
mode:		one
selected:	0
timeout:	0:30:00
lock:		False
splash:		False
fade:		False
unfade:		False
dpmsEnabled:	False
programs:							      \
  "Wexel" wexel-saver -window-id $XSCREENSAVER_WINDOW		    \n\

EOF
[ -z "$user" ] || chown "$user:" "$home/.xscreensaver"

# The settings program: it names its window after the saver chosen in its list,
# reads our description (and says so with --debug; the XML parser complains on
# standard error, naming the file) and starts the preview inside its window.
description=/usr/share/xscreensaver/config/wexel-saver.xml
"${as_user[@]}" xscreensaver-settings --debug >"$work/settings.log" 2>&1 &
settings=$!
wait_for 20 xdotool search --name '^XScreenSaver: Wexel Settings$' >/dev/null ||
  fail "xscreensaver-settings shows no Wexel (its log: $(cat "$work/settings.log"))"
wait_for 20 grep -q "reading $description" "$work/settings.log" || fail "xscreensaver-settings did not read $description"
wait_for 20 saver_count_is 1 || fail "xscreensaver-settings started no preview"
preview=$(xdotool search --onlyvisible --name '^XScreenSaver Settings Preview$' | head -n 1)
[ -n "$preview" ] || fail "no preview window"
geometry=$(xwininfo -id "$preview" |
  awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width/ {w=$NF} /Height/ {h=$NF} END {print x, y, w, h}')
# shellcheck disable=SC2086
wait_for 30 draws $geometry || fail "the preview does not draw"
if grep "$description:" "$work/settings.log" >&2; then fail "xscreensaver-settings finds fault with $description"; fi
kill "$settings"
wait "$settings" 2>/dev/null || true
wait_for 10 saver_count_is 0 || fail "the preview outlived the settings program"
echo "xscreensaver_test: the settings program lists Wexel and previews it"

# The daemon. The saver is made to take the OpenGL ES path, which leans on the
# package the most (our libEGL.so and Mesa's EGL through the dependencies).
"${as_user[@]}" env VK_ICD_FILENAMES=/nonexistent NODEVICE_SELECT=1 xscreensaver --no-splash >"$work/daemon.log" 2>&1 &
daemon=$!
wait_for 20 "${as_user[@]}" xscreensaver-command -time >/dev/null 2>&1 || fail "the daemon did not start: $(cat "$work/daemon.log")"
"${as_user[@]}" xscreensaver-command -activate >/dev/null
monitors=$(xrandr --listmonitors | awk 'NR == 1 {print $2}')
wait_for 20 saver_count_is "$monitors" || fail "the daemon runs $(savers | wc -l) savers for $monitors monitors"
while read -r width height x y; do
  wait_for 30 draws "$x" "$y" "$width" "$height" || fail "nothing drawn on the monitor at $x,$y"
done < <(xrandr --listmonitors | awk 'NR > 1 {split($3, g, /[x+\/]/); print g[1], g[3], g[5], g[6]}')
echo "xscreensaver_test: the daemon runs Wexel on $monitors monitors and it draws"

# The screen's mode changes while the saver runs: XScreenSaver resizes its
# window to the monitor's new size, and the saver follows it, filling it.
output=$(xrandr | awk '$2 == "connected" {print $1; exit}')
mode=$(xrandr | awk -v output="$output" '$1 == output' | grep -o '[0-9]*x[0-9]*+[0-9]*+[0-9]*' | head -n 1)
restore_mode=(--output "$output" --mode "${mode%%+*}" --pos "$(cut -d+ -f2 <<<"$mode")x$(cut -d+ -f3 <<<"$mode")")
xrandr --output "$output" --mode 800x600
wait_for 30 saver_of_size 800x600 || fail "no saver window became 800x600 after the mode change"
wait_for 30 savers_fill_their_windows || fail "a saver does not fill its window after the mode change"
wait_for 30 draws 0 0 800 600 || fail "nothing drawn in the 800x600 mode"
xrandr "${restore_mode[@]}"
restore_mode=()
wait_for 30 saver_of_size "${mode%%+*}" || fail "the saver did not grow back to ${mode%%+*}"
wait_for 30 savers_fill_their_windows || fail "a saver does not fill its window after the mode came back"
echo "xscreensaver_test: the saver follows a mode change to 800x600 and back to ${mode%%+*}"

# What the running saver has loaded: our own files, or files of the packages
# that installing ours brings.
saver=$(savers | head -n 1)
libraries=$(awk '$6 ~ /\.so(\.[0-9.]+)?$/ {print $6}' "/proc/$saver/maps" | sort -u)
own_egl=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/wexel-saver/libEGL.so
grep -qx "$own_egl" <<<"$libraries" || fail "the saver did not take EGL through $own_egl"
closure=$(apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
  --no-breaks --no-replaces --no-enhances wexel-saver | grep -v '^ ' | sort -u)
# The kernel names each file by its real path (/usr/lib/...), dpkg by the one
# its package shipped, which for some is still /lib/...: ask for the first,
# then for the second of those not found.
mapfile -t paths <<<"$libraries"
owners=$(dpkg-query --search "${paths[@]}" 2>/dev/null || true)
mapfile -t paths < <(comm -23 <(echo "$libraries") <(sed 's/^.*: //' <<<"$owners" | sort) | sed 's|^/usr/|/|')
if [ ${#paths[@]} -gt 0 ]; then
  owners+=$'\n'$(dpkg-query --search "${paths[@]}") || fail "the saver loads a library that no package owns"
fi
owners=$(sed 's/: .*//' <<<"$owners" | tr ',' '\n' | sed 's/^ *//; s/:.*//' | sort -u)
for package in $owners; do
  grep -qx "$package" <<<"$closure" || fail "the saver loads files of $package, which wexel-saver does not depend on"
done
echo "xscreensaver_test: the saver loads $(wc -l <<<"$libraries") libraries, all from wexel-saver and its dependencies"

"${as_user[@]}" xscreensaver-command -deactivate >/dev/null
wait_for 10 saver_count_is 0 || fail "the savers are still running after deactivation"
echo "xscreensaver_test: deactivated, the savers are gone"
"${as_user[@]}" xscreensaver-command -exit >/dev/null
wait "$daemon" 2>/dev/null || true

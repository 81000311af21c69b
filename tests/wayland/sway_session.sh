# The session the Wayland tests run the saver in, sourced by each: a headless
# sway with two outputs of 1280x720, started as an ordinary user (sway will
# not run as root; as root a user is made for the test and removed
# afterwards), the programs under test copied where that user can read them,
# and the helpers the tests share. The sourcing script sets `test_name` and
# `build` first, and may list further programs of the build in
# `session_programs`; it finds here:
#   fail, wait_for, exists, has_ended   the test's own plumbing
#   on_sway (array)                     runs a command on the sway as its user
#   bin, out, work, runtime             the programs, the test's output, its folders
#   covered OUTPUT                      whether the output shows a picture of the show
#   bare OUTPUT                         whether it shows sway's clear colour alone
#   start_nested_sway                   a second sway inside the first: on_nested, nested_ipc
# and the variables saver, pointer, idle_runner, weston_runner, which the
# clean-up ends when they name a process.

fail() { echo "$test_name: $* (at $SECONDS s)" >&2; exit 1; }
for program in sway swaymsg swayidle grim wtype weston; do
  command -v "$program" >/dev/null || fail "$program is missing: run scripts/setup.sh"
done

work=$(mktemp -d /tmp/wexel-sway.XXXXXX)
chmod 755 "$work"
user=""
sway=""
sway_runner=""
weston_runner=""
nested=""
nested_runner=""
idle_runner=""
pointer=""
saver=""
cleanup() {
  local pid
  exec 3>&- 2>/dev/null || true
  for pid in $saver $pointer; do kill -CONT "$pid" 2>/dev/null || true; kill -KILL "$pid" 2>/dev/null || true; done
  [ -z "$idle_runner" ] || pkill -u "${user:-$(id -un)}" -x swayidle 2>/dev/null || true
  # Each sway by its own id: ending runuser alone would leave sway running.
  # runuser stops itself when its child stops (as a shell's job would), and a
  # stopped runuser never reaps its sway: both go on first.
  for pid in $nested $sway $nested_runner $sway_runner; do kill -CONT "$pid" 2>/dev/null || true; done
  [ -z "$nested" ] || kill "$nested" 2>/dev/null || true
  [ -z "$nested_runner" ] || wait "$nested_runner" 2>/dev/null || true
  [ -z "$sway" ] || kill "$sway" 2>/dev/null || true
  [ -z "$sway_runner" ] || wait "$sway_runner" 2>/dev/null || true
  if [ -n "$user" ]; then
    for pid in $(pgrep -u "$user" || true); do kill "$pid" 2>/dev/null || true; done
    [ -z "$weston_runner" ] || wait "$weston_runner" 2>/dev/null || true
    for pid in $(pgrep -u "$user" || true); do kill -KILL "$pid" 2>/dev/null || true; done
    userdel "$user" 2>/dev/null || true
  elif [ -n "$weston_runner" ]; then
    kill "$weston_runner" 2>/dev/null || true
    wait "$weston_runner" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The programs under test, where the test's user can read them: the saver
# finds the GPU library beside itself.
bin="$work/bin"
mkdir "$bin"
for program in wexel-saver libwebgpu_wrapper.so move_pointer ppm_look ${session_programs:-}; do
  cp "$build/$program" "$bin/"
done
chmod -R a+rX "$bin"
runtime="$work/runtime"
out="$work/out"
mkdir -m 0700 "$runtime"
mkdir -m 0755 "$out"

if [ "$(id -u)" -eq 0 ]; then
  # One user per test, so that two tests of the suite may run at once.
  user="wexel-$test_name"
  user=${user:0:31}
  if id "$user" >/dev/null 2>&1; then userdel "$user"; fi
  useradd --no-create-home --home-dir /nonexistent --shell /bin/sh --user-group "$user"
  chown "$user:" "$runtime" "$out"
  as_user=(runuser -u "$user" --)
else
  as_user=()
fi
base=(env -i PATH=/usr/bin:/bin HOME=/nonexistent XDG_RUNTIME_DIR="$runtime")

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
exists() { compgen -G "$1" >/dev/null; }
# Ended: gone, or a child of this shell not yet waited for.
has_ended() {
  local state
  state=$(ps -o stat= -p "$1") || return 0
  [[ $state == Z* ]]
}

cat >"$work/sway.config" <<'CONFIG'
xwayland disable
default_border none
swaybg_command -
output HEADLESS-1 mode 1280x720
output HEADLESS-2 mode 1280x720
CONFIG
chmod 644 "$work/sway.config"
# Started from this shell, not a function's subshell, so that it is this
# shell's child to wait for.
"${as_user[@]}" "${base[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  WLR_HEADLESS_OUTPUTS=2 sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
sway_runner=$!
wait_for 30 exists "$runtime/sway-ipc.*.sock" || fail "sway did not start: $(cat "$work/sway.log")"
ipc=$(compgen -G "$runtime/sway-ipc.*.sock" | head -n 1)
sway=$(basename "$ipc" .sock)
sway=${sway##*.}
wait_for 30 exists "$runtime/wayland-*.lock" || fail "sway offers no Wayland socket"
socket=$(basename "$(compgen -G "$runtime/wayland-*.lock" | head -n 1)" .lock)
on_sway=("${as_user[@]}" "${base[@]}" WAYLAND_DISPLAY="$socket" SWAYSOCK="$ipc")

# Without the saver an output shows sway's clear colour alone.
"${on_sway[@]}" grim -o HEADLESS-1 -t ppm "$out/bare.ppm"
read -r colours red green blue < <("$bin/ppm_look" "$out/bare.ppm")
[ "$colours" -eq 1 ] || fail "the bare output shows $colours colours, not one"

# Covered by a picture of the show: not one pixel of the bare colour, and
# more than one colour.
covered() {
  local shot="$out/$1.ppm" found matching
  "${on_sway[@]}" grim -o "$1" -t ppm "$shot" || return 1
  read -r found matching < <("$bin/ppm_look" "$shot" "$red" "$green" "$blue")
  [ "$matching" -eq 0 ] && [ "$found" -gt 1 ]
}
# Bare: sway's clear colour and nothing else.
bare() {
  local shot="$out/$1.ppm" found matching
  "${on_sway[@]}" grim -o "$1" -t ppm "$shot" || return 1
  read -r found matching < <("$bin/ppm_look" "$shot" "$red" "$green" "$blue")
  [ "$found" -eq 1 ] && [ "$matching" -gt 0 ]
}

# A second sway inside the first, with $1 outputs that are windows of the
# first: headless outputs cannot be unplugged, but closing such a window
# takes its output away (swaymsg '[title="wlroots - WL-2"]' kill on the
# first). Sets on_nested and nested_ipc.
cat >"$work/nested.config" <<'CONFIG'
xwayland disable
default_border none
swaybg_command -
CONFIG
chmod 644 "$work/nested.config"
new_in_runtime() { comm -13 <(echo "$runtime_before") <(ls "$runtime") | grep -E "$1" | head -n 1; }
has_new() { [ -n "$(new_in_runtime "$1")" ]; }
start_nested_sway() {
  runtime_before=$(ls "$runtime")
  "${on_sway[@]}" WLR_BACKENDS=wayland WLR_WL_OUTPUTS="$1" WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$work/nested.config" >"$work/nested.log" 2>&1 &
  nested_runner=$!
  wait_for 30 has_new '^sway-ipc\..*\.sock$' || fail "the nested sway did not start: $(cat "$work/nested.log")"
  wait_for 30 has_new '^wayland-[0-9]+\.lock$' || fail "the nested sway offers no Wayland socket"
  nested_ipc="$runtime/$(new_in_runtime '^sway-ipc\..*\.sock$')"
  nested=$(basename "$nested_ipc" .sock)
  nested=${nested##*.}
  local nested_socket
  nested_socket=$(basename "$(new_in_runtime '^wayland-[0-9]+\.lock$')" .lock)
  on_nested=("${as_user[@]}" "${base[@]}" WAYLAND_DISPLAY="$nested_socket" SWAYSOCK="$nested_ipc")
}
stop_nested_sway() {
  kill "$nested" 2>/dev/null || true
  wait "$nested_runner" 2>/dev/null || true
  nested=""
  nested_runner=""
}

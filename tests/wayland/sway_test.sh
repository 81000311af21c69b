#!/usr/bin/env bash
# The saver on a real Wayland compositor: a headless sway with two outputs,
# started here as an ordinary user (sway will not run as root; as root this
# makes a user for the test and removes it afterwards). The saver must cover
# every output with a picture of the show, cover an output added while it
# runs, end on a key with status 0 and nothing on standard error, go on
# through a small jitter of the pointer and end on a real move, draw an
# output at scale 2 in its own pixels, and draw on when an output goes (a
# sway inside the first); swayidle must start it while sway's screen-off
# timeout still fires. Under a compositor without the layer shell (a headless
# Weston) and no X display, it must fail with its one line.
# Usage: tests/wayland/sway_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)

test_name=sway_test
. "$(dirname "$0")/sway_session.sh"

start_saver() {
  "${on_sway[@]}" "$@" "$bin/wexel-saver" --saver --scene zen >"$out/saver.out" 2>"$out/saver.err" &
  saver=$!
}
# Keys until the process ends: a key sent before the saver has the keyboard
# is lost (wtype makes its keyboard and waits half a second before typing,
# which a loaded machine's saver may not make), so each run of wtype is a new
# try, the next after the last has ended.
key_until_ended() {
  local process=$1 deadline=$((SECONDS + 60))
  shift
  until has_ended "$process"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    "$@" wtype -s 500 a
  done
}
ended_well() {
  local status=0
  wait_for 30 has_ended "$saver" || fail "$1 did not end the saver"
  wait "$saver" || status=$?
  saver=""
  [ "$status" -eq 0 ] || fail "$1 ended the saver with status $status: $(cat "$out/saver.err")"
}

start_saver
for output in HEADLESS-1 HEADLESS-2; do
  wait_for 60 covered "$output" || fail "$output is not covered by the show: $(cat "$out/saver.err")"
done
echo "sway_test: both outputs are covered by the show"

"${on_sway[@]}" swaymsg create_output >/dev/null
wait_for 60 covered HEADLESS-3 || fail "the added output HEADLESS-3 is not covered: $(cat "$out/saver.err")"
echo "sway_test: an output added is covered"

key_until_ended "$saver" "${on_sway[@]}" || fail "a key did not end the saver"
ended_well "a key"
[ ! -s "$out/saver.err" ] || fail "the saver wrote to standard error: $(cat "$out/saver.err")"
[ ! -s "$out/saver.out" ] || fail "the saver wrote to standard output: $(cat "$out/saver.out")"
echo "sway_test: a key ends the saver with status 0 and nothing on standard error"

# The pointer. The protocol's log (on standard error) tells when the saver
# has seen the pointer arrive, and when it has drawn after a move.
logged() { grep -Eq "$1" "$out/saver.err"; }
drew_after_move() {
  awk -v moves="$1" '/wl_pointer@[0-9]+\.motion\(/ {m++} m >= moves && /-> wl_surface@[0-9]+\.commit\(/ {found=1}
    END {exit !found}' "$out/saver.err"
}
start_saver WAYLAND_DEBUG=client
wait_for 60 covered HEADLESS-1 || fail "HEADLESS-1 is not covered for the pointer's test"
# An output at scale 2 takes pictures of its own pixels (1280x720, rows of
# 5120 bytes), which the compositor counts at half that in points.
"${on_sway[@]}" swaymsg output HEADLESS-2 scale 2 >/dev/null
scaled() {
  awk '/-> wl_shm_pool@[0-9]+\.create_buffer\(new id wl_buffer@[0-9]+, [0-9]+, 1280, 720, 5120, / {made=1}
    made && /-> wl_surface@[0-9]+\.set_buffer_scale\(2\)/ {found=1} END {exit !found}' "$out/saver.err"
}
wait_for 30 scaled || fail "the saver did not draw 1280x720 pictures at scale 2 for an output at scale 2"
wait_for 30 covered HEADLESS-2 || fail "HEADLESS-2 at scale 2 is not covered"
"${on_sway[@]}" swaymsg output HEADLESS-2 scale 1 >/dev/null
echo "sway_test: an output at scale 2 gets pictures of its pixels at buffer scale 2"
mkfifo "$work/moves"
"${on_sway[@]}" "$bin/move_pointer" <"$work/moves" >"$out/pointer.log" 2>&1 &
pointer=$!
exec 3>"$work/moves"
wait_for 30 grep -qx ready "$out/pointer.log" || fail "no virtual pointer: $(cat "$out/pointer.log")"
wait_for 30 logged 'wl_pointer@[0-9]+\.enter\(' || fail "the pointer never reached the saver"
# 3 + 3 = 6 points from where it appeared: under the saver's 8.
echo "3 3" >&3
wait_for 30 drew_after_move 1 || fail "the saver drew nothing after a jitter of 6 px"
! has_ended "$saver" || fail "a jitter of 6 px ended the saver"
echo "40 0" >&3
ended_well "a move of 40 px"
exec 3>&-
wait "$pointer" 2>/dev/null || true
pointer=""
echo "sway_test: a jitter of 6 px does not end the saver and a move of 40 px does"

# An output that goes: headless outputs cannot be unplugged, so a second sway
# runs inside the first, its two outputs windows of the first, and one of
# those windows is closed. The saver loses that output's surface and goes on
# drawing on the other.
start_nested_sway 2
start_on_nested() {
  "${on_nested[@]}" WAYLAND_DEBUG=client "$bin/wexel-saver" --saver --scene zen >"$out/saver.out" 2>"$out/saver.err" &
  saver=$!
}
start_on_nested
# Pictures shown on two surfaces: both outputs are covered.
surfaces_drawn() {
  [ "$(grep -oE -- '-> wl_surface@[0-9]+\.attach\(wl_buffer' "$out/saver.err" | sort -u | wc -l)" -ge "$1" ]
}
wait_for 60 surfaces_drawn 2 || fail "the saver did not cover the nested sway's two outputs: $(tail -n 5 "$out/saver.err")"
"${on_sway[@]}" swaymsg '[title="wlroots - WL-2"]' kill >/dev/null
drew_after_loss() {
  awk '/-> zwlr_layer_surface_v1@[0-9]+\.destroy\(/ {gone=1} gone && /-> wl_surface@[0-9]+\.commit\(/ {found=1}
    END {exit !found}' "$out/saver.err"
}
wait_for 30 drew_after_loss || fail "the saver did not let go of the lost output's surface and draw on: $(tail -n 4 "$out/saver.err")"
! has_ended "$saver" || fail "the saver ended when an output went"
key_until_ended "$saver" "${on_nested[@]}" || fail "a key did not end the saver after an output went"
ended_well "a key after an output went"
stop_nested_sway
echo "sway_test: an output that goes loses its surface and the saver draws on"

# Started on idle by swayidle, in the form the README gives, while sway's own
# screen-off timeout still fires: the saver keeps nothing awake. swayidle -w
# waits for each command, and the saver runs until input, so it is started in
# the background.
rm -f "$out/screen-off"
"${on_sway[@]}" swayidle -w \
  timeout 1 "pgrep -xu \"\$(id -u)\" wexel-saver >/dev/null || $bin/wexel-saver --saver --scene zen &" \
  timeout 2 "touch $out/screen-off" >"$work/swayidle.log" 2>&1 &
idle_runner=$!
wait_for 60 covered HEADLESS-1 || fail "swayidle did not start the saver: $(cat "$work/swayidle.log")"
idle_saver=$(pgrep -u "${user:-$(id -un)}" -x wexel-saver)
[ "$(wc -w <<<"$idle_saver")" -eq 1 ] || fail "swayidle started savers $idle_saver, not one"
wait_for 30 exists "$out/screen-off" || fail "the screen-off timeout did not fire while the saver drew"
! has_ended "$idle_saver" || fail "the saver swayidle started ended before any input"
key_until_ended "$idle_saver" "${on_sway[@]}" || fail "a key did not end the saver swayidle started"
pkill -u "${user:-$(id -un)}" -x swayidle
wait "$idle_runner" 2>/dev/null || true
idle_runner=""
echo "sway_test: swayidle starts the saver, and the screen-off timeout fires while it draws"

# A compositor without the layer shell, and no X display to fall back on.
"${as_user[@]}" "${base[@]}" weston --backend=headless-backend.so --socket=wexel-weston --idle-time=0 \
  >"$work/weston.log" 2>&1 &
weston_runner=$!
wait_for 30 exists "$runtime/wexel-weston.lock" || fail "weston did not start: $(cat "$work/weston.log")"
status=0
"${as_user[@]}" "${base[@]}" WAYLAND_DISPLAY=wexel-weston "$bin/wexel-saver" --saver \
  >"$out/weston-saver.out" 2>"$out/weston-saver.err" || status=$?
expected="wexel-saver: no display to draw on: the Wayland compositor offers no layer shell (zwlr_layer_shell_v1), and DISPLAY is not set"
[ "$status" -eq 1 ] || fail "under weston without DISPLAY the saver ended with status $status"
[ "$(cat "$out/weston-saver.err")" = "$expected" ] || fail "under weston it said: $(cat "$out/weston-saver.err")"
echo "sway_test: under weston, without the layer shell or X, the saver fails with its line"

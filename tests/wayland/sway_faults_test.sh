#!/usr/bin/env bash
# The saver on a headless sway when things go wrong, and the desktop always
# comes back:
# - a GPU that hangs (the program built with a seam that hangs in the GPU
#   library where asked: a frame's wait, an error scope, a new output's
#   device, the release at the end): a key still bares every output at once
#   and the process ends;
# - a compositor that stops answering (sway stopped for 6 s): the saver ends;
# - every output gone, then a new one: the saver waits with none and covers
#   the new one;
# - outputs that go while their windows are made: the saver carries on;
# - an address-space limit with room for one output's device but not two:
#   the second output is left out with one line, and the first is drawn.
# Prints how long each bare desktop took after its key.
# Usage: tests/wayland/sway_faults_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
test_name=sway_faults_test
session_programs=wexel-saver-hangs
. "$(dirname "$0")/sway_session.sh"

now() { date +%s.%N; }
since() { awk -v from="$1" -v to="$(now)" 'BEGIN {printf "%.2f", to - from}'; }
all_bare() {
  local output
  for output in "$@"; do bare "$output" || return 1; done
}
all_covered() {
  local output
  for output in "$@"; do covered "$output" || return 1; done
}

# A key while the saver runs on the outputs given, then the outputs bare and
# the process gone; prints both times after the key. A key typed before the
# saver has the keyboard is lost (wtype types half a second after it starts),
# so a saver still covering after a few seconds is sent another.
key_ends_saver() {
  local what=$1 key_time="" bare_after="" deadline=$((SECONDS + 60))
  shift
  until [ -n "$bare_after" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$what: a key did not bare the outputs: $(cat "$out/saver.err")"
    key_time=$(awk -v t="$(now)" 'BEGIN {printf "%.3f", t + 0.5}')
    "${on_sway[@]}" wtype -s 500 a
    local tries=0
    while [ "$tries" -lt 25 ]; do
      if all_bare "$@"; then
        bare_after=$(since "$key_time")
        break
      fi
      tries=$((tries + 1))
    done
  done
  wait_for 30 has_ended "$saver" || fail "$what: the saver did not end after its outputs were bare"
  local gone_after status=0
  gone_after=$(since "$key_time")
  wait "$saver" || status=$?
  saver=""
  [ "$status" -eq 0 ] || fail "$what: the saver ended with status $status: $(cat "$out/saver.err")"
  echo "$test_name: $what: bare ${bare_after} s and gone ${gone_after} s after the key (at $SECONDS s)"
}

start_saver() {
  local program=$1
  shift
  "${on_sway[@]}" "$@" "$bin/$program" --saver --scene zen >"$out/saver.out" 2>"$out/saver.err" &
  saver=$!
}

outputs=(HEADLESS-1 HEADLESS-2)

# The key on a saver that draws, for the times to compare with.
start_saver wexel-saver
wait_for 60 all_covered "${outputs[@]}" || fail "the outputs are not covered: $(cat "$out/saver.err")"
key_ends_saver "drawing" "${outputs[@]}"

# Room for one output's device but not for two: an address-space limit of
# 1100 MiB, above the 1024 MiB the drivers take before their first device,
# under what a second device would add to the first. The output whose device
# comes second is left out with its line; the other is drawn.
limit_kib=$((1100 * 1024))
"${on_sway[@]}" sh -c 'ulimit -v "$1" && exec "$2" --saver --scene zen' limit "$limit_kib" "$bin/wexel-saver" \
  >"$out/saver.out" 2>"$out/saver.err" &
saver=$!
one_left_out() {
  grep -qE '^wexel-saver: HEADLESS-[12] is left uncovered: the address-space limit \(ulimit -v\) is below the [0-9]+ MiB the renderer needs$' \
    "$out/saver.err"
}
wait_for 60 one_left_out || fail "no output was left out under the limit: $(cat "$out/saver.err")"
left=$(grep -oE 'HEADLESS-[12]' "$out/saver.err")
drawn=HEADLESS-1
[ "$left" = HEADLESS-2 ] || drawn=HEADLESS-2
wait_for 60 covered "$drawn" || fail "$drawn is not covered while $left is left out: $(cat "$out/saver.err")"
bare "$left" || fail "$left, left out, is covered"
! has_ended "$saver" || fail "the saver ended under the limit: $(cat "$out/saver.err")"
[ "$(wc -l <"$out/saver.err")" -eq 1 ] || fail "under the limit the saver said more than one line: $(cat "$out/saver.err")"
key_ends_saver "under the limit" "$drawn"
echo "$test_name: under a limit with room for one device, $left is left out with its line and $drawn drawn (at $SECONDS s)"

# The hangs, each armed once the saver draws on every output.
hang="$out/hang"
for place in wait scope set-up teardown; do
  rm -f "$hang" "$hang.hung"
  start_saver wexel-saver-hangs WEXEL_HANG_AT="$hang"
  wait_for 60 all_covered "${outputs[@]}" || fail "$place: the outputs are not covered: $(cat "$out/saver.err")"
  echo "$place" >"$hang"
  if [ "$place" = set-up ]; then
    "${on_sway[@]}" swaymsg create_output >/dev/null
    outputs+=("HEADLESS-$((${#outputs[@]} + 1))")
  fi
  if [ "$place" != teardown ]; then
    wait_for 60 exists "$hang.hung" || fail "$place: the seam never hung"
  fi
  key_ends_saver "hung in $place" "${outputs[@]:0:2}"
  all_bare "${outputs[@]}" || fail "$place: an output stayed covered after the saver ended"
done
rm -f "$hang" "$hang.hung"

# A compositor that stops answering: the saver gives up on it and ends, its
# surfaces going with its connection.
start_saver wexel-saver
wait_for 60 all_covered "${outputs[@]}" || fail "the outputs are not covered before sway stops"
kill -STOP "$sway"
sleep 6
# runuser stops itself when sway stops, as a shell's job would: both go on.
kill -CONT "$sway" "$sway_runner"
wait_for 30 has_ended "$saver" || fail "the saver went on after sway stopped answering for 6 s"
status=0
wait "$saver" || status=$?
saver=""
[ "$status" -eq 1 ] || fail "a silent sway ended the saver with status $status"
grep -qx "wexel-saver: the Wayland compositor stopped answering" "$out/saver.err" ||
  fail "a silent sway ended the saver with: $(cat "$out/saver.err")"
wait_for 30 all_bare "${outputs[@]}" || fail "the outputs stayed covered after the saver ended"
echo "$test_name: a sway silent for 6 s ends the saver (at $SECONDS s)"

# The outputs of a sway inside the first, which can go: the saver's log of
# the protocol tells which surfaces it drew on.
start_nested_sway 2
start_on_nested() {
  "${on_nested[@]}" WAYLAND_DEBUG=client "$bin/wexel-saver" --saver --scene zen >"$out/saver.out" 2>"$out/saver.err" &
  saver=$!
}
surfaces_drawn() {
  [ "$(grep -oE -- '-> wl_surface@[0-9]+\.attach\(wl_buffer' "$out/saver.err" | sort -u | wc -l)" -ge "$1" ]
}
# Pictures shown after the log's line $1.
drew_since() { tail -n "+$1" "$out/saver.err" | grep -qE -- '-> wl_surface@[0-9]+\.attach\(wl_buffer'; }
lines() { wc -l <"$out/saver.err"; }
close_output() { "${on_sway[@]}" swaymsg "[title=\"wlroots - $1\"]" kill >/dev/null; }
key_on_nested() {
  local deadline=$((SECONDS + 60)) status=0
  until has_ended "$saver"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$1: a key did not end the saver"
    "${on_nested[@]}" wtype -s 500 a
  done
  wait "$saver" || status=$?
  saver=""
  [ "$status" -eq 0 ] || fail "$1: the saver ended with status $status: $(grep -v '^\[' "$out/saver.err" | tail -n 3)"
}

# Every output gone: the saver waits with none, and covers the next.
start_on_nested
wait_for 60 surfaces_drawn 2 || fail "the saver did not cover the nested sway's two outputs"
close_output WL-1
close_output WL-2
wait_for 30 grep -q 'zwlr_layer_surface_v1@[0-9]*\.closed' "$out/saver.err" || fail "no surface was closed"
! has_ended "$saver" || fail "the saver ended when every output went: $(grep -v '^\[' "$out/saver.err" | tail -n 3)"
mark=$(lines)
"${on_nested[@]}" swaymsg create_output >/dev/null
wait_for 60 drew_since "$mark" || fail "the saver did not cover an output that came after all had gone"
key_on_nested "a key after every output went and one came"
echo "$test_name: with every output gone the saver waits, and covers the next that comes (at $SECONDS s)"

# Outputs that go while their windows are made: two come together, one goes
# 0 to 300 ms later, then the other.
start_on_nested
wait_for 60 drew_since 1 || fail "the saver did not cover the nested sway's output"
next=4
for round in $(seq 1 20); do
  "${on_nested[@]}" swaymsg create_output >/dev/null
  "${on_nested[@]}" swaymsg create_output >/dev/null
  sleep "$(awk -v r="$RANDOM" 'BEGIN {printf "%.3f", (r % 301) / 1000}')"
  close_output "WL-$next"
  close_output "WL-$((next + 1))"
  next=$((next + 2))
  ! has_ended "$saver" || fail "round $round: the saver ended: $(grep -v '^\[' "$out/saver.err" | tail -n 3)"
done
mark=$(lines)
wait_for 60 drew_since "$mark" || fail "the saver stopped drawing after outputs came and went"
key_on_nested "a key after outputs came and went"
stop_nested_sway
echo "$test_name: outputs that go while their windows are made leave the saver drawing (at $SECONDS s)"


#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of its own, made on first use:
#   scripts/wine_run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
#   scripts/wine_run.sh PREFIX --wait   waits until every program the prefix
#                                       runs has ended (an uninstaller that
#                                       goes on in a copy of itself, say)
# No crash dialog and no debugger: a program that crashes ends at once with
# its status, so a test never waits for a window nobody will close. Wine's own
# diagnostics stay off standard error, which carries only the program's lines.
set -euo pipefail
prefix=$(realpath -m "$1")
shift
wine=(/usr/lib/wine/wine64)
wineserver=(/usr/lib/wine/wineserver)
# Under scripts/wine10.sh: the Wine of its root, entered with chroot, in a
# prefix of its own beside this one (a prefix belongs to one Wine version).
if [ -n "${WEXEL_WINE_ROOT:-}" ]; then
  prefix=$prefix-$(basename "$WEXEL_WINE_ROOT")
  wine=(chroot "$WEXEL_WINE_ROOT" env --chdir="$PWD" "${wine[@]}")
  wineserver=(chroot "$WEXEL_WINE_ROOT" "${wineserver[@]}")
fi
export WINEPREFIX=$prefix
# A test that reads one of Wine's trace channels names it in WEXEL_WINEDEBUG.
export WINEDEBUG=${WEXEL_WINEDEBUG:--all}
# No Mono or Gecko install prompts while the prefix is made; no debugger on a
# crash. The caller's own overrides come after ours (a test turns off a DLL).
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
mkdir -p "$(dirname "$prefix")"
# Without an X display, Wine 10 tries its Wayland driver, whose library says
# on standard error that it has no runtime folder unless one is named.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$prefix.runtime
  mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
fi
# Booting a prefix costs Wine seconds of work: each Wine version boots one
# template beside the first prefix it makes, with the settings above, and
# every new prefix is a copy of it, as clean as a prefix just booted.
template=$(dirname "$prefix")/.wine-template${WEXEL_WINE_ROOT:+-$(basename "$WEXEL_WINE_ROOT")}
boot() {
  WINEPREFIX=$1 "${wine[@]}" wineboot.exe --init >/dev/null 2>&1
  WINEPREFIX=$1 "${wine[@]}" reg.exe add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    >/dev/null 2>&1
  WINEPREFIX=$1 "${wine[@]}" reg.exe add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto \
    /t REG_SZ /d 0 /f >/dev/null 2>&1
  WINEPREFIX=$1 "${wine[@]}" reg.exe delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
    /v Debugger /f >/dev/null 2>&1 || true
  WINEPREFIX=$1 "${wineserver[@]}" -w
}
(
  flock 9
  if [ ! -f "$prefix/.wexel-ready" ]; then
    (
      flock 8
      if [ ! -f "$template/.wexel-ready" ]; then
        rm -rf "$template"
        mkdir -p "$template"
        boot "$template"
        touch "$template/.wexel-ready"
      fi
    ) 8>"$template.lock"
    rm -rf "$prefix"
    cp -a "$template" "$prefix"
  fi
) 9>"$prefix.lock"
if [ "$1" = --wait ]; then
  exec "${wineserver[@]}" -w
fi
exec "${wine[@]}" "$@"

#!/usr/bin/env bash
# The manual page renders without a single warning, and names every option and
# switch of the program's usage text.
# Usage: tests/install/manual_page_test.sh PROGRAM PAGE
set -euo pipefail
program=$1
page=$2
fail() { echo "manual_page_test: $*" >&2; exit 1; }

export LC_ALL=C.UTF-8
warnings=$(MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null) || fail "man -l $page failed: $warnings"
[ -z "$warnings" ] || fail "man -l $page warns: $warnings"

# Unbroken lines, so that no option is split by hyphenation.
text=$(MANWIDTH=250 man --no-hyphenation --no-justification -l "$page")
options=$("$program" --help | grep -oE '(^|[][ (|,])(--?[a-z][a-z-]*|/[a-z])' | sed 's/^[][ (|,]//' | sort -u)
[ "$(wc -l <<<"$options")" -gt 10 ] || fail "found too few options in the usage text: $options"
for option in $options; do
  # As a word of its own: --window inside --window-id does not count.
  grep -qE -- "(^|[^[:alnum:]-])${option}([^[:alnum:]-]|$)" <<<"$text" || fail "the manual page does not name $option"
done
echo "manual_page_test: renders without warnings and names all $(wc -l <<<"$options") options of the usage text"

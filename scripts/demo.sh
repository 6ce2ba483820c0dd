#!/bin/sh
# The daily posting on the demo installation: a fresh installation with the shipped master
# data, the demo day loaded as movements, FMRVT06A run through `mrv run` (the check before
# posting, which posts through FMRVR25 when nothing blocks), then the check listing and the
# balance-update listing from their text copies, and the summary of the run.
#
#   scripts/demo.sh [MRV]      MRV: the mrv to use (default build/mrv)
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
mrv=${1:-$here/build/mrv}
day=$here/data/demo/operations.csv

base=$(mktemp -d "${TMPDIR:-/tmp}/mrv-demo-XXXXXX")
root=$base/installation
echo "demo installation: $root"
"$mrv" init "$root" --demo
"$mrv" --data "$root" load movements "$day"

status=0
"$mrv" --data "$root" run FMRVT06A >"$base/run.txt" || status=$?

# The text copies the summary names, one an indented line after "text copies (N):".
copies=$(sed -n '/^text copies/,/^[^ ]/s/^  \(\/.*\)$/\1/p' "$base/run.txt")

# Prints the text copy whose first line carries the program id, or says there is none.
print_listing() {
  title=$1
  program=$2
  for copy in $copies; do
    if head -n 1 "$copy" | grep -q "$program"; then
      echo
      echo "$title ($copy):"
      echo
      sed 's/ *$//' "$copy"
      return
    fi
  done
  echo
  echo "$title: none printed (a check without problems prints none)"
}

print_listing "check listing" FMRVT06
print_listing "balance-update listing" FMRVR25
echo
echo "summary of the run:"
cat "$base/run.txt"
exit "$status"

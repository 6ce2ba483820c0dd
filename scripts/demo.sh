#!/bin/sh
# The day's cycle on the demo installation: a fresh installation with the shipped master data
# and the day's operations, then, in one `mrv run`:
#   FMRVT199A  the day's summary: the operations summed into summary vouchers of type "R",
#              written as the day's movements (MovementWriteSwitch "S", CopyMode "R",
#              grouped by product)
#   FMRVT03A   the consistency listing of the day's movements (every date and currency)
#   FQALR127   the period totals of the movements
#   FMRVT06A   the check before posting, which posts through FMRVR25 when nothing blocks
#   FMRVT28A   the trial balance of March 2025 (national currency, every office)
# and every listing from its text copy, then the summary of the run.
#
#   scripts/demo.sh [MRV]      MRV: the mrv to use (default build/mrv)
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
mrv=${1:-$here/build/mrv}
base=$(mktemp -d "${TMPDIR:-/tmp}/mrv-demo-XXXXXX")
root=$base/installation
echo "demo installation: $root"
"$mrv" init "$root" --demo

status=0
"$mrv" --data "$root" run \
  FMRVT199A '' S R R N \
  -- FMRVT03A 00000000 3 00000000 3 00000000 3 00000000 3 N '' \
  -- FQALR127 \
  -- FMRVT06A \
  -- FMRVT28A X ' ' ' ' 000 202503 >"$base/run.txt" || status=$?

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
  echo "$title: none printed"
}

print_listing "day's summary" FMRVT199
print_listing "consistency listing" FMRVT03A
print_listing "check listing (printed only when the check finds problems)" FMRVT06
print_listing "balance-update listing" FMRVR25
print_listing "trial balance" FMRVT28A
echo
echo "summary of the run:"
cat "$base/run.txt"
exit "$status"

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
# and every listing from its text copy (kept in the records' character set, Windows-1252, and
# shown here in UTF-8), then the summary of the run. The demo's exit status is that of the run.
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

# The text copy of a spool program's listing: the summary names each listing on a line
# "  PROGRAM (title): spool job ..." with "    text copy PATH" under it.
copy_of() {
  awk -v program="$1" '
    /^  [^ ]/ { current = $1 }
    /^    text copy / && current == program { sub(/^    text copy /, ""); print; exit }
  ' "$base/run.txt"
}

# Prints the listing of the spool program from its text copy, or says there is none.
print_listing() {
  title=$1
  copy=$(copy_of "$2")
  echo
  if [ -z "$copy" ]; then
    echo "$title: none printed"
    return
  fi
  echo "$title ($copy):"
  echo
  iconv -f WINDOWS-1252 -t UTF-8 "$copy" | sed 's/ *$//'
}

print_listing "day's summary" FMRVT199
print_listing "consistency listing" FMRVT03A
print_listing "check listing (printed only when the check finds problems)" FMRVT06A
print_listing "balance-update listing" FMRVR25
print_listing "trial balance" FMRVT28A
echo
echo "summary of the run:"
cat "$base/run.txt"
exit "$status"

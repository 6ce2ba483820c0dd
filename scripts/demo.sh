#!/bin/sh
# The balance posting on the demo installation: a fresh installation with the shipped master
# data, the demo day loaded as movements, FMRVR25 run through `mrv run`, then the
# balance-update listing from its text copy and the summary of the run.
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
"$mrv" --data "$root" run FMRVR25 >"$base/run.txt" || status=$?

copy=$(find "$root/drives" -type f -path '*/ZELK/TEXTOS/*' | sort | tail -n 1)
if [ -n "$copy" ]; then
  echo
  echo "balance-update listing ($copy):"
  echo
  sed 's/ *$//' "$copy"
fi
echo
echo "summary of the run:"
cat "$base/run.txt"
exit "$status"

#!/bin/sh
# The kill loop of the posting at a larger size: `mrv run FMRVT06A` killed with SIGKILL at
# points spread over the posting, its commit and the removal of the movement file, round after
# round; every round the store must be sound and the day posted zero times or once, and once
# after the run that follows. The test suite runs a small form of it.
#
#   scripts/posting_kill_loop.sh [ROUNDS] [MOVEMENTS] [BUILD]    defaults: 100 20000 build
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-100}
movements=${2:-20000}
build=${3:-$here/build}
MRV_KILL_ROUNDS=$rounds MRV_KILL_MOVEMENTS=$movements \
  "$build/mrv_tests" --gtest_filter='PostingKill.*'

#!/usr/bin/env bash
# Lists the wall and CPU time of each CTest entry of the last run in a build folder, slowest
# first, with the totals; with --cases, the slowest test cases inside those entries instead.
#   scripts/test-times.sh build/test            # entries
#   scripts/test-times.sh build/test --cases 30 # the 30 slowest cases
set -euo pipefail
build="${1:-build/test}"
log="$build/Testing/Temporary/LastTest.log"
if [ ! -f "$log" ]; then
  echo "no test run in $build (expected $log)" >&2
  exit 1
fi

if [ "${2:-}" = "--cases" ]; then
  count="${3:-30}"
  # GoogleTest's "[       OK ] Suite.Case (12 ms)" and "[  FAILED  ] Suite.Case (12 ms)" lines.
  grep -E '^\[ +(OK|FAILED) +\] [^ ]+ \([0-9]+ ms\)' "$log" |
    sed -E 's/^\[ +(OK|FAILED) +\] ([^ ]+) \(([0-9]+) ms\).*/\3 \2/' |
    sort -rn | head -n "$count" |
    awk '{ printf "%9.2f s  %s\n", $1 / 1000, $2 }'
  exit 0
fi

awk '
  /^[0-9]+\/[0-9]+ Test: / { name = $3; cpu = "-" }
  /^\[ CPU TIME \] / { cpu = $5 }
  /^Test time = / { wall = $4 }
  /" end time: / {
    if (name != "") { printf "%s %s %s\n", wall, cpu, name; name = "" }
  }
' "$log" | sort -rn | awk '
  BEGIN { printf "%10s %10s  %s\n", "wall (s)", "cpu (s)", "entry" }
  { printf "%10.2f %10s  %s\n", $1, $2, $3; wall += $1; if ($2 != "-") cpu += $2 }
  END { printf "%10.2f %10.2f  summed over %d entries\n", wall, cpu, NR }
'

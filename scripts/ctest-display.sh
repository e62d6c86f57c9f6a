#!/usr/bin/env bash
# Runs CTest in the given build folder on the current X display, in the tests' environment
# (scripts/test-env.sh).
set -uo pipefail
build="$1"; shift
source "$(dirname "$0")/test-env.sh"
cd "$build"
ctest --output-on-failure "$@"
rc=$?
if [ -n "$wm" ]; then kill "$wm" 2>/dev/null; fi
exit $rc

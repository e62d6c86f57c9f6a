#!/usr/bin/env bash
# Runs CTest in the given build folder on the current X display, with a small window
# manager for the tests that need window states and a scratch home so that no test
# touches the user's own folders.
set -uo pipefail
build="$1"; shift
scratch="$(cd "$build" && pwd)/test-home"
rm -rf "$scratch"
mkdir -p "$scratch"/{config,cache,data,runtime,documents}
chmod 0700 "$scratch"/runtime
export HOME="$scratch"
export XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" XDG_DATA_HOME="$scratch/data"
export XDG_RUNTIME_DIR="$scratch/runtime" XDG_DOCUMENTS_DIR="$scratch/documents"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
wm=""
if [ -n "${DISPLAY:-}" ] && command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  wm=$!
fi
cd "$build"
ctest --output-on-failure "$@"
rc=$?
if [ -n "$wm" ]; then kill "$wm" 2>/dev/null; fi
exit $rc

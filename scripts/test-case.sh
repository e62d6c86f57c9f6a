#!/usr/bin/env bash
# Runs one test program, or some of its cases, in the tests' environment under a virtual
# display of its own, after building it:
#   scripts/test-case.sh gtk_tests --gtest_filter='Button.*'
#   scripts/test-case.sh diagrams_tests --gtest_filter=DocumentFile.SaveThenLoad
# The build folder is build/test (the test command's sanitizer build); BUILD=<folder> picks
# another. BUILD=build/opt runs the optimised build (RelWithDebInfo, no sanitizers), configured
# here on first use:
#   BUILD=build/opt scripts/test-case.sh graphics_tests --gtest_filter='ImageBuffer.*'
set -uo pipefail
cd "$(dirname "$0")/.."
build="${BUILD:-build/test}"
program="$1"; shift
export CCACHE_BASEDIR="$PWD"
# The build folder is left out of the cache key, so that a clone in another folder hits too.
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
if [ ! -f "$build/CMakeCache.txt" ]; then
  if [ "$build" != "build/opt" ]; then echo "$build is not configured: run ./test.sh first" >&2; exit 2; fi
  cmake -S . -B build/opt -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVG_SANITIZE=OFF -DVG_BENCH=OFF >/dev/null ||
    exit $?
fi
cmake --build "$build" --target "$program" || exit $?
path=$(find "$build" -name "$program" -type f -perm -u+x | head -n 1)
if [ -z "$path" ]; then echo "no program $program in $build" >&2; exit 2; fi
path="$(cd "$(dirname "$path")" && pwd)/$(basename "$path")"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1200x24" "$PWD/scripts/test-case.sh" "$program" "$@"
fi
source scripts/test-env.sh
"$path" "$@"
rc=$?
if [ -n "$wm" ]; then kill "$wm" 2>/dev/null; fi
exit $rc

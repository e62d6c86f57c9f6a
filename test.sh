#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test under a virtual display.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
export CCACHE_BASEDIR="$PWD"
# The build folder is left out of the cache key, so that a clone in another folder hits too.
export CCACHE_NOHASHDIR=1
# The toolkit's precompiled GTK headers are cached too.
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
jobs=$(nproc)
# Clang builds the sanitized code several times faster than GCC (both stay supported: CC and CXX
# choose); a folder configured with another compiler is configured afresh.
export CC="${CC:-clang}" CXX="${CXX:-clang++}"
if [ -f build/test/CMakeCache.txt ] &&
   ! grep -qx "CMAKE_CXX_COMPILER:\(FILEPATH\|STRING\)=$(command -v "$CXX")" build/test/CMakeCache.txt; then
  rm -rf build/test
fi
# The libraries at -O1 with line tables (enough for the sanitizers' file and line), the cases'
# own code at -O0: generating sanitized code at -O1 was most of the build's time.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_C_FLAGS="-O1" \
  -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DCMAKE_C_FLAGS_DEBUG="-g1" -DVG_TEST_COMPILE_OPTIONS="-O0" \
  -DVG_SANITIZE=ON -DVG_BENCH=OFF
cmake --build build/test -j"$jobs"
# Most tests wait on the display: twice as many at once as there are cores, but no more than 8.
parallel=$((jobs * 2 > 8 ? 8 : jobs * 2))
# The catalogue user paths drive a whole window through every kind: on a loaded 2-core machine one
# can pass the 240 s that a hung case is otherwise given.
export VG_TEST_CASE_TIMEOUT="${VG_TEST_CASE_TIMEOUT:-480}"
# Each shard on a virtual display and window manager of its own (scripts/own-display.sh): shards
# run side by side never take one another's clipboard, focus or pointer.
VG_TEST_OWN_DISPLAY=1 scripts/ctest-display.sh build/test -j"$parallel" "$@"

#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
export CCACHE_BASEDIR="$PWD"
# The build folder is left out of the cache key, so that a clone in another folder hits too.
export CCACHE_NOHASHDIR=1
# The toolkit's precompiled GTK headers are cached too.
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVG_TESTS=OFF -DVG_BENCH=OFF >/dev/null
cmake --build build/release --target vellumgraph
exec build/release/diagrams/vellumgraph "$@"

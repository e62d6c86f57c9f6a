# Sourced by the test scripts: a scratch home inside the build folder, so that no test touches
# the user's own folders, the sanitizers' options, and a small window manager on the display.
# Needs $build; sets $wm to the window manager's process id (empty without a display).
scratch="$(cd "$build" && pwd)/test-home"
rm -rf "$scratch"
mkdir -p "$scratch"/{config,cache,data,runtime,documents}
chmod 0700 "$scratch"/runtime
export HOME="$scratch" VG_TEST_SCRATCH="$scratch"
export XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" XDG_DATA_HOME="$scratch/data"
export XDG_RUNTIME_DIR="$scratch/runtime" XDG_DOCUMENTS_DIR="$scratch/documents"
# A freed block waits in a quarantine of 16 MB (not 256) before it is reused, and freed pages stay
# with the process: the system then maps and zeroes far fewer fresh pages, a quarter of the
# suite's processor time. A use after free is still caught while the block is quarantined.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# GTK keeps its own settings in memory: no desktop settings service runs under the tests.
export GSETTINGS_BACKEND=memory
wm=""
# Shards on displays of their own (scripts/own-display.sh) bring their own window manager.
if [ -n "${DISPLAY:-}" ] && [ "${VG_TEST_OWN_DISPLAY:-}" != 1 ] && command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  wm=$!
fi

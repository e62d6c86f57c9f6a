#!/usr/bin/env bash
# What a build cost, read from its .ninja_log: the slowest compile and link steps, and the time
# summed per target (compiles and links apart).
#   scripts/build-times.sh build/test [N]
set -euo pipefail
build="${1:?usage: scripts/build-times.sh <build folder> [N]}"
n="${2:-30}"
log="$build/.ninja_log"
[ -f "$log" ] || { echo "no $log" >&2; exit 2; }
python3 - "$log" "$n" <<'PY'
import sys, collections, re
log, n = sys.argv[1], int(sys.argv[2])
# The log appends a line per output each time a step runs: keep each output's last line, then one
# row per step (the outputs of one command share its hash).
last = {}
with open(log) as f:
    for line in f:
        parts = line.rstrip('\n').split('\t')
        if line.startswith('#') or len(parts) < 5:
            continue
        last[parts[3]] = (int(parts[0]), int(parts[1]), parts[4])
steps = {}
for out, (start, end, h) in last.items():
    steps.setdefault((h, start, end), out)
if not steps:
    print("no steps in", log); sys.exit(0)
def kind(out):
    if out.endswith(('.o', '.gch', '.pch')):
        return 'compile'
    if out.endswith('.a') or out.endswith('_tests') or '.' not in out.split('/')[-1]:
        return 'link'
    return 'other'
def target(out):
    m = re.search(r'CMakeFiles/([^/]+)\.dir/', out)
    return m.group(1) if m else out.split('/')[-1]
rows = [((e - s) / 1000, kind(out), out) for (h, s, e), out in steps.items()]
wall = (max(e for (_, _, e) in steps) - min(s for (_, s, _) in steps)) / 1000
print(f"{len(rows)} steps, {wall:.0f} s from first start to last end, {sum(r[0] for r in rows):.0f} s summed")
for k in ('compile', 'link', 'other'):
    some = sorted((r for r in rows if r[1] == k), reverse=True)
    if not some:
        continue
    print(f"\nslowest {k} steps ({len(some)} in all, {sum(r[0] for r in some):.0f} s summed):")
    for t, _, out in some[:n]:
        print(f"  {t:8.1f} s  {out}")
per = collections.defaultdict(lambda: [0.0, 0.0, 0])
for t, k, out in rows:
    if k == 'other':
        continue
    p = per[target(out)]
    p[0 if k == 'compile' else 1] += t
    p[2] += 1
print("\nper target (compile s, link s, steps), costliest first:")
for t, (c, l, k) in sorted(per.items(), key=lambda kv: -(kv[1][0] + kv[1][1])):
    print(f"  {c:8.1f} {l:7.1f} {k:5d}  {t}")
PY

#!/usr/bin/env bash
# Renders the reference pictures of these drawings once with rsvg-convert; the tests compare
# our rasters with them and do not need the program. Where rsvg-convert lacks a feature, the
# reference is drawn from <name>.ref.svg: the same picture written with what it does have.
# With names, only those drawings: ./make.sh clip-group text-rotate
set -euo pipefail
cd "$(dirname "$0")"
if [ $# -gt 0 ]; then names=("$@"); else names=(); for f in *.svg; do
  case "$f" in *.ref.svg) ;; *) names+=("${f%.svg}") ;; esac
done; fi
for name in "${names[@]}"; do
  source="$name.svg"
  if [ -f "$name.ref.svg" ]; then source="$name.ref.svg"; fi
  rsvg-convert -o "$name.png" "$source"
done

#!/usr/bin/env bash
# Renders the reference pictures of these drawings once with rsvg-convert; the tests compare
# our rasters with them and do not need the program.
set -euo pipefail
cd "$(dirname "$0")"
for f in *.svg; do rsvg-convert -o "${f%.svg}.png" "$f"; done

#!/usr/bin/env bash
# Installs the Debian 12 packages the benchmarks compare against, apart from the setup the build
# and the tests need: Dia for the export rows, librsvg for the SVG rows (rsvg-convert, and the
# library's headers for the rows that run it in process), ImageMagick for the codec rows.
# Idempotent: apt-get runs only when one of them is missing.
set -euo pipefail

need=()
for p in dia librsvg2-bin librsvg2-dev imagemagick; do
  dpkg -s "$p" >/dev/null 2>&1 || need+=("$p")
done
[ ${#need[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${need[*]}"
"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${need[@]}"

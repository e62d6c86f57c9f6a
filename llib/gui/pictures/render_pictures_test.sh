#!/usr/bin/env bash
# Checks the picture step's renderer: the same pictures as rsvg-convert at 1x and 2x, a clear
# error that keeps the earlier picture for a drawing that cannot be drawn, and an output link
# replaced rather than written through.
#   render_pictures_test.sh <render_pictures> <resources/src folder>
set -uo pipefail
tool="$1"; src="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fault() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Drawings of several sizes, one with text.
mkdir "$work/out" "$work/ref"
drawings=(304 347 711)
paths=()
for n in "${drawings[@]}"; do
  paths+=("$src/$n.svg")
  rsvg-convert -o "$work/ref/$n.png" "$src/$n.svg" && rsvg-convert -z 2 -o "$work/ref/$n@2x.png" "$src/$n.svg" ||
    fault "rsvg-convert cannot draw $n.svg"
done
"$tool" "$work/out" "${paths[@]}" || fault "the renderer failed on the drawings of the source tree"
for n in "${drawings[@]}"; do
  for p in "$n.png" "$n@2x.png"; do
    size_ref=$(identify -format '%wx%h' "$work/ref/$p" 2>/dev/null)
    size_out=$(identify -format '%wx%h' "$work/out/$p" 2>/dev/null)
    ae=$(compare -metric AE "$work/ref/$p" "$work/out/$p" null: 2>&1)
    [ "$size_ref" = "$size_out" ] && [ "$ae" = 0 ] ||
      fault "$p: $size_out with $ae pixels differing from rsvg-convert's $size_ref"
  done
done

# Drawings that cannot be drawn: exit 1, a message naming the file and why, the old picture kept.
mkdir "$work/bad"
printf '<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect' >"$work/bad/1.svg"
printf '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><rect width="4" height="4"/></svg>' \
  >"$work/bad/2.svg"
cases=(
  "1.svg|XML parse error"
  "2.svg|has no size in pixels"
  "3.svg|No such file"
)
for c in "${cases[@]}"; do
  file="${c%%|*}"; why="${c#*|}"; n="${file%.svg}"
  echo "earlier picture" >"$work/bad/$n.png"
  message=$("$tool" "$work/bad" "$work/bad/$file" 2>&1)
  rc=$?
  [ $rc -eq 1 ] || fault "$file: exit $rc, not 1"
  [[ "$message" == *"$work/bad/$file: "*"$why"* ]] || fault "$file: message \"$message\" does not say \"$why\""
  [ "$(cat "$work/bad/$n.png")" = "earlier picture" ] || fault "$file: the earlier picture was not kept"
  [ -z "$(ls "$work/bad" | grep tmp)" ] || fault "$file: a temporary file was left"
done

# An output that links to a source file is replaced by the picture; the source stays as it was.
mkdir "$work/linked"
echo "source picture" >"$work/source.png"
ln -s "$work/source.png" "$work/linked/304.png"
"$tool" "$work/linked" "$src/304.svg" || fault "the renderer failed beside a link"
[ "$(cat "$work/source.png")" = "source picture" ] || fault "the picture was written through the link"
[ ! -L "$work/linked/304.png" ] && cmp -s "$work/linked/304.png" "$work/out/304.png" ||
  fault "the link was not replaced by the picture"

if [ $failures -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "all checks passed"

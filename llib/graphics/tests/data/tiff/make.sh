#!/usr/bin/env bash
# Writes the TIFF fixtures: an L-shaped mark (6 x 4, black on white, the foot to the right)
# stored in each of the eight orientations, in RGB and in grey, and Lab patches of #3366cc.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 6x4 xc:white -fill black -draw "rectangle 0,0 0,3" -draw "rectangle 0,3 5,3" \
  -type TrueColor upright.png
names=(TopLeft TopRight BottomRight BottomLeft LeftTop RightTop RightBottom LeftBottom)
# The stored pixels are the upright mark undone by the orientation's turn.
undo=("" "-flop" "-rotate 180" "-flip" "-transpose" "-rotate 270" "-transverse" "-rotate 90")
for i in 0 1 2 3 4 5 6 7; do
  o=$((i + 1))
  convert upright.png ${undo[$i]} -orient "${names[$i]}" -type TrueColor -compress none "orient-$o-rgb.tif"
  convert upright.png ${undo[$i]} -orient "${names[$i]}" -type Grayscale -compress none "orient-$o-grey.tif"
  # ImageMagick's own reading agrees with the upright mark.
  for kind in rgb grey; do
    convert "orient-$o-$kind.tif" -auto-orient -type TrueColor check.png
    test "$(compare -metric AE check.png upright.png null: 2>&1 || true)" = 0 ||
      { echo "orient-$o-$kind.tif is not the mark" >&2; exit 1; }
  done
done
convert -size 4x2 xc:'#3366cc' -colorspace Lab -depth 8 -compress none lab-8.tif
# ImageMagick rounds b* of 8-bit Lab coarsely; the samples become #3366cc's own L* 45.0, a* 18.7,
# b* -57.9, rounded (115, 19, -58), over the 24 bytes of the single strip at offset 8.
test "$(tiffdump lab-8.tif | grep -c 'StripOffsets (273) LONG (4) 1<8>')" = 1
for i in 1 2 3 4 5 6 7 8; do printf '\x73\x13\xc6'; done | dd of=lab-8.tif bs=1 seek=8 conv=notrunc status=none
convert -size 4x2 xc:'#3366cc' -colorspace Lab -depth 16 -compress none lab-16.tif
# Planes apart: a layout the reader refuses.
tiffcp -p separate lab-8.tif lab-planar.tif
rm upright.png check.png

#!/usr/bin/env bash
# Writes the TIFF fixtures: an L-shaped mark (6 x 4, black on white, the foot to the right)
# stored in each of the eight orientations, in RGB, in grey and bilevel (CCITT Group 4 in one
# strip and in tiles, Group 3 2-D with the low bit first, a row to a strip), Lab
# patches of #3366cc, and 8-bit Lab pictures that name D50 as their white point (red beside
# green, and a photograph) with ImageMagick's reading of them.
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
  convert upright.png ${undo[$i]} -orient "${names[$i]}" -monochrome -compress Group4 "orient-$o-g4.tif"
  tiffinfo "orient-$o-g4.tif" 2>/dev/null | grep -q "CCITT Group 4" || { echo "orient-$o-g4.tif is not Group 4" >&2; exit 1; }
  tiffcp -t -w 16 -l 16 "orient-$o-g4.tif" "orient-$o-g4-tiled.tif"
  tiffcp -c g3:2d -f lsb2msb -r 1 "orient-$o-g4.tif" "orient-$o-g3.tif"
  # ImageMagick's own reading, turned by the Orientation (its plain reading is as stored),
  # agrees with the upright mark.
  # It turns Group 3 twice (libtiff's RGBA reading already flips it): its copy without
  # compression is checked instead.
  tiffcp -c none "orient-$o-g3.tif" g3-plain.tif
  for kind in rgb grey g4 g4-tiled g3; do
    from="orient-$o-$kind.tif"
    test "$kind" = g3 && from=g3-plain.tif
    convert "$from" -auto-orient -type TrueColor check.png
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
# White point D50: ImageMagick takes the values as relative to D65 all the same. Its reading
# (convert to PNG, as the comparisons do) is kept beside each file as plain samples.
convert -size 10x10 xc:red -size 10x10 xc:lime +append -colorspace Lab -depth 8 -compress none lab-red-green.tif
convert rose: -resize 32x32! -colorspace Lab -depth 8 -compress none lab-photo.tif
for f in lab-red-green lab-photo; do
  tiffset -s 318 0.3457 0.3585 "$f.tif"
  convert "$f.tif" png:- | convert - -depth 8 "$f.ppm"
done
rm upright.png check.png g3-plain.tif

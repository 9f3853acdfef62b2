#!/usr/bin/env bash
# Makes the PNG benchmark pictures in DIR (default: the current directory):
# photo-like content (ImageMagick's plasma fractal, fixed seed), saved with
# ImageMagick's default PNG encoder settings (adaptive filters: mostly Paeth).
#   rgb8.png rgba8.png indexed8.png grey8.png rgb16.png rgb8-adam7.png (800 x 600)
#   rgb8-smooth.png (800 x 600, blurred further: long matches, Paeth rows)
#   rgb8-large.png (2400 x 1800)
set -euo pipefail
dir="${1:-.}"
mkdir -p "$dir"
cd "$dir"

# A plasma with a light blur looks like a soft photograph rather than noise.
photo() {  # size, output
  convert -seed 7 -size "$1" plasma:fractal -blur 0x1 "$2"
}

if [ -f rgb8-large.png ] && [ -f rgb8-smooth.png ]; then exit 0; fi
photo 800x600 base.miff
photo 2400x1800 large.miff
convert base.miff -depth 8 -define png:color-type=2 PNG24:rgb8.png
convert base.miff \( -size 800x600 -seed 9 plasma:black-white -colorspace Gray -blur 0x2 \) \
  -alpha off -compose CopyOpacity -composite -define png:color-type=6 PNG32:rgba8.png
convert base.miff -dither None -colors 256 -define png:color-type=3 PNG8:indexed8.png
convert base.miff -colorspace Gray -depth 8 -define png:color-type=0 -define png:bit-depth=8 PNG:grey8.png
convert base.miff -depth 16 -define png:color-type=2 PNG48:rgb16.png
convert base.miff -depth 8 -interlace PNG -define png:color-type=2 PNG24:rgb8-adam7.png
convert base.miff -blur 0x6 -depth 8 -define png:color-type=2 PNG24:rgb8-smooth.png
convert large.miff -depth 8 -define png:color-type=2 PNG24:rgb8-large.png
rm -f base.miff large.miff

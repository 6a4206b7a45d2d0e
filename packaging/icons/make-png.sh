#!/bin/sh
# Makes the 32 by 32, 16-colour PNG icon from the SVG one, with ImageMagick, on a transparent
# background. Run it after changing pelorane.svg and commit both.
set -eu
cd "$(dirname "$0")"
# A palette image keeps only fully transparent or opaque pixels: edges are cut at half cover.
convert -background none pelorane.svg -resize 32x32 -channel A -threshold 50% +channel \
  +dither -colors 16 -strip PNG8:pelorane-32.png

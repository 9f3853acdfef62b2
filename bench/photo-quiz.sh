#!/usr/bin/env bash
# photo-quiz.sh OUT_DIR [COUNT]: a quiz folder of COUNT (96) questions, each with
# its own photo-like 800 x 600 JPEG of about 180 KB (a plasma scene blended with
# a picture, Gaussian grain of its own seed, quality 85), and its quiz.txt; the
# same bytes on every run (ImageMagick 6 from Debian, fixed seeds, no dates).
set -euo pipefail
C=/usr/bin/convert  # the real ImageMagick binary (a stand-in may shadow 'convert' on PATH)
OUT=${1:?usage: photo-quiz.sh OUT_DIR [COUNT]}
COUNT=${2:-96}
SCENES=8  # scenes made once; each picture is one of them, moved, with grain of its own
mkdir -p "$OUT"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

for s in $(seq 1 $SCENES); do
  $C -size 800x600 -seed "$s" plasma:fractal -blur 0x1.5 \( rose: -resize 800x600\! \) \
    -compose blend -define compose:args=40 -composite "$TMP/scene$s.miff" &
done
wait
picture() {  # picture K: photo K of the folder
  local k=$1 s=$((($1 - 1) % SCENES + 1))
  $C "$TMP/scene$s.miff" -roll "+$((k * 37 % 800))+$((k * 23 % 600))" -seed "$((1000 + k))" -attenuate 1.0 \
    +noise Gaussian -strip -quality 85 -sampling-factor 2x2 "$OUT/photo$k.jpg"
}
for k in $(seq 1 "$COUNT"); do
  picture "$k" &
  if (($(jobs -r | wc -l) >= 4)); then wait -n; fi
done
wait

{
  echo "titre : Photos"
  for k in $(seq 1 "$COUNT"); do printf '\n[question]\nimage : photo%d.jpg\nréponse : PHOTO %d\n' "$k" "$k"; done
  printf '\n[codes]\n'
  for k in $(seq 1 "$COUNT"); do echo "code : C$k"; done
} >"$OUT/quiz.txt"

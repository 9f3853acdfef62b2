#!/usr/bin/env bash
# make-ninety-six-folder.sh FOLDER: a quiz folder of 96 questions, the
# sample's drawings each with a mark of its own, so no two pictures are alike.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="$1"
drawings=("$root"/samples/dessins/*.jpg)
{
  echo "titre : Quatre-vingt-seize questions"
  for k in $(seq 1 96); do
    drawing="${drawings[$(((k - 1) % ${#drawings[@]}))]}"
    convert "$drawing" -fill "rgb($((k * 2)),0,$((255 - k * 2)))" -draw "rectangle $((k * 8)),560 $((k * 8 + 30)),590" \
      -quality 90 "$folder/image$k.jpg"
    printf '\n[question]\nimage : image%d.jpg\nréponse : REPONSE %d\n' "$k" "$k"
  done
  printf '\n[codes]\n'
  for k in $(seq 1 96); do echo "code : C$k"; done
} >"$folder/quiz.txt"

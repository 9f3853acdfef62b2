#!/bin/sh
# Draws the sample quiz's pictures with ImageMagick (Debian's imagemagick
# package): eight scenes of 800 x 600, saved as baseline JPEG files beside this
# script. The background of each is a gradient between four corner colours, so
# that no row or column of a picture is of one colour.
set -eu
cd "$(dirname "$0")"

# scene NAME CORNER-COLOURS DRAWING...
scene() {
  name="$1"; corners="$2"; shift 2
  convert -size 800x600 xc: -sparse-color Bilinear "$corners" "$@" \
    -strip -interlace none -sampling-factor 2x2 -quality 82 "$name.jpg"
}

sky='0,0 #7fc4f0 799,0 #a8dcf7 0,599 #d8f0fb 799,599 #eaf6fd'
grass='fill #5fae4a rectangle 0,470 799,599'

scene soleil "$sky" \
  -stroke '#f0a020' -strokewidth 14 \
  -draw 'line 400,70 400,130 line 400,470 400,530 line 170,300 230,300 line 570,300 630,300' \
  -draw 'line 240,140 282,182 line 518,418 560,460 line 560,140 518,182 line 282,418 240,460' \
  -stroke none -fill '#ffd21f' -draw 'circle 400,300 400,160'

scene maison "$sky" -draw "$grass" \
  -fill '#e9d3a8' -draw 'rectangle 250,280 550,500' \
  -fill '#c0392b' -draw 'polygon 220,290 400,130 580,290' \
  -fill '#7a4a23' -draw 'rectangle 370,390 440,500' \
  -fill '#7fc4f0' -stroke '#ffffff' -strokewidth 6 -draw 'rectangle 280,320 340,370 rectangle 470,320 530,370'

scene arbre "$sky" -draw "$grass" \
  -fill '#7a4a23' -draw 'rectangle 370,330 430,520' \
  -fill '#2e8b3a' -draw 'circle 400,250 400,110 circle 310,300 310,210 circle 490,300 490,210' \
  -fill '#d8322c' -draw 'circle 340,240 340,255 circle 460,220 460,235 circle 420,320 420,335'

scene bateau '0,0 #8fd0f5 799,0 #b9e3f9 0,599 #1f6fb0 799,599 #2a86c8' \
  -fill '#2a86c8' -draw 'rectangle 0,430 799,599' \
  -fill '#7a4a23' -draw 'polygon 200,430 600,430 540,500 260,500' \
  -fill '#5b3a1a' -draw 'rectangle 395,150 405,430' \
  -fill '#ffffff' -draw 'polygon 410,160 410,410 580,410' -draw 'polygon 390,190 390,410 260,410' \
  -stroke '#ffffff' -strokewidth 4 -fill none -draw 'arc 80,520 200,560 180,360 arc 560,540 700,580 180,360'

scene etoile '0,0 #101848 799,0 #1c2868 0,599 #283880 799,599 #3a4a98' \
  -fill '#ffd21f' -stroke '#f0a020' -strokewidth 6 \
  -draw 'polygon 400,90 447,235 600,235 477,325 523,470 400,380 277,470 323,325 200,235 353,235' \
  -stroke none -fill '#ffffff' -draw 'circle 120,110 120,114 circle 690,160 690,165 circle 150,480 150,484 circle 660,500 660,503'

scene coeur '0,0 #fde3ec 799,0 #fbd0df 0,599 #f7c0d4 799,599 #fde9f0' \
  -fill '#e0245e' -draw 'circle 320,240 320,130 circle 480,240 480,130 polygon 218,282 400,500 582,282 400,240'

scene arc-en-ciel "$sky" -draw "$grass" -stroke none \
  -fill '#e53935' -draw 'circle 400,470 400,140' \
  -fill '#fb8c00' -draw 'circle 400,470 400,175' \
  -fill '#fdd835' -draw 'circle 400,470 400,210' \
  -fill '#43a047' -draw 'circle 400,470 400,245' \
  -fill '#1e88e5' -draw 'circle 400,470 400,280' \
  -fill '#8e24aa' -draw 'circle 400,470 400,315' \
  -fill '#b3e0f7' -draw 'circle 400,470 400,350' \
  -fill '#5fae4a' -draw 'rectangle 0,470 799,599'

scene bonhomme-de-neige '0,0 #9ab8d8 799,0 #c0d4ea 0,599 #e4ecf6 799,599 #f4f8fc' \
  -fill '#ffffff' -draw 'rectangle 0,500 799,599' \
  -stroke '#b8c8dc' -strokewidth 3 -fill '#ffffff' \
  -draw 'circle 400,420 400,300 circle 400,250 400,170 circle 400,135 400,80' \
  -stroke none -fill '#202020' -draw 'rectangle 350,45 450,85 rectangle 330,80 470,92 circle 380,125 380,132 circle 420,125 420,132' \
  -draw 'circle 400,230 400,238 circle 400,270 400,278 circle 400,400 400,408' \
  -fill '#f57c00' -draw 'polygon 400,138 400,152 455,145'

#!/usr/bin/env bash
# Renders the program's built-in pictures from the hand-written SVG files in
# this folder into resources/Pictures/ (the folder above this one).
#
# Needs: librsvg2-bin (rsvg-convert) and imagemagick (convert).
#   sudo apt-get install librsvg2-bin imagemagick
#
# Building the program does NOT need this script or these tools: the rendered
# pictures are committed next to this folder. Run it only after editing an SVG.
#
# Furniture pictures are drawn with the piece's aspect ratio (1 unit = 1 cm)
# and rendered at twice its size in centimetres; the program stretches them
# to the piece's size anyway.
set -eEuo pipefail
trap 'echo "${BASH_SOURCE[0]}:$LINENO: \"$BASH_COMMAND\" failed with exit code $?" >&2' ERR

src_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out_dir="$(dirname "$src_dir")"
tmp_dir="$(mktemp -d)"
trap 'rm -rf "$tmp_dir"' EXIT

for tool in rsvg-convert convert; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

# source.svg | output name | width | height
pictures=(
    "save-icon.svg|Save Icon.jpg|64|64"
    "load-icon.svg|Load Icon.jpg|64|64"
    "reset-icon.svg|reset icon.gif|64|64"
    "help-icon.svg|help icon.png|64|64"
    "background.svg|background.png|1000|400"
    "big-shelf.svg|big shelf.png|180|60"
    "chair.svg|chair.png|80|80"
    "coffee-table.svg|coffee_table.png|180|180"
    "couch.svg|couch.png|340|160"
    "desk.svg|desk.png|280|120"
    "desk-chair.svg|desk chair.png|100|100"
    "dining-table.svg|dining_table.png|180|320"
    "plant.svg|plant.png|80|80"
    "small-shelf.svg|small shelf.png|90|60"
    "step.svg|step.png|72|72"
    "stool.svg|stool.png|70|70"
    "white-cabinet.svg|white cabinet.png|180|74"
    "back-exercise.svg|back_excercise.png|360|300"
    "bed.svg|bed.jpg|330|400"
    "dryer.svg|dryer.jpg|280|112"
    "nappy-changing.svg|nappychanging.jpg|164|108"
    "baby-bed.svg|babybed.jpg|130|250"
    "playpen.svg|playpen.png|480|280"
    "yoga.svg|yoga.png|360|120"
    "sofa.svg|sofa.jpeg|400|180"
)

for entry in "${pictures[@]}"; do
    IFS='|' read -r svg name width height <<<"$entry"
    raw="$tmp_dir/raw.png"
    out="$out_dir/$name"
    rsvg-convert -w "$width" -h "$height" "$src_dir/$svg" -o "$raw"
    case "$name" in
        *.png)
            convert "$raw" -strip -define png:compression-level=9 "PNG32:$out"
            ;;
        *.jpg|*.jpeg)
            # JPEG has no transparency: flatten onto white.
            convert "$raw" -background white -alpha remove -alpha off \
                -strip -quality 92 -sampling-factor 4:4:4 "$out"
            ;;
        *.gif)
            # GIF has 1-bit transparency: blend soft edges onto white, then
            # keep only the clearly opaque pixels.
            convert "$raw" \( +clone -alpha extract -threshold 40% \) \
                \( -clone 0 -background white -alpha remove -alpha off \) \
                -delete 0 +swap -compose CopyOpacity -composite \
                -strip "$out"
            ;;
        *)
            echo "unknown picture type: $name" >&2
            exit 1
            ;;
    esac
    echo "rendered $name (${width}x${height})"
done

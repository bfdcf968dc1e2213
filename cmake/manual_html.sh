#!/usr/bin/env bash
# Writes the manual as HTML pages with pandoc: README.md as OUTPUT/index.html,
# docs/NAME.md as OUTPUT/docs/NAME.html (docs/README.md as the manual's
# docs/index.html) beside the pictures of docs/, with the links between
# pages leading to the HTML pages (packaging/html/links.lua).
#   manual_html.sh PANDOC SOURCE_DIR OUTPUT_DIR
set -euo pipefail
pandoc=$1 source=$2 out=$3

rm -rf "$out"
mkdir -p "$out/docs"
# page SOURCE.md OUTPUT.html PREFIX: PREFIX leads from the page to OUTPUT_DIR.
page() {
  "$pandoc" --from gfm --to html5 --standalone \
    --template "$source/packaging/html/template.html" \
    --lua-filter "$source/packaging/html/links.lua" \
    --variable home="${3}index.html" --variable contents="${3}docs/index.html" \
    --output "$2" "$1"
}
page "$source/README.md" "$out/index.html" ""
for md in "$source"/docs/*.md; do
  name=$(basename "$md" .md)
  [[ $name == README ]] && name=index
  page "$md" "$out/docs/$name.html" ../
done
cp "$source"/docs/*.png "$out/docs/"

#!/usr/bin/env bash
# The manual as HTML (cmake/manual_html.sh): a page for README.md and for
# every docs/*.md, and every relative link and picture of every page leads
# to a file that exists, and with "#ANCHOR" to an element of that id there.
# No link still names a Markdown file. Links to the web are not followed.
#   html_links_test.sh SOURCE_DIR HTML_DIR
set -uo pipefail
source=$1 html=$2
failures=0 links=0 pictures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

[[ -f $html/index.html ]] || fail "no index.html for README.md"
for md in "$source"/docs/*.md; do
  name=$(basename "$md" .md)
  [[ $name == README ]] && name=index
  [[ -f $html/docs/$name.html ]] || fail "no page docs/$name.html for docs/$(basename "$md")"
done

# The ids of an HTML page, one a line.
ids() { perl -ne 'print "$1\n" while /\bid="([^"]*)"/g' "$1"; }

while IFS= read -r page; do
  dir=$(dirname "$page")
  # Each link as "href TARGET" or "src TARGET", outside code (pandoc writes
  # code's text with its characters escaped, so no attribute hides there).
  while read -r kind target; do
    [[ $target =~ ^[a-z][a-z0-9+.-]*: ]] && continue
    [[ $kind == src ]] && pictures=$((pictures + 1))
    links=$((links + 1))
    path=${target%%#*} anchor=
    [[ $target == *"#"* ]] && anchor=${target#*#}
    file=$page
    [[ -n $path ]] && file=$dir/$path
    if [[ $path == *.md ]]; then
      fail "${page#"$html"/}: $target: a link to a Markdown page"
    elif [[ ! -f $file ]]; then
      fail "${page#"$html"/}: $target: no such file"
    elif [[ -n $anchor ]] && ! ids "$file" | grep -qxF "$anchor"; then
      fail "${page#"$html"/}: $target: no element #$anchor"
    fi
  done < <(perl -ne 'print "$1 $2\n" while /\b(href|src)="([^"]*)"/g' "$page")
done < <(find "$html" -name '*.html' | sort)

((links > 0)) || fail "no link found"
((pictures > 0)) || fail "no picture found"
((failures == 0)) && echo "$links links and pictures of the HTML manual lead somewhere"
exit $((failures > 0))

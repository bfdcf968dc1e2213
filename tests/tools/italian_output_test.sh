#!/usr/bin/env bash
# Everything the tools print for a person, read in Italian, holds no English
# word: each subcommand's help, a check with errors, warnings and a strict
# compilation's codes, a timing, an inspect, a diff and a report page (from
# a folder and from descriptions). The English words are those of the
# messages the code writes (po/scenario.pot) that no Italian message uses;
# names, record keys, codes, -W names and paths are left out of the reading.
#   italian_output_test.sh SCENARIO SCENARIO_BUILDER WRITE_BUILD_PAIR SOURCE_DIR
set -uo pipefail
tool=$(realpath "$1") builder=$(realpath "$2") write_pair=$(realpath "$3")
source_dir=$(realpath "$4")
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# The words of the English messages that no Italian message holds (three
# letters or more, lower case), one a line.
perl -ne '
  our ($id, %en); sub words { my $s = shift; $s =~ s/\\n/ /g;
    $s =~ s/-W[a-z-]+//g; $s =~ s/[a-z]+_[a-z_]+//gi; $s =~ s/%[0-9]*\$?[sdu]//g;
    map { lc } $s =~ /(?<![\p{L}\x80-\xff])[A-Za-z]{3,}(?![\p{L}\x80-\xff])/g }
  if (/^msgid(_plural)? "(.*)"$/) { $id = 1; $en{$_} = 1 for words($2); next }
  if (/^msgctxt/ || /^msgstr/) { $id = 0; next }
  if (/^"(.*)"$/ && $id) { $en{$_} = 1 for words($1) }
  END { print "$_\n" for sort keys %en }' "$source_dir/po/scenario.pot" >english.all
perl -ne '
  our ($str, %it); sub words { my $s = shift; $s =~ s/\\n/ /g;
    $s =~ s/-W[a-z-]+//g; $s =~ s/[a-z]+_[a-z_]+//gi;
    map { lc } $s =~ /(?<![\p{L}\x80-\xff])[A-Za-z]{3,}(?![\p{L}\x80-\xff])/g }
  if (/^msgstr(\[\d\])? "(.*)"$/) { $str = 1; $it{$_} = 1 for words($2); next }
  if (/^msgid/ || /^msgctxt/) { $str = 0; next }
  if (/^"(.*)"$/ && $str) { $it{$_} = 1 for words($1) }
  END { print "$_\n" for sort keys %it }' "$source_dir/po/it.po" >italian.all
grep -vxF -f italian.all english.all >english.words
(($(wc -l <english.words) > 200)) || fail "only $(wc -l <english.words) English words to look for"
for w in the with station signal tunnel warning drawn compiled; do
  grep -qx "$w" english.words || fail "the English word \"$w\" is not looked for"
done

it() { LANGUAGE= LC_ALL= LC_MESSAGES= LANG=it_IT.UTF-8 "$@"; }

# The English words in FILE's text, after what is no word of either
# language: -W names, record keys, codes' names, paths of this test, the
# scenario's own names (upper case) and units.
# The subcommands' names count as names too.
warning_names=$(LANGUAGE= LC_ALL=C "$tool" check --list-warnings |
  awk '/^-W/ { print substr($1, 3) }' | tr '\n' ' ')
warning_names+=" "$(LANGUAGE= LC_ALL=C "$tool" --help |
  awk '/^Subcommands:/ { on = 1; next } on && /^  [a-z]/ { print $1 }' | tr '\n' ' ')
english_in() {
  WORK=$work NAMES=$warning_names perl -CSD -0777 -ne '
    s/\Q$ENV{WORK}\E\S*//g;
    for my $name (split " ", $ENV{NAMES}) { s/(?<![\w-])\Q$name\E(?![\w-])//g }
    s/\[?-W[a-z=-]+\]?//g;
    s/\b[\p{L}0-9]+(?:_[\p{L}0-9]+)+\b//g;
    s/--?[a-z][a-z-]*//g;
    s/\b\p{Lu}{2,}\b//g;
    print lc($_), "\n" for /\b\p{L}{3,}\b/g' "$1" | sort -u | grep -xF -f english.words
}

# The help's English placeholders and type names, which the reading above
# leaves out with the scenario's upper-case names.
placeholders='TEXT|INT|UINT|FLOAT|INPUTS|SECONDS|LINE|TRAIN|DIR|DIR_A|DIR_B|REQUIRED|ROUTE_TRAIN|ROUTE_linea|ROUTE'

# Each output of the Italian tools: its English words are a failure.
check_output() {
  local what=$1 file=$2 found
  [[ -s $file ]] || fail "$what printed nothing"
  found=$(english_in "$file" | tr '\n' ' ')
  found+=$(grep -owE "$placeholders" "$file" | sort -u | tr '\n' ' ')
  [[ -z $found ]] || fail "$what holds English: $found"
  # An accented letter encoded twice: À as Ã€, è as Ã¨ (UTF-8 C3 83, C3 82).
  if LC_ALL=C grep -q $'\xc3[\x82\x83]' "$file"; then
    fail "$what holds a letter encoded twice: $(LC_ALL=C grep -m1 -o $'.\{0,20\}\xc3[\x82\x83].\{0,10\}' "$file")"
  fi
}

# The text of a page: what is shown (text and tooltips), not its style,
# script, tags or attributes' names.
page_text() {
  perl -0777 -pe 's{<(style|script)\b.*?</\1>}{}gs; s{<[^>]*>}{ }g;
    s/&lt;/</g; s/&gt;/>/g; s/&quot;/"/g; s/&#39;/\x27/g; s/&amp;/&/g' "$1"
}

# --- Help of the tool and of every subcommand.
it "$tool" --help >help.txt 2>&1
check_output "scenario --help" help.txt
subcommands=$(LANGUAGE= LC_ALL=C "$tool" --help |
  awk '/^Subcommands:/ { on = 1; next } on && /^  [a-z]/ { print $1 }')
[[ -n $subcommands ]] || fail "scenario --help lists no subcommand"
for sub in $subcommands; do
  it "$tool" "$sub" --help >"help-$sub.txt" 2>&1
  check_output "scenario $sub --help" "help-$sub.txt"
done
# A missing argument is named by its Italian placeholder.
it "$tool" report -o page.html >usage.txt 2>&1
it "$tool" diff a >>usage.txt 2>&1
check_output "usage errors" usage.txt
it "$builder" --help >help-builder.txt 2>&1
check_output "scenario_builder --help" help-builder.txt

# --- The build's own pair of descriptions, and its compiled folder.
mkdir pair
"$write_pair" pair || fail "the build's pair was not written"
line=$(ls "$work"/pair/*linea*.txt | head -n 1)
train=$(ls "$work"/pair/*.txt | grep -v linea | head -n 1)
[[ -n $line && -n $train ]] || fail "no pair of descriptions in: $(ls pair)"
"$tool" compile "$line" "$train" -o a >/dev/null 2>&1 || fail "the build's pair does not compile"

# --- A check with findings of every kind: errors of both files, the
# compiler's details, warnings of the checker and of the timetable.
printf '%s\r\n' "[generale]" "lunghezza percorso,    5000" \
  "ripetizione segnali 4 codici,    520    ,0" "[curve]" "curvad7,  100,  200" \
  "[cartelli]" "indicatori_vmax,  1000,  90,  95,  95,  0,  ,  ,  ,  0" \
  "indicatori_vmax,  1000,  90,  95,  95,  1,  ,  ,  ,  0" "[indicazioni]" \
  "cartello_indicatore,  99950,   (X)" "cartello_indicatore,  2000,   (A)" \
  "cartello_indicatore,  2000,   (B)" "[fine]" >faulty_line.txt
printf '%s\r\n' "[generale]" "numero vetture,    sette" "velocita,   0,    99999999999" \
  "[vel_limite]" "velocita,   0,    30" "velocita,   0,    30" "[stazioni]" \
  "stazione,     225, 12,  700,  1, 1, 1,  4,1,0,  2,1,1,    1,   7, 5, 0, A" \
  "stazione,    3000, 12,  650,  1, 1, 1,  4,1,0,  2,1,1,    1,   7, 5, 0, B" \
  "[segnali]" "segnale,    1500,   1, 4, 1,  0, 0,    0,  0,0,0, 0" \
  "segnale,    1500,   2, 4, 1,  0, 0,    0,  0,0,0, 0" \
  "segnale,    1700,   1, 4, 1,  0, 0,    0,  0,0,0, 0" \
  "segnale,    4000,   1, 4, 1,  0, 0,    0,  0,0,0, 0" "[fine]" >faulty_train.txt
it "$tool" check faulty_line.txt faulty_train.txt >check.txt 2>&1
grep -q "errore" check.txt && grep -q "attenzione" check.txt ||
  fail "the faulty pair gives no errors and warnings: $(head -c 300 check.txt)"
check_output "scenario check (faulty pair)" check.txt
it "$tool" check "$line" "$train" >check-build.txt 2>&1
echo "-" >>check-build.txt  # a clean pair prints nothing
check_output "scenario check (the build's pair)" check-build.txt
it "$tool" check --list-warnings >warnings.txt 2>&1
check_output "scenario check --list-warnings" warnings.txt
it "$tool" compile faulty_line.txt faulty_train.txt -o faulty >compile.txt 2>&1
check_output "scenario compile (faulty pair)" compile.txt

# --- Timing, inspect, diff.
it "$tool" timing "$line" "$train" >timing.txt 2>&1
check_output "scenario timing" timing.txt
it "$tool" timing a >timing-folder.txt 2>&1
check_output "scenario timing (folder)" timing-folder.txt
it "$tool" inspect a >inspect.txt 2>&1
check_output "scenario inspect" inspect.txt
it "$tool" inspect a --cells 0-500 >cells.txt 2>&1
check_output "scenario inspect --cells" cells.txt
cp -r a b
"$tool" compile faulty_line.txt faulty_train.txt -o b >/dev/null 2>&1
it "$tool" diff a faulty >diff.txt 2>&1
check_output "scenario diff" diff.txt

# --- Pages: from a folder, a folder with recorded codes, descriptions, and
# descriptions whose strict compilation records codes; each is UTF-8.
forms=("a" "faulty" "$line|$train" "faulty_line.txt|faulty_train.txt")
for form in "${forms[@]}"; do
  rm -f page.html
  IFS='|' read -ra inputs <<<"$form"
  it "$tool" report "${inputs[@]}" -o page.html >report.txt 2>&1
  echo "-" >>report.txt  # a folder's report prints nothing
  iconv -f UTF-8 -t UTF-8 page.html >/dev/null 2>&1 ||
    fail "scenario report $form: the Italian page is not UTF-8"
  page_text page.html >page.txt
  check_output "scenario report $form (page)" page.txt
  check_output "scenario report $form (console)" report.txt
done
# A station named with an accent (Windows-1252 in the file) shows as itself
# on the page from the descriptions and from their compiled folder, and in
# inspect.
LC_ALL=C sed $'s/ROVIGNANO/CITT\xc0 DI ROVIGNANO/' "$train" >conaccento.txt
"$tool" compile "$line" conaccento.txt -o conaccento --route Tarvena_Olmisco \
  --train 'IR 4518' >/dev/null 2>&1 || fail "the accented pair does not compile"
for form in conaccento "$line|conaccento.txt"; do
  IFS='|' read -ra inputs <<<"$form"
  it "$tool" report "${inputs[@]}" -o page.html >/dev/null 2>&1
  grep -q "CITTÀ DI ROVIGNANO" page.html ||
    fail "scenario report $form: the page does not show CITTÀ DI ROVIGNANO"
  page_text page.html >page.txt
  check_output "scenario report $form (accented page)" page.txt
done
it "$tool" inspect conaccento >inspect-conaccento.txt 2>&1
grep -q "CITTÀ DI ROVIGNANO" inspect-conaccento.txt ||
  fail "scenario inspect does not show CITTÀ DI ROVIGNANO"

# --- Numbers: the same values in both languages, with a decimal comma in
# Italian text and a point in English text, JSON and CSV.
en() { LANGUAGE= LC_ALL=C "$@"; }
numbers() { grep -oE '[0-9]+[.,][0-9]+' "$1" | tr '\n' ' '; }
en "$tool" timing "$line" "$train" >timing-en.txt 2>&1
it_numbers=$(numbers timing.txt) en_numbers=$(numbers timing-en.txt)
[[ $it_numbers == *,* ]] || fail "the Italian timing writes no decimal comma: $it_numbers"
[[ $en_numbers != *,* ]] || fail "the English timing writes a decimal comma: $en_numbers"
[[ ${it_numbers//,/.} == "$en_numbers" ]] ||
  fail "the timing's numbers differ between the languages: $it_numbers / $en_numbers"
for format in json csv; do
  en "$tool" timing "$line" "$train" --format $format >"timing-en.$format" 2>&1
  it "$tool" timing "$line" "$train" --format $format >"timing-it.$format" 2>&1
  [[ -s timing-en.$format ]] || fail "timing --format $format printed nothing"
done
cmp -s timing-en.csv timing-it.csv || fail "the Italian timing CSV differs from the English one"
# JSON: the same numbers (everything outside the strings), with points.
json_numbers() { perl -0777 -pe 's/"(?:[^"\\]|\\.)*"/""/g' "$1"; }
[[ $(json_numbers timing-en.json) == "$(json_numbers timing-it.json)" ]] ||
  fail "the Italian timing JSON holds other numbers than the English one"

((failures == 0)) && echo "the Italian outputs hold no English word"
exit $((failures > 0))

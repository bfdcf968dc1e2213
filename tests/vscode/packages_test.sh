#!/usr/bin/env bash
# The extension's packages, listed: the universal one carries no program and
# no node_modules tree, only the one bundled script with the picture's page
# script; the linux-x64 one carries the build's `scenario` (stripped, the
# same program otherwise: it answers --version as the build's does) and is
# marked for its platform. Each holds the project's version.
#   packages_test.sh VERSION UNIVERSAL_VSIX LINUX_VSIX PROGRAM
set -uo pipefail
version=$1 universal=$2 linux=$3 program=$4
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The members of a package, one a line.
members() { unzip -Z1 "$1"; }

for vsix in "$universal" "$linux"; do
  name=$(basename "$vsix")
  list=$(members "$vsix") || { fail "$name cannot be listed"; continue; }
  for member in extension/package.json extension/dist/extension.js extension/dist/picture_script.js \
    extension/syntaxes/scenario-description.tmLanguage.json extension/l10n/bundle.l10n.it.json \
    extension/package.nls.it.json; do
    grep -qx "$member" <<<"$list" || fail "$name lacks $member"
  done
  for unwanted in '^extension/node_modules/' '^extension/src/' '\.ts$' '\.map$' '^extension/out/'; do
    ! grep -q "$unwanted" <<<"$list" || fail "$name holds $(grep "$unwanted" <<<"$list" | head -3 | tr '\n' ' ')"
  done
  manifest=$(unzip -p "$vsix" extension/package.json)
  [[ $manifest == *"\"version\": \"$version\""* && $manifest == *'"main": "./dist/extension.js"'* ]] ||
    fail "$name: the manifest's version or main: $manifest"
  [[ $manifest != *'"dependencies"'* ]] || fail "$name: the manifest still lists dependencies"
  # vsce writes the platform into the package's manifest.
  target=$(unzip -p "$vsix" extension.vsixmanifest | grep -o 'TargetPlatform="[^"]*"')
  if [[ $vsix == "$universal" ]]; then
    [[ -z $target ]] || fail "$name is marked for a platform: $target"
    ! grep -q '^extension/bin/' <<<"$list" || fail "$name carries a program: $(grep '^extension/bin/' <<<"$list")"
  else
    [[ $target == 'TargetPlatform="linux-x64"' ]] || fail "$name: platform $target"
    [[ $(grep '^extension/bin/' <<<"$list") == extension/bin/scenario ]] ||
      fail "$name carries $(grep '^extension/bin/' <<<"$list" | tr '\n' ' ') instead of bin/scenario"
  fi
done

# The carried program runs and is the build's.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$linux" extension/bin/scenario -d "$work"
carried=$work/extension/bin/scenario
[[ -x $carried ]] || fail "the carried program is not executable"
[[ $("$carried" --version 2>&1) == $("$program" --version 2>&1) ]] ||
  fail "the carried program answers $("$carried" --version 2>&1 | head -1)"
file -b "$carried" | grep -q 'not stripped' && fail "the carried program is not stripped"

((failures == 0)) && echo "the packages hold what they should"
exit $((failures > 0))

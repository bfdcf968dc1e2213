#!/usr/bin/env bash
# Builds and packs the VS Code extension of editors/vscode with the tools of
# its package-lock.json (installed by scripts/setup into TOOLS).
#   vsix.sh build TOOLS SOURCE_DIR STAGE
#     a copy of the sources in STAGE, type-checked and compiled by tsc into
#     STAGE/out (the unit tests run on it), linted by ESLint, and bundled by
#     esbuild into STAGE/dist: the extension and the picture's page script.
#   vsix.sh pack STAGE PACK_DIR VERSION OUTPUT [PLATFORM PROGRAM [STRIP]]
#     the files a package holds, with the project's version, packed by vsce
#     into OUTPUT; for a PLATFORM (vsce's target, e.g. linux-x64), with
#     PROGRAM in bin/ (stripped with STRIP when given).
set -euo pipefail

quiet() {  # runs a step, showing its output only when it fails
  local log
  log=$(mktemp)
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}

build() {
  local tools=$1 source=$2 stage=$3
  local bin=$tools/node_modules/.bin
  rm -rf "$stage"
  mkdir -p "$stage"
  (cd "$source" && tar --exclude=./node_modules --exclude=./out --exclude=./dist -cf - .) | tar -xf - -C "$stage"
  ln -s "$tools/node_modules" "$stage/node_modules"
  cd "$stage"
  "$bin/tsc" -p . || { echo "vsix.sh: tsc found type errors" >&2; exit 1; }
  "$bin/eslint" --max-warnings 0 . || { echo "vsix.sh: the lint failed" >&2; exit 1; }
  quiet "$bin/esbuild" src/extension.ts --bundle --platform=node --format=cjs --target=node18 \
    --external:vscode --minify --legal-comments=none --outfile=dist/extension.js
  quiet "$bin/esbuild" src/webview/picture_script.ts --bundle --platform=browser --format=iife \
    --target=es2022 --minify --outfile=dist/picture_script.js
}

pack() {
  local stage=$1 pack=$2 version=$3 output=$4 platform=${5:-} program=${6:-} strip=${7:-}
  rm -rf "$pack"
  mkdir -p "$pack"
  (cd "$stage" && cp -R package.json package.nls*.json README.md LICENSE.txt language-configuration.json \
    syntaxes l10n dist .vscodeignore "$pack"/)
  node -e '
    const fs = require("fs"), f = process.argv[1];
    const p = JSON.parse(fs.readFileSync(f, "utf8"));
    p.version = process.argv[2];
    // The bundle holds the one dependency: nothing is installed beside it.
    delete p.dependencies;
    delete p.devDependencies;
    fs.writeFileSync(f, JSON.stringify(p, null, 2) + "\n");' "$pack/package.json" "$version"
  local target=()
  if [[ -n $platform ]]; then
    target=(--target "$platform")
    mkdir -p "$pack/bin"
    cp "$program" "$pack/bin/"
    [[ -z $strip ]] || "$strip" "$pack/bin/$(basename "$program")"
  fi
  rm -f "$output"
  (cd "$pack" && quiet "$stage/node_modules/.bin/vsce" package --no-dependencies \
    --allow-missing-repository "${target[@]}" -o "$output")
}

mode=${1:?usage: vsix.sh build|pack ...}
shift
case $mode in
  build) build "$@" ;;
  pack) pack "$@" ;;
  *) echo "vsix.sh: unknown mode $mode" >&2; exit 64 ;;
esac

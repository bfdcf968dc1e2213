#!/usr/bin/env bash
# The Windows installer under Wine, as a user without administrator rights
# would run it: silently (/S) into a fresh Wine prefix whose user PATH
# already holds a folder. Then `scenario --version` runs from a new shell
# through the PATH the installer set, the Start-menu entry of the builder
# writes the scenario into the user's documents, and the uninstaller
# (silent too) leaves no file, no Start-menu entry, no registry key and no
# PATH entry of its own behind, and the user's earlier PATH as it was.
# VS Code is stood in for by a `code` command that notes its arguments where
# VS Code installs itself for one user.
# Usage: tests/windows/installer_test.sh BUILD_DIR (the Windows build, whose
# package target made the installer)
set -uo pipefail
build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
installer=$build_dir/scenario-$version-windows-x86_64.exe
[[ -f $installer ]] || { echo "FAIL: no installer $installer"; exit 1; }
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

work=$(mktemp -d /tmp/scenario-installer.XXXXXX)
wine_env=(HOME="$work" WINEPREFIX="$work/prefix" WINEDEBUG=-all
  WINEDLLOVERRIDES="mscoree,mshtml=")
wine() { env -u DISPLAY "${wine_env[@]}" /usr/lib/wine/wine64 "$@"; }
# Waits for every program of the prefix to end (the uninstaller runs from a
# copy of itself), then ends Wine's session: the next command starts a new
# one, which reads the environment from the registry as a new logon would.
end_session() {
  env "${wine_env[@]}" /usr/lib/wine/wineserver -w 2>/dev/null
  env "${wine_env[@]}" /usr/lib/wine/wineserver -k 2>/dev/null || true
}
trap 'end_session; rm -rf "$work"' EXIT

# The fresh prefix, and the user's PATH before the installation.
wine cmd /c ver >/dev/null 2>&1
wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d 'C:\before' /f >/dev/null 2>&1
user=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
home=$work/prefix/drive_c/users/$user
programs="$home/AppData/Local/Programs/Scenario builder"
start_menu="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Scenario builder"
code_dir="$home/AppData/Local/Programs/Microsoft VS Code/bin"
mkdir -p "$code_dir"
printf '@echo %%*>>"%%~dp0calls.txt"\r\n' >"$code_dir/code.cmd"
end_session

user_path() {
  wine reg query 'HKCU\Environment' /v Path 2>/dev/null | tr -d '\r' |
    awk '$1 == "Path" { sub(/^ *[^ ]+ +[^ ]+ +/, ""); print }'
}

# --- The silent installation.
wine "$installer" /S
status=$?
end_session
[[ $status == 0 ]] || fail "the installer ended with status $status"
for file in scenario.exe scenario_builder.exe Uninstall.exe manual/index.html \
  manual/docs/check.html manual/docs/vscode.png; do
  [[ -s $programs/$file ]] || fail "not installed: $file"
done
for file in README.txt HOW_TO_USE.txt; do
  [[ ! -e $programs/$file ]] || fail "the zip's $file is installed"
done
for entry in "Scenario builder" "Scenario command prompt" Manual Uninstall; do
  [[ -f $start_menu/$entry.lnk ]] || fail "no Start-menu entry \"$entry\""
done
path=$(user_path)
[[ $path == 'C:\before;C:\users\'"$user"'\AppData\Local\Programs\Scenario builder' ]] ||
  fail "the user's PATH after the installation: $path"

# The VS Code component: offered with the platform extension, which goes to
# `code --install-extension`.
shopt -s nullglob
vsix=("$programs"/*win32-x64*.vsix)
calls=$(tr -d '\r' 2>/dev/null <"$code_dir/calls.txt")
if ((${#vsix[@]})); then
  [[ $calls == "--install-extension \"C:\\users\\$user\\AppData\\Local\\Programs\\Scenario builder\\$(basename "${vsix[0]}")\" --force" ]] ||
    fail "VS Code was asked: $calls"
else
  [[ -z $calls ]] || fail "VS Code was asked without an extension to install: $calls"
fi

# --- A new shell finds scenario through the PATH the installer set.
line=$(cd "$work" && wine cmd /c 'cd /d C:\ && scenario --version' 2>&1 | tr -d '\r')
[[ $line =~ ^scenario\ $version\ \(commit\ ([0-9a-f]+(-dirty)?|unknown)\)$ ]] ||
  fail "scenario --version from a new shell: $line"
end_session

# --- The builder's Start-menu entry writes into the user's documents.
wine start /wait /unix "$start_menu/Scenario builder.lnk" >/dev/null 2>&1
status=$?
end_session
documents="$home/Documents/Scenario builder"
written=$(cd "$documents" 2>/dev/null && ls | sort | tr '\n' '|')
[[ $status == 0 && $written == *"Tarvena_Olmisco_IR 4518.sim|"* &&
  $(ls "$documents" | wc -l) == 6 ]] ||
  fail "the builder's entry (status $status) wrote into the documents: $written"
[[ $(ls "$programs" | grep -c Tarvena) == 0 ]] || fail "the builder wrote beside itself"

# --- The silent uninstallation.
wine "$programs/Uninstall.exe" /S
status=$?
end_session
[[ $status == 0 ]] || fail "the uninstaller ended with status $status"
[[ ! -e $programs ]] || fail "left behind: $(cd "$programs" && find . | tr '\n' ' ')"
[[ ! -e $start_menu ]] || fail "Start-menu entries left behind: $(ls "$start_menu")"
path=$(user_path)
[[ $path == 'C:\before' ]] || fail "the user's PATH after the uninstallation: $path"
for key in 'HKCU\Software\Scenario builder' \
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Scenario builder'; do
  ! wine reg query "$key" >/dev/null 2>&1 || fail "registry key left behind: $key"
done
if ((${#vsix[@]})); then
  calls=$(tr -d '\r' <"$code_dir/calls.txt" | tail -n 1)
  [[ $calls == "--uninstall-extension scenario-builder.scenario" ]] ||
    fail "VS Code was asked at the uninstallation: $calls"
fi
# The author's scenario stays: it is theirs.
[[ $(ls "$documents" | wc -l) == 6 ]] || fail "the uninstaller removed the user's scenario"

((failures == 0)) && echo "the installer installs, serves and uninstalls cleanly"
exit $((failures > 0))

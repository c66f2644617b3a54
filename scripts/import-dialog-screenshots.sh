#!/usr/bin/env bash
# Pictures of the import dialog on a virtual X display, in English, German and Simplified Chinese:
# <language>-import-columns.png, the dialog that a file whose titles name no column of the table brings up
# (tests/data/exchange/no_header.csv, opened from the command line). Saved in the folder given as the first
# argument (default: screenshots). Each run has its own settings folder.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${TALVEX_BUILD_DIR:-build}/bin/talvex
file=$PWD/tests/data/exchange/no_header.csv
out=${1:-screenshots}
mkdir -p "$out"

# Inside the virtual display. Arguments: program, picture, file. Saves the window whose title names the file.
capture='
program=$1; picture=$2; file=$3
"$program" "$file" &
pid=$!
id=""
for _ in $(seq 100); do
    id=$(xwininfo -root -tree 2>/dev/null | grep -F "no_header.csv" | awk "{print \$1; exit}") || true
    [ -n "$id" ] && break
    sleep 0.1
done
[ -n "$id" ] || { echo "The dialog did not appear" >&2; kill "$pid"; exit 1; }
sleep 1
import -window "$id" "$picture"
kill "$pid"
wait "$pid" 2>/dev/null || true
'

for entry in en:1033 de:1031 zh_CN:2052; do
    language=${entry%%:*}
    lcid=${entry##*:}
    config=$(mktemp -d)
    mkdir -p "$config/Talvex"
    printf '[[SET]]\nLanguage=%s\nPLUMODE=0\n' "$lcid" >"$config/Talvex/talvex.conf"
    env -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$config" XDG_STATE_HOME="$config" \
        xvfb-run -a -s "-screen 0 1280x800x24" bash -c "$capture" run "$program" \
        "$out/$language-import-columns.png" "$file"
    rm -rf "$config"
done

#!/usr/bin/env bash
# Pictures of the Scales panel on a virtual X display: three simulated scales paced as 9600-baud lines, the third
# refusing record 60, loaded at once from the Download button's menu: scales-during.png a few seconds in, and
# scales-after.png once every scale is done. Saved in the folder given as the first argument (default:
# screenshots). The run has its own settings and data folders.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TALVEX_BUILD_DIR:-build}
program=$(realpath "$build/bin/talvex")
scale=$(realpath "$build/bin/talvex-scale")
out=$(realpath -m "${1:-screenshots}")
mkdir -p "$out"
home=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$home"' EXIT

# A counting table of 150 rows.
{
    echo "PLU No.,Unit weight,Goods Id,Goods Name,Specification"
    for i in $(seq 150); do echo "$i,1.$i,$((1000 + i)),Item $i,"; done
} >"$home/table.csv"

devices=()
for options in "--pace 9600" "--pace 9600" "--pace 9600 --refuse 60"; do
    # shellcheck disable=SC2086
    "$scale" $options >"$home/scale${#devices[@]}.out" 2>/dev/null &
    for _ in $(seq 50); do [ -s "$home/scale${#devices[@]}.out" ] && break; sleep 0.1; done
    devices+=("$(head -1 "$home/scale${#devices[@]}.out")")
done
mkdir -p "$home/config/Talvex" "$home/data"
scales="[{\"name\":\"Counter\",\"port\":\"${devices[0]}\",\"baud\":9600},"
scales+="{\"name\":\"Deli\",\"port\":\"${devices[1]}\",\"baud\":9600},"
scales+="{\"name\":\"Back room\",\"port\":\"${devices[2]}\",\"baud\":9600}]"
printf '[[SET]]\nLanguage=1033\nPLUMODE=1\nSCALES=%s\n' "$scales" >"$home/config/Talvex/talvex.conf"

# Inside the virtual display: starts the window on the table, closes the import's summary with Return, holds the
# Download button down until its menu opens, chooses its first item, and saves the screen while the scales load and
# once they are done.
export PRESS='
import ctypes, sys, time
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = ctypes.c_void_p(x11.XOpenDisplay(None))
def move(x, y):
    xtst.XTestFakeMotionEvent(display, -1, x, y, 0); x11.XFlush(display); time.sleep(0.2)
def button(press):
    xtst.XTestFakeButtonEvent(display, 1, press, 0); x11.XFlush(display)
if sys.argv[1] == "return":
    key = x11.XKeysymToKeycode(display, 0xFF0D)
    xtst.XTestFakeKeyEvent(display, key, 1, 0); xtst.XTestFakeKeyEvent(display, key, 0, 0); x11.XFlush(display)
    x11.XCloseDisplay(display)
    sys.exit(0)
x, y = int(sys.argv[1]), int(sys.argv[2])
move(x, y); button(1); time.sleep(1.2)
move(x + 30, y + 38); button(0); time.sleep(0.2)
x11.XCloseDisplay(display)
'
script='
"$1" "$2" -geometry 880x560+0+0 &
pid=$!
for _ in $(seq 100); do
    xwininfo -name "Plu download www.talvex.example.com" >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 2
python3 -c "$PRESS" return
sleep 1
python3 -c "$PRESS" 190 35
sleep 3
import -window root -crop 1500x620+0+0 "$3/scales-during.png"
sleep 16
import -window root -crop 1500x620+0+0 "$3/scales-after.png"
kill "$pid"
wait "$pid" 2>/dev/null || true
'
env -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    xvfb-run -a -s "-screen 0 1500x800x24" bash -c "$script" run "$program" "$home/table.csv" "$out"
echo "Saved in $out"

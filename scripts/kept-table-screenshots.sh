#!/usr/bin/env bash
# Pictures of the questions about the kept table, on a virtual X display, in English, German and Simplified
# Chinese: <language>-restore.png (a window that was killed left its table behind; the next start offers it) and
# <language>-close.png (that table restored and the window closed with its changes not exported). Saved in the
# folder given as the first argument (default: screenshots). Each run has its own settings and data folders.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TALVEX_BUILD_DIR:-build}
program=$build/bin/talvex
writer=$build/tests/plu/kept_table_writer
out=${1:-screenshots}
mkdir -p "$out"

# Inside the virtual display. Arguments: program, picture, then the program's own arguments. Saves the first
# window titled "Talvex" (the message box); with CLOSE=1 it first asks the main window to close, as a window
# manager's close button does.
capture='
program=$1; picture=$2; shift 2
"$program" "$@" &
pid=$!
find_window() {
    for _ in $(seq 100); do
        id=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$1\":" | awk "{print \$1; exit}") || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
if [ "${CLOSE:-0}" = 1 ]; then
    main=$(find_window "Plu download www.talvex.example.com") || { kill "$pid"; exit 1; }
    sleep 1
    python3 -c "$DELETE_WINDOW" "$main"
fi
box=$(find_window Talvex) || { kill "$pid"; exit 1; }
sleep 1
import -window "$box" "$picture"
kill "$pid"
wait "$pid" 2>/dev/null || true
'

# Sends WM_DELETE_WINDOW to a window, as a window manager does for its close button.
export DELETE_WINDOW='
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XInternAtom.restype = ctypes.c_ulong
display = ctypes.c_void_p(x11.XOpenDisplay(None))
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
window = int(sys.argv[1], 16)
event = Event()
event.xclient.type = 33
event.xclient.window = window
event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x11.XSendEvent(display, ctypes.c_ulong(window), 0, 0, ctypes.byref(event))
x11.XFlush(display)
x11.XCloseDisplay(display)
'

for language in en:1033 de:7 zh_CN:2052; do
    name=${language%%:*}
    lcid=${language##*:}
    home=$(mktemp -d)
    mkdir -p "$home/config/Talvex" "$home/data/talvex"
    printf '[[SET]]\nLanguage=%s\n' "$lcid" >"$home/config/Talvex/talvex.conf"
    # A window that typed three rows and was killed.
    "$writer" "$home/data/talvex" "$home/writer.conf" >"$home/writer.out" &
    writer_pid=$!
    for _ in $(seq 100); do grep -q kept "$home/writer.out" && break; sleep 0.1; done
    kill -9 "$writer_pid"
    wait "$writer_pid" 2>/dev/null || true
    run() {
        env -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" "$@" \
            xvfb-run -a -s "-screen 0 1280x800x24" bash -c "$capture" capture "${args[@]}"
    }
    args=("$program" "$out/$name-restore.png")
    run
    # The same table handed over as a restart hands it: restored at once, then the window is closed.
    args=("$program" "$out/$name-close.png" "--kept-table=$home/data/talvex/table-1.kept")
    run CLOSE=1
    rm -rf "$home"
done
echo "Saved in $out"

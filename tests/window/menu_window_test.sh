#!/usr/bin/env bash
# The menu window end to end, on a virtual X server with a window manager: the program starts
# with its information dialog, Enter continues it, the menu window shows its menu bar and tool
# bars, "Run" from the File menu takes the screen, Escape brings the menu window back, and
# Exit ends the program cleanly.
#   menu_window_test.sh LUMIVEX98 SCREEN_CHECK DATA_DIR KEEP_MODULES [PROGRAM OPTION...]
# KEEP_MODULES is a library preloaded into the program that keeps every loaded library loaded
# until the end, so that a sanitizer's report can name the system library a leak comes from.
# Sound goes through SDL_AUDIODRIVER (default: dummy, and the run plays the demo signal); with
# SDL_AUDIODRIVER=pulseaudio and PULSE_SERVER set, the run captures the server's default source.
# Screenshots (PNG) are left in ./menu_window_shots. Exits 77 (skipped) when a tool is missing.
# LUMI_WINDOW_LAUNCHER runs the program through another one (wine, for the Windows build), and
# LUMI_WINDOW_PROFILE then names the profile file that program reads.
set -uo pipefail

program=$1
screen_check=$2
data_dir=$3
keep_modules=$4
shift 4
extra_options=("$@")
shots=$PWD/menu_window_shots

for tool in Xvfb xdotool matchbox-window-manager; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "window test skipped: $tool is not installed (apt-get install xvfb xdotool matchbox-window-manager)"
        exit 77
    fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lumivex98-window-XXXXXX")
mkdir -p "$scratch/config/lumivex98" "$scratch/runtime" "$scratch/fb" "$shots"
chmod 0700 "$scratch/runtime"
# Tips do not show at start-up; the information dialog does.
profile=${LUMI_WINDOW_PROFILE:-$scratch/config/lumivex98/lumivex98.ini}
mkdir -p "$(dirname "$profile")"
printf '[Tip]\nStartUp=1\n' >"$profile"
read -r -a launcher <<<"${LUMI_WINDOW_LAUNCHER:-}"

pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[$i]}" 2>/dev/null
        wait "${pids[$i]}" 2>/dev/null
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "window test FAILED: $*"
    [ -f "$scratch/program.log" ] && sed 's/^/  program: /' "$scratch/program.log"
    exit 1
}

# The server picks a free display and writes its number; its screen is kept as a file.
Xvfb -displayfd 3 -screen 0 1024x768x24 -fbdir "$scratch/fb" -nolisten tcp 3>"$scratch/display" \
    2>"$scratch/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$scratch/display" ] && break
    sleep 0.1
done
[ -s "$scratch/display" ] || fail "the virtual X server did not start"
export DISPLAY=:$(head -n1 "$scratch/display")
screen=$scratch/fb/Xvfb_screen0

matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
pids+=($!)

# Takes a copy of the screen as NAME.xwd and NAME.png.
shot() {
    cp "$screen" "$scratch/$1.xwd"
    "$screen_check" png "$scratch/$1.xwd" "$shots/$1.png" || fail "cannot read the screen"
}

# Colours in a region of the last shot NAME.
colours() { "$screen_check" colours "$scratch/$1.xwd" "$2" "$3" "$4" "$5"; }

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# The program's window (SDL names its process on it); the frame's title is "document - name".
window_id() { xdotool search --all --onlyvisible --pid "$program_pid" --name '.' | tail -n1; }
has_window() { [ -n "$(window_id)" ]; }

# The window's place and size as X Y WIDTH HEIGHT.
geometry() {
    local id
    id=$(window_id)
    [ -n "$id" ] || return 1
    eval "$(xdotool getwindowgeometry --shell "$id")"
    echo "$X $Y $WIDTH $HEIGHT"
}

# How many pixels of the screen now differ from the menu window's first shot.
changed_from_menu() {
    cp "$screen" "$scratch/now.xwd"
    "$screen_check" differ "$scratch/menu.xwd" "$scratch/now.xwd"
}
running() { local changed; changed=$(changed_from_menu) && [ "$changed" -gt $((ww * wh / 3)) ]; }
back() { local changed; changed=$(changed_from_menu) && [ "$changed" -lt $((ww * wh / 50)) ]; }

# With a sound server the run captures its default source; otherwise it plays the demo signal.
sound_options=(--demo)
[ "${SDL_AUDIODRIVER:-}" = pulseaudio ] && [ -n "${PULSE_SERVER:-}" ] && sound_options=()
# A sanitizer runtime asks to come first among the preloaded libraries; the preloaded library
# only replaces dlclose, so the order does not matter here.
XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch/runtime SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
    LD_PRELOAD=$keep_modules ASAN_OPTIONS=${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}verify_asan_link_order=0 \
    "${launcher[@]}" "$program" --data-dir "$data_dir" "${sound_options[@]}" --no-3d "${extra_options[@]}" >"$scratch/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

wait_for 200 has_window || fail "no window showed"
# The server draws the pointer into its screen: keep it in a corner.
xdotool mousemove 1023 767
sleep 1
shot start
# Boxes before the frame (a CD drive that is missing...): Enter answers each.
frame_id() { xdotool search --all --onlyvisible --pid "$program_pid" --name ' - ' | head -n1; }
view_plain() {
    local g
    g=$(geometry) || return 1
    read -r gx gy gw gh <<<"$g"
    cp "$screen" "$scratch/now.xwd"
    # A band across the middle of the view: white, unless a box lies over it.
    [ "$(colours now $((gx + 20)) $((gy + gh / 2 - 60)) $((gw - 40)) 120)" -eq 1 ]
}
# Under Wine on a busy machine the frame can take many seconds after the first box.
for _ in $(seq 60); do
    [ -n "$(frame_id)" ] && break
    xdotool key Return
    sleep 0.5
done
if [ -z "$(frame_id)" ]; then
    shot no_frame
    for id in $(xdotool search --all --onlyvisible --pid "$program_pid" --name '.'); do
        echo "  a window of the program: $(xdotool getwindowname "$id")"
    done
    fail "the frame window did not show"
fi
# The information dialog of an ordinary start: Enter continues.
not_plain() { ! view_plain; }
wait_for 100 not_plain || fail "the information dialog did not show"
sleep 0.5
shot information
xdotool key Return
wait_for 50 view_plain || { shot stuck; fail "a dialog stays over the frame"; }

read -r wx wy ww wh < <(geometry) || fail "the window went away"
echo "menu window at $wx,$wy, ${ww}x$wh"
shot menu
menu_bar=$(colours menu "$wx" "$wy" "$ww" 18)
tool_bars=$(colours menu "$wx" $((wy + 20)) "$ww" 60)
view=$(colours menu $((wx + 40)) $((wy + 120)) $((ww - 80)) $((wh - 200)))
echo "colours: menu bar $menu_bar, tool bars $tool_bars, view $view"
[ "$menu_bar" -ge 3 ] || fail "the menu bar is not drawn"
[ "$tool_bars" -ge 8 ] || fail "the tool bars are not drawn"

# "&Run Lumivex98" from the File menu.
xdotool key alt+f
sleep 0.5
shot file_menu
xdotool key r
wait_for 100 running || fail "the run did not take the screen"
sleep 1
shot run
read -r rx ry rw rh < <(geometry) || fail "the window went away during the run"
echo "run window at $rx,$ry, ${rw}x$rh"

xdotool key Escape
wait_for 100 back || { shot after_run; fail "the menu window did not come back after the run"; }
shot after_run
read -r bx by bw bh < <(geometry) || fail "the window went away after the run"
[ "$bw" -eq "$ww" ] && [ "$bh" -eq "$wh" ] || fail "the menu window came back as ${bw}x$bh, not ${ww}x$wh"

# "E&xit" ends the program.
xdotool key alt+f
sleep 0.5
xdotool key x
ended() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_for 100 ended || fail "Exit did not end the program"
wait "$program_pid"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "window test passed; screenshots in $shots"

#!/bin/bash
# The real program on a private Xvfb (1280 x 1024) over a private dummy JACK server, with
# its own HOME: the window maps where and as large as it should, shows the empty panel
# slots, JACK lists its ports, the first start creates the session KSSession.tlx and
# lists it under File > Manage Collections > Open Recent, Ctrl+comma shows the preferences
# (450 x 500, centred) and Escape hides them, Ctrl+Q quits cleanly and keeps the settings
# and the session; then the kept size comes back, a run without JACK says so, unreadable
# settings are kept aside, "--alloc-break= 1" quits after start-up, SIGTERM quits, and a
# start after a first start killed with SIGKILL opens its empty session without a
# message. The decks are built: a track dragged from the collection onto deck A plays
# there, its times and waveform move and keypad plus pitches it, while deck B stays as
# it was. $1 is the build folder.
#
# With "--first-starts N" after the build folder it runs only the starts without valid
# settings (no settings file and unreadable settings, in turn), N of them in a row, each
# of which must quit by its first Ctrl+Q, and says how many did.
set -u
build="$1"
first_starts="${3:-}"
[ "${2:-}" = "--first-starts" ] || first_starts=
tarsk="$build/Tarsk"
keep="${TARSK_SCREENSHOT_DIR:-$build}"

[ -x "$tarsk" ] || { echo "missing $tarsk"; exit 1; }
for tool in Xvfb jackd jack_wait jack_lsp xdotool import convert; do
  command -v $tool >/dev/null || { echo "$tool is missing (see scripts/setup.sh)"; exit 1; }
done
if [ -s /proc/asound/cards ] && ! grep -q "no soundcards" /proc/asound/cards; then
  echo "SKIPPED: this machine has a sound card, so ALSA and not the dummy JACK server would be chosen"
  exit 0
fi

work=$(mktemp -d)
ready="$work/ready"
xvfb_log="$work/xvfb.log"
xvfb=
jackd_pid=
tarsk_pid=

stop_pid() { [ -n "$1" ] && { kill "$1" 2>/dev/null; wait "$1" 2>/dev/null; }; }
cleanup() {
  stop_pid "$tarsk_pid"
  stop_pid "$jackd_pid"
  stop_pid "$xvfb"
  stop_pid "$master_rec_pid"
  rm -rf "$work"
}
trap cleanup EXIT

# The first display number from 140 on that no X server uses (by its socket, its lock
# file or its abstract socket) and whose lock file this
# script takes, held while it runs, so two of these scripts never race for one. (Not one
# Xvfb picks itself: it takes the lowest free number, and the framework falls back on :0
# without DISPLAY, so the tests running beside this one would find its screen.) Xvfb
# writes the number to fd 3 once clients can connect; it has 30 s, a hang-only deadline.
start_xvfb() {
  local n
  for n in $(seq 140 239); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    # A server in another mount namespace (a chroot's private /tmp) still holds the
    # abstract socket, which the network namespace shares.
    grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix 2>/dev/null && continue
    exec 8>"${TMPDIR:-/tmp}/tarsk-xvfb-$n.lock"
    flock -n 8 && break
    exec 8>&-
    n=
  done
  [ -n "$n" ] || { echo "no free display number from 140 to 239"; return 1; }
  display=$n
  : >"$ready"
  # -noreset: by default the server resets once its last client has gone, and closes a
  # client still connecting then (with the server on a busy core, a quarter of quick
  # clients failed so).
  Xvfb ":$display" -noreset -screen 0 1280x1024x24 -nolisten tcp -displayfd 3 3>"$ready" >"$xvfb_log" 2>&1 &
  xvfb=$!
  for _ in $(seq 300); do
    [ -s "$ready" ] && return 0
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xvfb did not start on :$display within 30 s; it said:"
  cat "$xvfb_log"
  stop_pid "$xvfb"; xvfb=
  return 1
}

# One of the eight names the test servers share (tests/support/orvatest_JackDummyServer.h),
# each under a lock file that this script and jackd hold while the server runs: JACK
# frees the entry of a server killed outright only for a server of the same name.
# Refused while JACK's table of servers is full, it tries again for up to 60 s. Arguments
# go to the dummy driver.
# It first takes the machine's JACK lock, as every test program on JACK does, and holds it
# until the script ends, so no other run's server starts or stops beside this one.
start_jack() {
  export JACK_NO_AUDIO_RESERVATION=1
  if [ -z "${jack_machine_lock_held:-}" ]; then
    exec 7>"${TMPDIR:-/tmp}/tarsk-jack.lock"
    flock -w 300 7 || { echo "another run held the machine's JACK lock for 300 s"; exit 1; }
    jack_machine_lock_held=1
  fi
  local deadline=$((SECONDS + 60)) k
  while [ $SECONDS -lt $deadline ]; do
    for k in $(seq 0 7); do
      exec 9>"${TMPDIR:-/tmp}/tarsk-jack-$k.lock"
      flock -n 9 || continue
      export JACK_DEFAULT_SERVER="tarsk-jack-$k"
      jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 44100 -p 512 "$@" >"$work/jackd.log" 2>&1 7>&- &
      jackd_pid=$!
      if jack_wait -w -t 10 >/dev/null && kill -0 "$jackd_pid" 2>/dev/null; then
        exec 9>&-
        return 0
      fi
      stop_pid "$jackd_pid"; jackd_pid=
      exec 9>&-
      grep -q -e "Too many servers" -e "already active" "$work/jackd.log" \
        || { echo "the dummy JACK server did not come up:"; cat "$work/jackd.log"; exit 1; }
    done
    sleep 0.5
  done
  echo "JACK refused the dummy server for 60 s (with no jackd running, remove /dev/shm/jack*):"
  cat "$work/jackd.log"
  exit 1
}

start_xvfb || exit 1
export DISPLAY=":$display"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LANG=C LC_ALL=C
mkdir -p "$XDG_CONFIG_HOME"
# LeakSanitizer: only what fontconfig and X11 keep for the process's life, and libdb's
# allocations for JACK (see tests/lsan.supp).
printf 'leak:libfontconfig\nleak:libX11\nleak:FcInit\nleak:XOpenDisplay\nleak:libdb-5.3.so\n' >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp:print_suppressions=0"
settings="$XDG_CONFIG_HOME/Kestrune/Tarsk/Tarsk.settings"
session="$XDG_CONFIG_HOME/Kestrune/Tarsk/KSSession.tlx"
status=0
fail() { echo "FAIL: $*"; status=1; }

# A file's size in bytes, 0 while there is none.
file_bytes() { stat -c %s "$1" 2>/dev/null || echo 0; }
# jack_rec's ring buffer in frames: its file may lag the server by that much.
rec_ring=16384
master_rec_pid=
# jack_rec records Tarsk's master (out_1, out_2) into $1 as 16-bit stereo until
# stop_pid "$master_rec_pid"; this returns once the file holds more than its header (a
# hang-only deadline of 10 s).
record_master() {
  local master from
  master=$(jack_lsp 2>/dev/null | grep -E '^Tarsk:out_[12]$')
  [ "$(echo "$master" | grep -c .)" = 2 ] || { fail "Tarsk has no ports out_1 and out_2: $(jack_lsp 2>/dev/null | tr '\n' ' ')"; return 1; }
  from=$(date +%s%N)
  jack_rec -f "$1" -b 16 -B $rec_ring -d 120 $master >"$1.log" 2>&1 &
  master_rec_pid=$!
  for _ in $(seq 100); do [ "$(file_bytes "$1")" -gt 4096 ] && break; sleep 0.1; done
  echo "jack_rec's file grew $(( ($(date +%s%N) - from) / 1000000 )) ms after it was started"
}

start_tarsk() {
  stop_pid "$tarsk_pid"
  "$tarsk" "$@" >"$work/tarsk.log" 2>&1 &
  tarsk_pid=$!
}

# What Tarsk said, and what Xvfb said if it has gone.
show_logs() {
  cat "$work/tarsk.log"
  kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb has gone; it said:"; cat "$xvfb_log"; }
}

# The largest mapped window named "Kestrune Tarsk": the main window, as the program's
# alerts and progress windows bear that title too, and a slow build can show one while
# the main window is up.
main_window() {
  local id best= area=0 w h
  for id in $(xdotool search --onlyvisible --name '^Kestrune Tarsk$' 2>/dev/null); do
    read -r w h <<<"$(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')"
    [ -n "$w" ] && [ $((w * h)) -gt "$area" ] && { area=$((w * h)); best=$id; }
  done
  echo "$best"
}

# The window id of "Kestrune Tarsk" once mapped, within 30 s.
wait_window() {
  for _ in $(seq 300); do
    window=$(main_window)
    [ -n "$window" ] && return 0
    kill -0 "$tarsk_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Runs "$@" every 0.2 s until it succeeds, for up to $1 s, while Tarsk runs: a hang-only
# deadline for what the program shows once its window maps, however slow the build (the
# ThreadSanitizer program takes seconds more than the others to lay out its panels).
wait_for() {
  local end=$(( $(date +%s) + $1 )); shift
  until "$@"; do
    [ "$(date +%s)" -lt "$end" ] && kill -0 "$tarsk_pid" 2>/dev/null || return 1
    sleep 0.2
  done
}

# Whether the crop $2 of the image $1 is one plain colour (nothing painted there yet).
plain() { [ "$(convert "$1" -crop "$2" +repage -colorspace gray -format '%[fx:standard_deviation < 0.01 ? 1 : 0]' info:)" = 1 ]; }

# Waits up to $1 s for Tarsk to end; its exit status in $exit_status.
wait_exit() {
  for _ in $(seq $(($1 * 10))); do
    if ! kill -0 "$tarsk_pid" 2>/dev/null; then
      wait "$tarsk_pid"; exit_status=$?; tarsk_pid=; return 0
    fi
    sleep 0.1
  done
  exit_status=timeout
  return 1
}

# The window holds the X input focus once this returns (a hang-only deadline of 10 s):
# from then on what is typed goes to it, and the first key must count.
focus_window() {
  timeout 10 xdotool windowfocus --sync "$1" 2>/dev/null && return 0
  echo "the window $1 did not take the input focus within 10 s"
  return 1
}

quit_with_ctrl_q() {
  wait_window || return 1
  focus_window "$window" || return 1
  # Typed through XTEST into the focused window, as Ctrl+comma is. An event sent to the window
  # carries Control only in itself, while JUCE takes its modifier state again from each pointer
  # or crossing event, which carries the real one.
  xdotool key ctrl+q
  wait_exit 10 && return 0
  # What was on screen and what Tarsk said.
  import -window root "$keep/ks_TarskQuitTimeout.png" 2>/dev/null
  echo "windows: $(xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null | tr '\n' '|')"
  show_logs
  return 1
}

# The number of mapped windows named "Kestrune Tarsk": an alert of the program has that title too.
count_windows() { xdotool search --onlyvisible --name '^Kestrune Tarsk$' 2>/dev/null | wc -l; }

# Clicks at ($1, $2) of the window.
click_at() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep 0.7
}

geometry() { xdotool getwindowgeometry "$window" | tr -d ' ' | grep -E 'Position|Geometry' | sed 's/(.*//;s/.*://' | tr '\n' ' '; }

# Ctrl+comma shows "Tarsk Preferences", 450 x 500 and centred on the 1280 x 1024 screen,
# with its General page, and Escape hides it; shown again (the same window), its
# Keyboard and Recording buttons show their pages; back on General, Escape hides it.
# (A focused text field takes Escape for itself, as the framework's fields do.)
find_preferences() {
  prefs=
  for _ in $(seq 50); do
    prefs=$(xdotool search --onlyvisible --name '^Tarsk Preferences$' 2>/dev/null | head -1)
    [ -n "$prefs" ] && return 0
    sleep 0.1
  done
  return 1
}
show_preferences() {
  # A click on the empty end of the menu bar gives the main window the keyboard, and
  # the key is typed (XTEST), not sent to the window: with no window manager, a key
  # sent to the window once the preferences were hidden finds no target for the
  # window's own commands.
  xdotool mousemove --window "$window" 900 10 click 1
  sleep 0.3
  xdotool key ctrl+comma
  find_preferences
}
hide_preferences_with_escape() {
  xdotool windowfocus --sync "$prefs" 2>/dev/null
  sleep 0.3
  xdotool key Escape
  sleep 0.5
  ! xdotool search --onlyvisible --name '^Tarsk Preferences$' 2>/dev/null | grep -q .
}
click_page_button() { # $1: the button's index from 0
  xdotool mousemove --window "$prefs" $((1 + 70 * $1 + 35)) 36 click 1
  sleep 1
}
check_preferences() {
  show_preferences || { fail "Ctrl+comma showed no window \"Tarsk Preferences\""; return; }
  sleep 1
  read -r ppos psize <<<"$(xdotool getwindowgeometry "$prefs" | tr -d ' ' | grep -E 'Position|Geometry' | sed 's/(.*//;s/.*://' | tr '\n' ' ')"
  [ "$psize" = "450x500" ] || fail "the preferences window is $psize, not 450x500"
  [ "$ppos" = "415,262" ] || fail "the preferences window is at $ppos, not centred at 415,262"
  import -window root "$work/prefs.png" && cp "$work/prefs.png" "$keep/ks_TarskPreferences.png"
  hide_preferences_with_escape || fail "Escape did not hide the preferences"

  show_preferences || { fail "Ctrl+comma did not show the preferences again"; return; }
  click_page_button 2
  import -window root "$keep/ks_TarskPreferencesKeys.png"
  click_page_button 4
  import -window root "$keep/ks_TarskPreferencesRecording.png"
  click_page_button 3
  import -window root "$keep/ks_TarskPreferencesMidi.png"
  click_page_button 0
  import -window "$prefs" "$work/general.png"
  # The About page is the about box: credits and three picture links, not an empty page.
  click_page_button 5
  import -window "$prefs" "$work/about.png" && cp "$work/about.png" "$keep/ks_TarskPreferencesAbout.png"
  [ "$(convert "$work/about.png" -crop 450x120+0+330 -format '%k' info:)" -gt 20 ] \
    || fail "the About page shows no links"
  click_page_button 0
  hide_preferences_with_escape || fail "Escape on the General page did not hide the preferences"
  xdotool windowfocus --sync "$window" 2>/dev/null
}

# The audio page: Ctrl+comma, then its button (the second). The page (450 x 425 at y 75 of
# the window) shows the device box, and the routing diagram (330 x 115 at 60,362 of the
# window) its white and red lines (0.7 over black: #B3B3B3 and #B30000); "Dual Stereo" is
# then picked with clicks in the routing choice (140 x 20 at 240,332), and Ctrl+Q keeps
# routingMode 1 (check_audio_page_saved; the first run stores 0).
audio_count() { # $1 image, $2 geometry, $3 colour: the pixels of that colour there
  convert "$1" -crop "$2" +repage -fuzz 2% -fill black +opaque "$3" -fill white -opaque "$3" -format '%[fx:round(mean*w*h)]' info:
}
check_audio_page() {
  show_preferences || { fail "Ctrl+comma did not show the preferences for the audio page"; return; }
  click_page_button 1
  import -window "$prefs" "$work/audio.png" && cp "$work/audio.png" "$keep/ks_TarskPreferencesAudio.png"
  [ "$(audio_count "$work/audio.png" 330x115+60+362 '#B3B3B3')" -gt 20 ] || fail "the routing diagram shows no white line"
  [ "$(audio_count "$work/audio.png" 330x115+60+362 '#B30000')" -gt 20 ] || fail "the routing diagram shows no red line"
  # The device box: its own colours, not the page's background, from edge to edge.
  local box_colours
  box_colours=$(convert "$work/audio.png" -crop 354x20+45+96 +repage -unique-colors -format '%w' info:)
  [ "$box_colours" -gt 3 ] || fail "no device box on the audio page ($box_colours colours)"
  click_at_prefs() { xdotool mousemove --window "$prefs" "$1" "$2" click 1; sleep 0.7; }
  click_at_prefs 310 342
  # The menu lists the presets below the box, 20 pixels each: the second is "Dual Stereo".
  click_at_prefs 310 384
  import -window "$prefs" "$work/audio-dual.png" && cp "$work/audio-dual.png" "$keep/ks_TarskPreferencesAudioDual.png"
  click_page_button 0
  hide_preferences_with_escape || fail "Escape did not hide the preferences after the audio page"
  xdotool windowfocus --sync "$window" 2>/dev/null
}
check_audio_page_saved() {
  grep -q 'name="routingMode" val="1"' "$settings" || fail "routingMode is not 1 in the settings after picking \"Dual Stereo\": $(grep -o '<VALUE name="routingMode"[^>]*>' "$settings")"
}

# Only the starts without valid settings, one after another: each must quit by its first Ctrl+Q.
if [ -n "$first_starts" ]; then
  start_jack
  taken=0
  for i in $(seq "$first_starts"); do
    rm -rf "$XDG_CONFIG_HOME/Kestrune"
    kind="no settings"
    if [ $((i % 2)) = 0 ]; then
      mkdir -p "$(dirname "$settings")"; echo 'not <xml' >"$settings"; kind="unreadable settings"
    fi
    start_tarsk
    if ! wait_window; then
      fail "start $i ($kind): no window within 30 s"; show_logs; stop_pid "$tarsk_pid"; tarsk_pid=; continue
    fi
    if quit_with_ctrl_q && [ "$exit_status" = "0" ]; then
      taken=$((taken + 1))
    else
      fail "start $i ($kind): its first Ctrl+Q did not end Tarsk with status 0 within 10 s (status $exit_status)"
      stop_pid "$tarsk_pid"; tarsk_pid=
    fi
  done
  echo "$taken of $first_starts starts without valid settings quit by their first Ctrl+Q"
  exit $status
fi

# 0. The in-process tests that need a desktop.
for t in orva_SessionCommands_test orva_MixerKeys_test orva_PlayerComponentKeys_test ks_QueuedWindowEvents_test ks_MainWindow_test ks_PreferencesWindow_test ks_MainWindowSessions_test orva_ArtworkEditorComponent_test orva_DeckViewsOnScreen_test; do
  exe="$build/tests/$t"
  if [ ! -x "$exe" ]; then
    [ -n "${TARSK_THREADED_ONLY:-}" ] && { echo "skipped $t: not a threaded test"; continue; }
    fail "missing $exe"; continue
  fi
  ORVA_TEST_EXPECT_DISPLAY=1 "$exe" --gtest_color=no >"$work/$t.log" 2>&1 || { fail "$t"; cat "$work/$t.log"; }
done


# 1. First run.
start_jack
start_tarsk
# The bar: 98 rows below the window's 22 of menu bar. The logo on the left shows its
# orange label, the system monitor on the right its light clock, and neither slot
# paints its name (a slot with nothing in it writes that in #D3D3D3, with an outline).
count() { convert "$work/bar.png" -crop "$1" +repage -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:round(mean*w*h)]' info:; }
clock_light() { convert "$work/bar.png" -crop 101x98+1179+0 +repage -colorspace gray -threshold 60% -format '%[fx:round(mean*w*h)]' info:; }
# The window where and as large as it should be, its bar painted: the screen in
# $work/screen.png and the bar in $work/bar.png.
first_screen_up() {
  read -r pos size <<<"$(geometry)"
  [ "$pos" = "0,44" ] && [ "$size" = "1280x980" ] || return 1
  import -window root "$work/screen.png" && convert "$work/screen.png" -crop 1280x98+0+66 +repage "$work/bar.png" || return 1
  [ "$(count 101x98+0+0 '#F08730')" -gt 100 ] && [ "$(clock_light)" -gt 20 ]
}
# A window mapped and laid out at the size the settings keep.
window_sized() { [ "$(geometry | cut -d' ' -f2)" = "$1" ]; }
# A first start (no settings) up to its first screen, then Ctrl+Q: the later sections
# edit the settings and the session it keeps. $1 names the section.
first_start_then_quit() {
  rm -rf "$XDG_CONFIG_HOME/Kestrune"
  start_tarsk
  if wait_window && wait_for 60 first_screen_up; then
    quit_with_ctrl_q || fail "Ctrl+Q did not end the start before $1"
  else
    fail "the start before $1 showed no first screen within 60 s"; show_logs
  fi
}
if wait_window; then
  wait_for 60 first_screen_up || echo "the first screen was not up within 60 s; its last look is checked below"
  read -r pos size <<<"$(geometry)"
  [ "$pos" = "0,44" ] || fail "the window is at $pos, not 0,44"
  [ "$size" = "1280x980" ] || fail "the window is $size, not 1280x980"
  ports=$(jack_lsp 2>/dev/null)
  echo "$ports" | grep -q '^Tarsk:' || fail "jack_lsp lists no port of Tarsk: $ports"
  cp "$work/screen.png" "$keep/ks_TarskOnScreen.png"; cp "$work/bar.png" "$keep/ks_TarskBar.png"
  [ "$(count 101x98+0+0 '#F08730')" -gt 100 ] || fail "no logo in the bar's slot logoComponent"
  light=$(clock_light)
  [ "$light" -gt 20 ] || fail "no clock in the bar's slot systemMonitor ($light light pixels)"
  for slot in 101x98+0+0 101x98+1179+0; do
    [ "$(count $slot '#D3D3D3')" = "0" ] || fail "the bar's slot at $slot paints its name"
  done
  # greenyellow marks a picture slot that found no picture.
  greenyellow=$(convert "$work/screen.png" -fill black +opaque '#ADFF2F' -fill white -opaque '#ADFF2F' -format '%[fx:mean*w*h]' info:)
  [ "${greenyellow%.*}" = "0" ] || fail "$greenyellow greenyellow pixels on screen"
  xdotool search --onlyvisible --name '^Tarsk Preferences$' 2>/dev/null | grep -q . \
    && fail "the preferences window is on screen before it was asked for"
  # The session of a first start: KSSession.tlx, empty until saved, and no message about it.
  [ -f "$session" ] || fail "the first start made no $session"
  [ "$(count_windows)" = "1" ] || fail "a message came up on the first start"
  # File > Manage Collections (under Manage Missing Medias and Reload Tags) > Open Recent lists it.
  click_at 20 10
  click_at 60 113
  click_at 330 153
  import -window root "$work/recent.png" && cp "$work/recent.png" "$keep/ks_TarskOpenRecent.png"
  # The third submenu, with its one item, covers the session view there.
  crop() { convert "$1" -crop 80x14+500+191 -colorspace gray -format '%[fx:mean]' info:; }
  [ "$(crop "$work/recent.png")" != "$(crop "$work/screen.png")" ] || fail "no Open Recent submenu on screen"
  xdotool key Escape; sleep 0.3; xdotool key Escape; sleep 0.3; xdotool key Escape; sleep 0.5
  check_preferences
  check_audio_page
  quit_with_ctrl_q || fail "Ctrl+Q did not end Tarsk within 10 s"
  [ "$exit_status" = "0" ] || { fail "exit status $exit_status after Ctrl+Q"; cat "$work/tarsk.log"; }
  check_audio_page_saved
else
  fail "no window \"Kestrune Tarsk\" within 30 s"; show_logs
fi
[ -f "$settings" ] || fail "no $settings"
grep -q '<PROPERTIES' "$settings" || fail "the settings file is not a PROPERTIES file"
grep -q "$JACK_DEFAULT_SERVER\|audioOutputDeviceName" "$settings" || fail "the settings name no JACK device"
[ -d "$HOME/.config/Kestrune/Tarsk/Crashes" ] || [ -d "$XDG_CONFIG_HOME/Kestrune/Tarsk/Crashes" ] \
  || find "$HOME" -type d -name Crashes | grep -q . || fail "no Crashes folder"
logs=$(find "$HOME" -type d -name Logs | head -1)
[ -n "$logs" ] || fail "no Logs folder after quitting"
[ -z "$(ls -A "$logs" 2>/dev/null)" ] || fail "the Logs folder is not empty"
grep -q '<Collection>' "$session" || fail "quitting did not save the session into $session"
grep -q 'KSSession.tlx' "$settings" || fail "the settings list no recent session KSSession.tlx"

# 2. The size kept: resized to 800 x 600, it starts so again.
start_tarsk
if wait_window; then
  wait_for 60 window_sized 1280x980 || fail "the second run's window never reached its kept 1280x980"
  # The server has the new size before the key below: Tarsk hears of it first.
  xdotool windowsize "$window" 800 600
  wait_for 30 window_sized 800x600 || fail "the window did not take 800x600"
  quit_with_ctrl_q || fail "Ctrl+Q did not end the second run"
  start_tarsk
  if wait_window; then
    wait_for 60 window_sized 800x600
    read -r pos size <<<"$(geometry)"
    [ "$size" = "800x600" ] || fail "restarted at $size, not 800x600"
    [ "$(count_windows)" = "1" ] || fail "a message came up when the session was opened again"
    quit_with_ctrl_q || fail "Ctrl+Q did not end the third run"
    [ "$exit_status" = "0" ] || fail "exit status $exit_status"
  else fail "no window on the restart"; show_logs; fi
else fail "no window on the second run"; show_logs; fi

# 3. SIGTERM quits, with status 0.
start_tarsk
if wait_window; then
  kill -TERM "$tarsk_pid"
  wait_exit 10 || fail "SIGTERM did not end Tarsk"
  [ "$exit_status" = "0" ] || fail "exit status $exit_status after SIGTERM"
else fail "no window before SIGTERM"; show_logs; fi

# 4. --alloc-break= 1: quits right after start-up.
start_tarsk --alloc-break= 1
wait_exit 30 || fail "--alloc-break= 1 did not quit"
[ "$exit_status" = "0" ] || { fail "exit status $exit_status with --alloc-break="; cat "$work/tarsk.log"; }

# 5. Unreadable settings: it starts, and keeps them aside.
echo 'not <xml' >"$settings"
start_tarsk
if wait_window; then
  sleep 1
  [ -f "$settings.unreadable" ] || fail "the unreadable settings were not kept as Tarsk.settings.unreadable"
  quit_with_ctrl_q || fail "Ctrl+Q did not end the run with unreadable settings within 10 s"
  [ "$exit_status" = "0" ] || fail "exit status $exit_status with unreadable settings"
else fail "no window with unreadable settings"; show_logs; fi

# 6. A first start killed with SIGKILL leaves an empty KSSession.tlx and maybe no recent
# list: the next start opens that file, with no message, and quitting saves it.
rm -rf "$XDG_CONFIG_HOME/Kestrune"
start_tarsk
if wait_window; then
  # The window maps before the panels are built and the session file made: killed once
  # the file is there (a deadline only a hang misses; the deck panels take their time
  # under a loaded machine).
  for _ in $(seq 100); do [ -f "$session" ] && break; sleep 0.1; done
  sleep 0.5
  kill -KILL "$tarsk_pid"; wait "$tarsk_pid" 2>/dev/null; tarsk_pid=
  [ -f "$session" ] && [ ! -s "$session" ] || fail "the killed first start left no empty $session"
  start_tarsk
  if wait_window; then
    sleep 2
    [ "$(count_windows)" = "1" ] || { fail "a message came up after the killed start"; import -window root "$keep/ks_TarskAfterKill.png"; }
    quit_with_ctrl_q || fail "Ctrl+Q did not end the run after the killed start"
    [ "$exit_status" = "0" ] || fail "exit status $exit_status after the killed start"
    grep -q '<Collection>' "$session" || fail "the session was not saved after the killed start"
    others=$(ls "$XDG_CONFIG_HOME/Kestrune/Tarsk" | grep -v '^KSSession.tlx$' | grep '\.tlx$')
    [ -z "$others" ] || fail "other sessions were made: $others"
  else fail "no window after the killed start"; show_logs; fi
else fail "no window before SIGKILL"; show_logs; fi

# 6b. A crash: kill -SEGV leaves one "Tarsk.<seconds>.dmp" in the crash folder that lists
# the message thread and the program's named threads, and Tarsk ends by SIGSEGV. The
# sanitizer's fatal-signal handlers are off for this run: they would end it first.
# Not in the ThreadSanitizer build (the threaded-only one), whose runtime holds signals
# back from threads and keeps a thread of its own that blocks them.
crashes="$XDG_CONFIG_HOME/Kestrune/Tarsk/Crashes"
rm -f "$crashes"/*.dmp
if [ -n "${TARSK_THREADED_ONLY:-}" ]; then
  echo "skipped the crash dump: ThreadSanitizer build"
else
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:detect_leaks=0" \
    start_tarsk
  # The framework's timer thread names itself once it runs, which can come after the
  # window maps: the crash waits for it (a hang-only deadline), as the dump must list it.
  timer_thread_up() { grep -qx 'JUCE Timer' /proc/"$tarsk_pid"/task/*/comm 2>/dev/null; }
  if wait_window; then
    wait_for 30 timer_thread_up || fail "no thread named \"JUCE Timer\" within 30 s of the window"
    kill -SEGV "$tarsk_pid"
    wait_exit 10 || fail "SIGSEGV did not end Tarsk within 10 s"
    [ "$exit_status" = "139" ] || fail "Tarsk ended with status $exit_status after SIGSEGV, not by that signal"
    dumps=$(ls "$crashes" 2>/dev/null | grep -E '^Tarsk\.[0-9]+\.dmp$')
    if [ "$(echo "$dumps" | grep -c .)" = "1" ]; then
      dump="$crashes/$dumps"
      grep -q '^signal: 11 SIGSEGV$' "$dump" || fail "the dump does not name SIGSEGV"
      # Each thread's line, then its first return address. Threads whose names are longer
      # than the kernel's 15 bytes keep their creator's name, "Tarsk".
      stacks=$(grep -E -A1 '^(crashing )?thread [0-9]+ ' "$dump")
      echo "$stacks" | grep -A1 -E '^crashing thread [0-9]+ "Tarsk"$' | grep -q '^  0x' \
        || fail "the dump has no stack of the message thread: $stacks"
      echo "$stacks" | grep -A1 -E '^thread [0-9]+ "JUCE Timer"$' | grep -q '^  0x' \
        || fail "the dump has no stack of the timer thread: $stacks"
      [ "$(echo "$stacks" | grep -c '^thread ')" -ge 3 ] || fail "the dump lists too few threads: $stacks"
      ! echo "$stacks" | grep -q 'no answer' || fail "a thread of Tarsk did not answer: $stacks"
      grep -q '^maps:$' "$dump" || fail "the dump has no maps"
      grep -q '^end of dump$' "$dump" || fail "the dump is not whole"
    else
      fail "not one Tarsk.<seconds>.dmp in $crashes: $(ls "$crashes" 2>&1 | tr '\n' ' ')"
    fi
  else fail "no window before SIGSEGV"; show_logs; fi
fi

# 8. The mixer on a server with 4 capture and 6 playback channels, the device's inputs
# 1-2 (line A) in the set-up: the panel fills its slot with its pictures; with jack_metro
# on those inputs a click on line switch A lights channel A's meter and the master meter,
# and a click on cue switch A changes its picture. The mixer's place: the session view
# starts below the menu bar (22) and the bar (98); the panel is 286 wide at x 497 of it.
mixer_x=497; mixer_y=$((44 + 22 + 98))
stop_pid "$jackd_pid"; jackd_pid=
start_jack -C 4 -P 6
python3 - "$settings" <<'PY' || fail "the device set-up could not be given inputs 1-2"
import sys, xml.etree.ElementTree as ET
path = sys.argv[1]
tree = ET.parse(path)
for value in tree.getroot().iter('VALUE'):
    if value.get('name') == 'audioDeviceManager':
        # The settings keep the set-up as a nested element (or, written by hand, as text).
        nested = value.find('DEVICESETUP')
        setup = nested if nested is not None else ET.fromstring(value.get('val'))
        setup.set('audioInputDeviceName', setup.get('audioOutputDeviceName', 'system'))
        setup.set('audioDeviceInChans', '11')
        if nested is None:
            value.set('val', ET.tostring(setup, encoding='unicode'))
        break
else:
    sys.exit(1)
tree.write(path, encoding='UTF-8', xml_declaration=True)
PY
start_tarsk
if wait_window; then
  sleep 2
  shot() { import -window root "$work/$1.png"; }
  # Pixels of the panel's area ($2: WxH+X+Y in the panel) near colour $3.
  near() { convert "$work/$1.png" -crop "$2" +repage -fuzz 18% -fill black +opaque "$3" -fill white -opaque "$3" -format '%[fx:round(mean*w*h)]' info:; }
  at() { echo "$1+$((mixer_x + $2))+$((mixer_y + $3))"; }
  # The panel is painted once its knobs show, under a deadline only a hang misses.
  for _ in $(seq 100); do
    shot mixer
    [ "$(near mixer "$(at 39x39 72 32)" '#444444')" -gt 200 ] && break
    sleep 0.1
  done
  cp "$work/mixer.png" "$keep/ks_TarskMixer.png"
  [ "$(near mixer "$(at 286x360 0 0)" '#ADFF2F')" = "0" ] || fail "greenyellow in the mixer's slot"
  # The knobs' grey discs at their slots: gain A (547, 111) and master (569, 32), 39 x 39.
  [ "$(near mixer "$(at 39x39 50 111)" '#444444')" -gt 200 ] || fail "no gain knob A at its slot"
  [ "$(near mixer "$(at 39x39 72 32)" '#444444')" -gt 200 ] || fail "no master knob at its slot"
  ins=$(jack_lsp -p 2>/dev/null | awk '/^Tarsk:/ {port=$0} /input/ && port {print port; port=""} /^[^\t]/ && !/^Tarsk:/ {port=""}' | head -2)
  # A tick every 50 ms: the wait for the next one is a small part of the time measured.
  jack_metro -b 1200 -D 40 >/dev/null 2>&1 &
  metro_pid=$!
  sleep 1
  metro=$(jack_lsp 2>/dev/null | grep -m1 '^metro:')
  [ -n "$metro" ] && [ -n "$ins" ] || fail "no metronome port ($metro) or no Tarsk inputs ($ins)"
  for port in $ins; do jack_connect "$metro" "$port" || fail "jack_connect $metro $port"; done
  # Meters: channel A's at (81, 158), 10 x 151; the master's at (133, 94), 20 x 214.
  shot before
  # The panel filmed at 50 frames a second by ffmpeg's X11 grabber, each frame stamped
  # with the wall-clock time it was grabbed: the first frame after the click with both
  # meters lit times the light-up to a frame. The click's time is taken before xdotool
  # starts, so the figure is an upper bound; two seconds of film, a hang-only deadline.
  film="$work/film"; mkdir -p "$film"
  ffmpeg -nostdin -loglevel info -use_wallclock_as_timestamps 1 -f x11grab -draw_mouse 0 -framerate 50 \
    -video_size 286x360 -i "$DISPLAY+$mixer_x,$mixer_y" -frames:v 100 -copyts -vf showinfo \
    -fps_mode passthrough "$film/f%03d.png" 2>"$film/log" &
  film_pid=$!
  for _ in $(seq 300); do [ -e "$film/f003.png" ] && break; sleep 0.1; done
  clicked=$(date +%s%N)
  xdotool mousemove --window "$window" $((mixer_x + 47)) $((mixer_y - 44 + 91)) click 1
  for _ in $(seq 300); do kill -0 "$film_pid" 2>/dev/null || break; sleep 0.1; done
  stop_pid "$film_pid"
  lit=
  while read -r n pts; do
    [ "$pts" -ge $((clicked / 1000)) ] || continue
    frame=$(printf 'film/f%03d' $((n + 1)))
    if [ "$(near "$frame" 10x151+81+158 '#F0C830')" -gt 20 ] && [ "$(near "$frame" 20x214+133+94 '#F08730')" -gt 20 ]; then
      lit=$(( (pts - clicked / 1000) / 1000 )); cp "$work/$frame.png" "$keep/ks_TarskMixerLineA.png"; break
    fi
  done < <(sed -n 's/.*n: *\([0-9]*\) pts: *\([0-9]*\).*/\1 \2/p' "$film/log")
  if [ -n "$lit" ]; then echo "line A lit channel A's meter and the master meter $lit ms after the click (frames 20 ms apart)"
  else fail "line A did not light channel A's meter and the master meter in the film's 2 s"; fi
  [ "$(near before "$(at 10x151 81 158)" '#F0C830')" -le 20 ] || fail "channel A's meter was lit before line A was chosen"
  cue() { convert "$work/$1.png" -crop "$(at 61x29 2 28)" +repage -colorspace gray -format '%[fx:mean]' info:; }
  shot cue_off
  click_at $((mixer_x + 32)) $((mixer_y - 44 + 42))
  # Until the switch shows its new picture, under a deadline only a hang misses.
  changed=
  for _ in $(seq 100); do
    shot cue_on
    [ "$(cue cue_off)" != "$(cue cue_on)" ] && { changed=1; break; }
    sleep 0.1
  done
  [ -n "$changed" ] || fail "cue switch A's picture did not change within 10 s of a click"
  stop_pid "$metro_pid"
  quit_with_ctrl_q || fail "Ctrl+Q did not end the mixer run"
else fail "no window for the mixer run"; show_logs; fi

# 9. The decks, on the dummy JACK server: an MP3 made by lame, in the session's
# collection, is dragged from the collection's first row onto deck A; a click into deck
# A and Space play it. Two screenshots about a second of the deck's sound apart: deck A's
# times changed and its waveform slid left by a pixel for each 10 ms of that sound, within
# what the moments of the two shots allow (the sound measured by jack_rec's recording of
# the master, which runs on the server's clock, as the deck does: a busy machine's dummy
# server may run behind the wall clock); its play button is lit (and dark again once Space
# paused it);
# deck B's panel did not change; nothing is greenyellow. Keypad
# plus then moves deck A's pitch display (the step comes 250 ms after the key), and Tab
# moves the focus light from deck A to deck B. The
# decks' places on the 1280 x 1024 screen: deck A's panel at 0,164, 497 wide; deck B's
# at 783,164; the collection's first row at 160,590.
sox -n -r 44100 -c 2 -b 16 "$work/decks.wav" synth 40 sine 220 tremolo 0.37 90 tremolo 1.3 40 \
  && lame --quiet --tt "Deck Song" --ta "Deck Tone" "$work/decks.wav" "$work/decks.mp3" \
  || fail "sox and lame did not make the deck's MP3"
mkdir -p "$(dirname "$session")"
/usr/bin/python3 - "$session" "$work/decks.mp3" <<'PY' || fail "could not write the session with the deck's track"
import sys, xml.etree.ElementTree as ET
session, track = sys.argv[1:3]
collection = ET.Element('Collection')
tracks = ET.SubElement(collection, 'Tracks')
ET.SubElement(tracks, 'T1', {'TrackID': '1', 'Location': track, 'Name': 'Deck Song', 'Artist': 'Deck Tone', 'State': '1'})
ET.SubElement(collection, 'Playlists')
ET.ElementTree(collection).write(session, xml_declaration=True, encoding='UTF-8')
PY
# A crop's pixels as one line of text, to compare two shots of one place.
pixels() { convert "$1" -crop "$2" +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1; }
# The pixels of a shot's crop ($2) near a colour ($3).
lit() { convert "$work/$1.png" -crop "$2" +repage -fuzz 10% -fill black +opaque "$3" -fill white -opaque "$3" -format '%[fx:round(mean*w*h)]' info:; }
# The mean grey of each column of a crop, one number a line.
columns() { convert "$1" -crop "$2" +repage -colorspace gray -scale "${2%%x*}x1!" -depth 16 txt:- | sed -n 's/^[0-9]*,0: (\([0-9.]*\).*/\1/p'; }
shot_at() { # $1 name: the screen into $work/$1.png, the moments before and after in ns
  local before after
  before=$(date +%s%N); import -window root "$work/$1.png"; after=$(date +%s%N)
  eval "${1}_from=$before ${1}_to=$after"
}
deck_a_elapsed=140x30+30+398 deck_a_remaining=140x30+205+398 deck_a_pitch=45x30+455+398
deck_a_wave=400x170+10+200 deck_a_play=60x38+430+436 deck_b=497x366+783+164
# jack_rec's recording of the master, for the sound played between two shots: its size in
# bytes, and a shot with the sizes before and after it ($1_rec_from, $1_rec_to).
decks_rec="$work/decks-rec.wav"
shot_rec() {
  local before after
  before=$(file_bytes "$decks_rec"); shot_at "$1"; after=$(file_bytes "$decks_rec")
  eval "${1}_rec_from=$before ${1}_rec_to=$after"
}
start_tarsk
# Deck A's empty panel painted and still, and the collection's first row written: two
# shots 0.3 s apart alike there, and neither place one plain colour.
decks_shown() {
  shot_at empty; sleep 0.3; shot_at empty_again
  for place in $deck_a_remaining $deck_a_play 200x16+90+582; do
    plain "$work/empty.png" $place && return 1
    [ "$(pixels "$work/empty.png" $place)" = "$(pixels "$work/empty_again.png" $place)" ] || return 1
  done
}
if wait_window; then
  wait_for 60 decks_shown || fail "deck A's panel and the collection's first row were not shown and still within 60 s"
  # The drag: pressed on the row, moved over deck A's waveform in steps, released.
  xdotool mousemove 160 590 mousedown 1
  for step in $(seq 1 10); do xdotool mousemove $((160 + step * 4)) $((590 - step * 30)); sleep 0.05; done
  sleep 0.5; xdotool mouseup 1
  # Loaded once the remaining time shows the track's length (a hang-only deadline).
  loaded=
  for _ in $(seq 100); do
    shot_at loaded
    [ "$(pixels "$work/loaded.png" $deck_a_remaining)" != "$(pixels "$work/empty.png" $deck_a_remaining)" ] && { loaded=1; break; }
    sleep 0.2
  done
  [ -n "$loaded" ] || { fail "the row dragged onto deck A loaded nothing within 20 s"; cp "$work/loaded.png" "$keep/ks_TarskDecksNotLoaded.png"; }
  sleep 1
  record_master "$decks_rec"
  click_at 100 $((177 - 44))
  xdotool key space
  playing=
  for _ in $(seq 100); do
    shot_rec first
    [ "$(pixels "$work/first.png" $deck_a_elapsed)" != "$(pixels "$work/loaded.png" $deck_a_elapsed)" ] && { playing=1; break; }
    sleep 0.1
  done
  [ -n "$playing" ] || fail "a click into deck A and Space did not play it within 10 s"
  # Held until the recording has grown by a second of 16-bit stereo at 44100 Hz, under a
  # hang-only deadline of 30 s.
  for _ in $(seq 300); do
    [ $(( $(file_bytes "$decks_rec") - first_rec_to )) -ge $(( 44100 * 4 )) ] && break
    sleep 0.05
  done
  shot_rec second
  stop_pid "$master_rec_pid"; master_rec_pid=
  cp "$work/second.png" "$keep/ks_TarskDecks.png"
  for place in $deck_a_elapsed $deck_a_remaining; do
    [ "$(pixels "$work/first.png" $place)" != "$(pixels "$work/second.png" $place)" ] || fail "deck A's time at $place did not move while it played"
  done
  [ "$(pixels "$work/first.png" $deck_b)" = "$(pixels "$work/second.png" $deck_b)" ] || fail "deck B's panel changed while deck A played"
  # The play button's body is lit in yellow while the deck plays (only its glyph when not).
  [ "$(lit second $deck_a_play '#F0C830')" -gt 1500 ] || fail "deck A's play button is not lit while it plays"
  greenyellow=$(convert "$work/second.png" -fill black +opaque '#ADFF2F' -fill white -opaque '#ADFF2F' -format '%[fx:round(mean*w*h)]' info:)
  [ "$greenyellow" = "0" ] || fail "$greenyellow greenyellow pixels with the decks shown"
  # The waveform's shift: the one that best lays the first shot's columns over the
  # second's (the play head's columns left out). It lies between the sound recorded from
  # the end of the first shot to the start of the second and that from the start of the
  # first to the end of the second, a pixel for each 10 ms; widened by jack_rec's ring
  # buffer, which may hold sound played that has not reached the file yet,
  # and by 10 pixels for the moments the view last painted.
  columns "$work/first.png" $deck_a_wave >"$work/first.columns"
  columns "$work/second.png" $deck_a_wave >"$work/second.columns"
  read -r shift low high <<<"$(/usr/bin/python3 - "$work/first.columns" "$work/second.columns" \
      "$first_rec_from" "$first_rec_to" "$second_rec_from" "$second_rec_to" "$rec_ring" <<'PY'
import sys
a = [float(v) for v in open(sys.argv[1])]
b = [float(v) for v in open(sys.argv[2])]
f0, f1, s0, s1 = (int(v) // 4 for v in sys.argv[3:7])  # frames of 16-bit stereo
pixel, ring = 441, int(sys.argv[7])
head = range(195, 210)  # the play head in the crop
def cost(s):
    pairs = [(a[x + s], b[x]) for x in range(len(b) - s) if x not in head and x + s not in head]
    return sum(abs(p - q) for p, q in pairs) / max(1, len(pairs))
best = min(range(0, 200), key=cost)
print(best, (s0 - f1 - ring) // pixel - 10, (s1 - f0 + ring) // pixel + 10)
PY
)"
  echo "deck A's waveform slid $shift pixels between the shots ($low to $high allowed by $(( (second_rec_from - first_rec_to) / 4 )) to $(( (second_rec_to - first_rec_from) / 4 )) frames recorded)"
  [ -n "$shift" ] && [ "$shift" -ge "$low" ] && [ "$shift" -le "$high" ] || fail "deck A's waveform slid $shift pixels, not $low to $high"
  # Keypad plus: the pitch display of deck A changes (a hang-only deadline of 5 s).
  shot_at pitch_before
  pressed=$(date +%s%N)
  xdotool key KP_Add
  moved=
  for _ in $(seq 50); do
    shot_at pitch_after
    [ "$(pixels "$work/pitch_after.png" $deck_a_pitch)" != "$(pixels "$work/pitch_before.png" $deck_a_pitch)" ] && { moved=$(( (pitch_after_to - pressed) / 1000000 )); break; }
    sleep 0.1
  done
  if [ -n "$moved" ]; then echo "keypad plus moved deck A's pitch display within $moved ms"
  else fail "keypad plus did not move deck A's pitch display within 5 s"; cp "$work/pitch_after.png" "$keep/ks_TarskDecksPitch.png"; fi
  # Paused again (a playing deck makes Ctrl+Q ask first).
  xdotool key space
  sleep 0.5
  # Tab hands the keyboard to deck B: its focus light (at the top of its panel) comes
  # on in red, deck A's goes out (a hang-only deadline of 5 s).
  light_a=140x14+160+161 light_b=140x14+940+161
  shot_at tab_before
  [ "$(lit tab_before $light_a '#F0C830')" -gt 500 ] || fail "deck A's focus light is not lit while it has the keyboard"
  [ "$(lit tab_before $deck_a_play '#F0C830')" -lt 600 ] || fail "deck A's play button is still lit once paused"
  xdotool key Tab
  switched=
  for _ in $(seq 25); do
    shot_at tab_after
    [ "$(lit tab_after $light_b '#F04630')" -gt 500 ] && [ "$(lit tab_after $light_a '#F0C830')" = "0" ] && { switched=1; break; }
    sleep 0.1
  done
  [ -n "$switched" ] || { fail "Tab did not move the focus light from deck A to deck B"; cp "$work/tab_after.png" "$keep/ks_TarskDecksTab.png"; }
  quit_with_ctrl_q || fail "Ctrl+Q did not end the decks' run"
  [ "$exit_status" = "0" ] || fail "exit status $exit_status after the decks' run"
  grep -q "AddressSanitizer\|runtime error" "$work/tarsk.log" && { fail "the sanitizers spoke in the decks' run:"; cat "$work/tarsk.log"; }
else fail "no window for the decks' run"; show_logs; fi

# 7. No JACK (and no sound card): the message, Return, Ctrl+Q.
stop_pid "$jackd_pid"; jackd_pid=
start_tarsk
if wait_window; then
  for _ in $(seq 100); do
    box=$(xdotool search --onlyvisible --name '^Tarsk$' 2>/dev/null | head -1)
    [ -n "$box" ] && break
    sleep 0.1
  done
  if [ -n "$box" ]; then
    sleep 1
    import -window root "$keep/ks_TarskNoDevice.png"
    # Typed through XTEST into the focused box; the main window takes the focus only
    # once the box has gone (a hang-only deadline of 10 s).
    focus_window "$box" && xdotool key Return 2>/dev/null
    for _ in $(seq 100); do
      xdotool search --onlyvisible --name '^Tarsk$' >/dev/null 2>&1 || break
      sleep 0.1
    done
    xdotool search --onlyvisible --name '^Tarsk$' >/dev/null 2>&1 && fail "the message box did not close on Return"
  else
    fail "no message box about the missing device"
  fi
  quit_with_ctrl_q || fail "Ctrl+Q did not end the run without JACK"
  [ "$exit_status" = "0" ] || fail "exit status $exit_status without JACK"
else fail "no window without JACK"; show_logs; fi

# 8. The media rack's Collection over a session of about 300 tracks made here (MP3 by
# lame, FLAC, Ogg Vorbis and M4A, a tone each, tags from a fixed table), with keys bound
# in "keyMappings" before the start: typing an artist into the search field narrows the
# table, F9 (next) and F10 (select A) load that artist's one MP3 onto deck A; after
# quitting its POPM play counter is 1, no other file changed and the session holds its
# "Counter" 1 and "Last Played". Keys twice within the load guard count once, after it
# twice; Delete removes the selected row from the session; a file dragged from another
# program's window joins it; a quit 100 ms after a load leaves AddressSanitizer silent.
music="$work/music"
mkdir -p "$music"
artists=(Ada Bix Cyd Dov Eli Fay Gus Hal Ida Jon)
make_track() { # $1 index, $2 extension
  local n=$1 ext=$2 artist="${artists[$(($1 % 10))]} Tone" title="Song $1" wav="$work/tone.wav" out="$music/track$1.$2"
  case "$ext" in
    mp3) lame --quiet --tt "$title" --ta "$artist" "$wav" "$out" ;;
    flac) flac --silent -T "TITLE=$title" -T "ARTIST=$artist" -o "$out" "$wav" ;;
    ogg) oggenc --quiet -t "$title" -a "$artist" -o "$out" "$wav" ;;
    m4a) ffmpeg -v error -y -i "$wav" -c:a aac -metadata title="$title" -metadata artist="$artist" "$out" ;;
  esac
}
sox -n -r 44100 -c 2 -b 16 "$work/tone.wav" synth 0.5 sine 440 vol 0.5
for i in $(seq 1 300); do
  case $((i % 10)) in 1) ext=flac ;; 2) ext=ogg ;; 3) ext=m4a ;; *) ext=mp3 ;; esac
  make_track "$i" "$ext" || fail "the encoder did not make track $i.$ext"
done
# The one track of "Zed Quill", an MP3, and the one of "Yan Quill", loaded twice below.
sox -n -r 44100 -c 2 -b 16 "$work/tone.wav" synth 2 sine 660 vol 0.5
lame --quiet --tt "Quill Song" --ta "Zed Quill" "$work/tone.wav" "$music/zed.mp3"
lame --quiet --tt "Other Quill" --ta "Yan Quill" "$work/tone.wav" "$music/yan.mp3"
(cd "$music" && sha256sum * | sort -k2) >"$work/hashes.before"

# A first start makes the settings; then the keys and the session are written.
start_jack
first_start_then_quit "the collection"
/usr/bin/python3 - "$settings" "$session" "$music" <<'PY' || fail "could not write the keys and the session"
import os, sys, xml.etree.ElementTree as ET
settings, session, music = sys.argv[1:4]
tree = ET.parse(settings)
root = tree.getroot()
for v in root.findall('VALUE'):
    if v.get('name') == 'keyMappings':
        root.remove(v)
keys = {'20055': 'F9', '20058': 'F10', '20059': 'F11'}
mapping = ''.join('<MAPPING commandId="%s" description="" key="%s"/>' % (c, k) for c, k in keys.items())
ET.SubElement(root, 'VALUE', name='keyMappings', val='<KEYMAPPINGS basedOnDefaults="1">%s</KEYMAPPINGS>' % mapping)
tree.write(settings, xml_declaration=True, encoding='UTF-8')
import mutagen
collection = ET.Element('Collection')
tracks = ET.SubElement(collection, 'Tracks')
for i, name in enumerate(sorted(os.listdir(music)), 1):
    path = os.path.join(music, name)
    tags = mutagen.File(path, easy=True)
    ET.SubElement(tracks, 'T%d' % i, {'TrackID': str(i), 'Location': path, 'Name': tags['title'][0],
                                      'Artist': tags['artist'][0], 'State': '1'})
ET.SubElement(collection, 'Playlists')
ET.ElementTree(collection).write(session, xml_declaration=True, encoding='UTF-8')
PY
tlx_track() { # the attributes of the track with that file name, one per line
  /usr/bin/python3 - "$session" "$1" <<'PY'
import re, signal, sys, xml.etree.ElementTree as ET
# Read through "grep -q", which stops at the first line it wants: end quietly then.
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
# The program names each track's element by its position, a number, which a strict XML
# parser refuses: it is renamed before parsing.
text = re.sub(r'<(/?)([0-9])', r'<\1T\2', open(sys.argv[1], encoding='utf-8').read())
for t in ET.fromstring(text).find('Tracks'):
    if t.get('Location', '').endswith('/' + sys.argv[2]):
        for k, v in sorted(t.attrib.items()):
            print('%s=%s' % (k, v))
PY
}
popm_count() {
  /usr/bin/python3 -c "import sys, mutagen.id3 as i; print(sum(f.count for f in i.ID3(sys.argv[1]).getall('POPM')))" "$1"
}
type_in_search() { # clicks into the rack's search field and types the text, then waits for its notice
  xdotool mousemove --window "$window" "$search_x" "$search_y" click 1
  sleep 0.5
  xdotool key ctrl+a BackSpace
  xdotool type --delay 50 "$1"
  sleep 1
}
# Window coordinates in the first start's 1280 x 980 window: the search field in the
# rack's header, the table's first row, the rack's label and header row on screen.
search_x=1045 search_y=501 row_x=160 row_y=546
crop_count() { convert "$1" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" -format '%[fx:round(mean*w*h)]' info:; }
# The rack up with the session's tracks: its light grey label painted and the table's
# first row written (not one plain colour), in $work/up.png.
rack_shown() {
  import -window root "$work/up.png" || return 1
  [ "$(crop_count "$work/up.png" 200x20+90+537 '#C6CED9')" -gt 30 ] && ! plain "$work/up.png" 200x16+90+582
}
start_tarsk
if wait_window; then
  wait_for 60 rack_shown || fail "the rack did not show the session's tracks within 60 s"
  wait_window # mapped anew while starting: the id found first may be gone
  import -window root "$work/collection.png" && cp "$work/collection.png" "$keep/ks_TarskCollection.png"
  # The label "Collection (302 medias)" in light grey, the table's header row in several
  # shades, where the empty slot painted only its name; and no picture slot left empty.
  label=$(crop_count "$work/collection.png" 200x20+90+537 '#C6CED9')
  [ "$label" -gt 30 ] || fail "no Collection label in the rack's header ($label light pixels)"
  shades=$(convert "$work/collection.png" -crop 1100x20+85+561 +repage -format '%k' info:)
  [ "$shades" -gt 10 ] || fail "no header row over the collection table ($shades colours)"
  greenyellow=$(crop_count "$work/collection.png" 1280x1024+0+0 '#ADFF2F')
  [ "$greenyellow" = "0" ] || fail "$greenyellow greenyellow pixels with the collection shown"
  focus_window "$window"
  type_in_search "Zed Quill"
  xdotool key F9; sleep 0.3; xdotool key F10; sleep 1.5
  import -window root "$keep/ks_TarskCollectionLoaded.png"
  quit_with_ctrl_q || fail "Ctrl+Q did not end the run with the collection"
  [ "$exit_status" = "0" ] || fail "exit status $exit_status after loading from the collection"
else fail "no window with the collection"; show_logs; fi
[ "$(popm_count "$music/zed.mp3")" = "1" ] || fail "zed.mp3's play counter is $(popm_count "$music/zed.mp3"), not 1"
(cd "$music" && sha256sum * | sort -k2) >"$work/hashes.after"
changed=$(diff "$work/hashes.before" "$work/hashes.after" | grep '^>' | awk '{print $3}' | tr '\n' ' ')
[ "$changed" = "zed.mp3 " ] || fail "the files changed by the load: $changed (only zed.mp3 was to)"
tlx_track zed.mp3 | grep -qx 'Counter=1' || fail "the session does not hold Counter 1 for zed.mp3: $(tlx_track zed.mp3 | tr '\n' ' ')"
tlx_track zed.mp3 | grep -q '^LastPlayed=[0-9]' || fail "the session holds no Last Played for zed.mp3"

# Under "Quill": yan.mp3 then zed.mp3. A second select A right after the first (with
# zed selected in between) is refused; one after the guard's 400 ms loads zed. Then yan's
# row goes with Delete, zed loads onto deck B and the program quits 100 ms later.
start_tarsk
if wait_window; then
  wait_for 60 rack_shown || fail "the rack did not show the session's tracks within 60 s"
  wait_window # mapped anew while starting: the id found first may be gone
  focus_window "$window"
  type_in_search "Quill"
  xdotool key F9; sleep 0.3
  xdotool key --delay 40 F10 F9 F10
  sleep 0.8; xdotool key F10; sleep 1
  xdotool mousemove --window "$window" "$row_x" "$row_y" click 1; sleep 0.5
  xdotool key Delete; sleep 1
  import -window root "$keep/ks_TarskCollectionDeleted.png"
  # A file dragged in from another program's window and dropped on the table.
  oggenc --quiet -t "Dropped Song" -a "Xan Drop" -o "$music/dropped.ogg" "$work/tone.wav"
  "$build/tests/ks_DragSource" 900 250 "$music/dropped.ogg" >"$work/drag.log" 2>&1 &
  drag_pid=$!
  for _ in $(seq 100); do grep -q shown "$work/drag.log" && break; sleep 0.1; done
  sleep 0.5
  xdotool mousemove 1000 310 mousedown 1
  for step in $(seq 1 10); do xdotool mousemove $((1000 - step * 40)) $((310 + step * 50)); sleep 0.05; done
  sleep 0.5; xdotool mouseup 1
  for _ in $(seq 100); do kill -0 "$drag_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$drag_pid" 2>/dev/null; then
    fail "the drag from another window did not end with a drop within 10 s"; cat "$work/drag.log"; kill "$drag_pid"
  fi
  wait "$drag_pid" 2>/dev/null
  sleep 2
  import -window root "$keep/ks_TarskCollectionDropped.png"
  xdotool key F9; sleep 0.3; xdotool key F11; sleep 0.1
  quit_with_ctrl_q || fail "Ctrl+Q 100 ms after a load did not end Tarsk"
  [ "$exit_status" = "0" ] || fail "exit status $exit_status after a quit right after a load"
  grep -q "AddressSanitizer\|runtime error" "$work/tarsk.log" && { fail "the sanitizers spoke:"; cat "$work/tarsk.log"; }
else fail "no window for the second collection run"; show_logs; fi
[ -z "$(tlx_track yan.mp3)" ] || fail "yan.mp3 is still in the session after Delete"
tlx_track dropped.ogg | grep -qx 'Name=Dropped Song' || fail "the file dropped from another window is not in the session"
[ "$(popm_count "$music/yan.mp3")" = "1" ] || fail "yan.mp3 was counted $(popm_count "$music/yan.mp3") times, not once"
tlx_track zed.mp3 | grep -qx 'Counter=3' || fail "zed.mp3's Counter is not 3 (once before, once after the guard, once onto deck B): $(tlx_track zed.mp3 | grep Counter)"
[ "$(popm_count "$music/zed.mp3")" = "3" ] || fail "zed.mp3's play counter is $(popm_count "$music/zed.mp3"), not 3"

# 9. The Info pane docked beside the Collection, over three MP3s made here ("Info One"
# with a cover): with nothing focused it shows its banner; a click on "Info One" shows
# the tabs (kept as ks_TarskInfoPane.png: the tab bar and the rating's orange stars);
# Tab from Year reaches Artist, where the typed text lands (in the file); the Artwork
# tab's cross removes the cover ("Drop an artwork here"); the three rows selected, an
# Artist typed and Return write all three files; "Info Two" deleted with Delete while
# the pane shows it leaves the banner and the sanitizers silent.
info_music="$work/info"
mkdir -p "$info_music"
sox -n -r 44100 -c 2 -b 16 "$work/info.wav" synth 1 sine 550 vol 0.5
convert -size 300x300 gradient:orange-navy "$work/cover.jpg"
lame --quiet --tt "Info One" --ta "Ann Info" --ti "$work/cover.jpg" "$work/info.wav" "$info_music/info1.mp3"
lame --quiet --tt "Info Two" --ta "Ben Info" "$work/info.wav" "$info_music/info2.mp3"
lame --quiet --tt "Info Three" --ta "Cat Info" "$work/info.wav" "$info_music/info3.mp3"
tag_of() { /usr/bin/python3 -c "import sys, mutagen.id3 as i; t = i.ID3(sys.argv[1]); print(len(t.getall('APIC')) if sys.argv[2] == 'APIC' else t[sys.argv[2]].text[0])" "$@"; }
orange_count() { convert "$1" -crop "$2" +repage -fx '(r-g>0.15 && r-b>0.25)?1:0' -format '%[fx:round(mean*w*h)]' info:; }
[ -n "$jackd_pid" ] || start_jack
first_start_then_quit "the Info pane"
/usr/bin/python3 - "$session" "$info_music" <<'PY' || fail "could not write the session for the Info pane"
import os, sys, xml.etree.ElementTree as ET
import mutagen
session, music = sys.argv[1:3]
collection = ET.Element('Collection')
tracks = ET.SubElement(collection, 'Tracks')
for i, name in enumerate(sorted(os.listdir(music)), 1):
    path = os.path.join(music, name)
    tags = mutagen.File(path, easy=True)
    ET.SubElement(tracks, 'T%d' % i, {'TrackID': str(i), 'Location': path, 'Name': tags['title'][0],
                                      'Artist': tags['artist'][0], 'State': '1'})
ET.SubElement(collection, 'Playlists')
ET.ElementTree(collection).write(session, xml_declaration=True, encoding='UTF-8')
PY
# Screen coordinates in the first start's window: the Info button's docking strip, the
# table's rows, the docked pane's tabs, Year and Artist of the one-track editor, Artist of
# the several-track editor, the Artwork tab's cross; the stars' and the tab bar's areas.
row_x=146 row1_y=590 row2_y=608 row3_y=626
start_tarsk
if wait_window; then
  wait_for 60 rack_shown || fail "the rack did not show the session's tracks within 60 s"
  wait_window # mapped anew while starting: the id found first may be gone
  focus_window "$window"
  xdotool mousemove 72 622 click 1; sleep 1
  import -window root "$work/info-banner.png"
  [ "$(orange_count "$work/info-banner.png" 590x440+620+575)" -gt 2000 ] || fail "no banner in the docked Info pane"
  xdotool mousemove $row_x $row1_y click 1; sleep 1
  xdotool mousemove 724 577 click 1; sleep 1
  import -window root "$work/info.png" && cp "$work/info.png" "$keep/ks_TarskInfoPane.png"
  [ "$(convert "$work/info.png" -crop 190x24+624+565 +repage -format '%k' info:)" -gt 10 ] || fail "no tab bar in the Info pane"
  stars=$(orange_count "$work/info.png" 125x24+853+746)
  [ "$stars" -gt 40 ] || fail "no orange stars in the Info tab ($stars pixels)"
  xdotool mousemove 1165 629 click 1; sleep 0.5
  xdotool key Tab; sleep 0.3
  xdotool type --delay 50 "Typed "; xdotool key Return; sleep 1
  [ "$(tag_of "$info_music/info1.mp3" TPE1)" = "Typed Ann Info" ] || fail "Tab from Year did not reach Artist: the file's artist is $(tag_of "$info_music/info1.mp3" TPE1)"
  xdotool mousemove 777 577 click 1; sleep 1
  xdotool mousemove 1207 1012 click 1; sleep 1.5
  import -window root "$keep/ks_TarskInfoPaneNoArtwork.png"
  [ "$(tag_of "$info_music/info1.mp3" APIC)" = "0" ] || fail "the cross did not remove the cover"
  white=$(convert "$keep/ks_TarskInfoPaneNoArtwork.png" -crop 400x60+715+760 +repage -fx '(r>0.9 && g>0.9 && b>0.9)?1:0' -format '%[fx:round(mean*w*h)]' info:)
  [ "$white" -gt 50 ] || fail "no \"Drop an artwork here\" after removing the cover ($white white pixels)"
  xdotool mousemove $row_x $row1_y click 1; sleep 0.3
  xdotool keydown shift; xdotool mousemove $row_x $row3_y click 1; xdotool keyup shift; sleep 1.2
  xdotool mousemove 832 647 click 1; sleep 0.5
  xdotool type --delay 50 "Three Artists"; xdotool key Return; sleep 1.5
  import -window root "$keep/ks_TarskInfoPaneSeveral.png"
  for f in info1 info2 info3; do
    [ "$(tag_of "$info_music/$f.mp3" TPE1)" = "Three Artists" ] || fail "$f.mp3's artist is $(tag_of "$info_music/$f.mp3" TPE1) after the several-track edit"
  done
  xdotool mousemove $row_x $row2_y click 1; sleep 1
  xdotool key Delete; sleep 1.5
  import -window root "$keep/ks_TarskInfoPaneDeleted.png"
  [ "$(orange_count "$keep/ks_TarskInfoPaneDeleted.png" 590x440+620+575)" -gt 2000 ] || fail "no banner once the shown track was deleted"
  quit_with_ctrl_q || fail "Ctrl+Q did not end the run with the Info pane"
  [ "$exit_status" = "0" ] || fail "exit status $exit_status after the Info pane"
  grep -q "AddressSanitizer\|runtime error" "$work/tarsk.log" && { fail "the sanitizers spoke:"; cat "$work/tarsk.log"; }
else fail "no window for the Info pane"; show_logs; fi
grep -q 'info2\.mp3' "$session" && fail "info2.mp3 is still in the session after Delete"
[ "$(tag_of "$info_music/info2.mp3" TPE1)" = "Three Artists" ] || fail "the deleted track's file was written after its deletion"

# 10. The playlist view and pane and the Explorer pane, over five MP3s made here
# ("played", a 60 s 440 Hz tone, and "second", "drag1" to "drag3", 3 s of 660 Hz) in the
# session, whose playlist "Playlist" holds "played" and "second"; next and select A bound
# to F9 and F10 in "keyMappings", routing preset 1 ("Dual Stereo": the cue on out_3 and
# out_4; the server gets 4 playback channels here, and stops at the end). The Playlist
# pane docked beside the Collection (its button's docking strip at 72,684) shows the
# panel's buttons (orange frames) and both rows; the collection rows drag1 to drag3,
# selected with a click and a shift click, are dragged (pressed, moved in steps, released)
# onto the playlist's row 1, and after Ctrl+Q the session's playlist holds played, drag1,
# drag2, drag3, second. A double click on row 0 plays "played" on deck A: its play button
# lit, the row's last 85 pixels hold the red "...playing in A" and its other pixels no
# red, the panel's play and automatic-playlist buttons lit (kept as ks_TarskPlaylist.png);
# after quitting its POPM play counter is 1. Deck A paused, the preview strip's ON/OFF
# clicked and "second" focused in the collection, jack_rec hears its 660 Hz on out_3 and
# out_4. The Explorer button shows the Explorer (in HOME, which holds explorer.mp3): F9
# and F10 load that file onto deck A (its title changes; its POPM counter is 1 after
# quitting). Ctrl+Q quits with status 0 and the sanitizers silent. Uses pixels, lit,
# shot_at and the deck A places of the decks' section (9), rack_shown and popm_count of
# the collection's (8), orange_count of the Info pane's (9).
pl_music="$work/playlist"
mkdir -p "$pl_music"
sox -n -r 44100 -c 2 -b 16 "$work/pl-long.wav" synth 60 sine 440 vol 0.5 \
  && lame --quiet --tt "Alpha Played" --ta "Pl Tone" "$work/pl-long.wav" "$pl_music/a-played.mp3" \
  || fail "sox and lame did not make the playlist's long MP3"
sox -n -r 44100 -c 2 -b 16 "$work/pl-short.wav" synth 3 sine 660 vol 0.5
for t in b-second c-drag1 d-drag2 e-drag3; do
  lame --quiet --tt "${t#*-}" --ta "Pl Tone" "$work/pl-short.wav" "$pl_music/$t.mp3" || fail "lame did not make $t.mp3"
done
stop_pid "$jackd_pid"; jackd_pid=
start_jack -P 4
first_start_then_quit "the playlist"
/usr/bin/python3 - "$settings" "$session" "$pl_music" <<'PY' || fail "could not write the keys, the routing and the session of the playlist"
import os, sys, xml.etree.ElementTree as ET
from xml.sax.saxutils import quoteattr
settings, session, music = sys.argv[1:4]
tree = ET.parse(settings)
root = tree.getroot()
for v in root.findall('VALUE'):
    if v.get('name') in ('keyMappings', 'routingMode'):
        root.remove(v)
mapping = '<MAPPING commandId="20055" description="" key="F9"/><MAPPING commandId="20058" description="" key="F10"/>'
ET.SubElement(root, 'VALUE', name='keyMappings', val='<KEYMAPPINGS basedOnDefaults="1">%s</KEYMAPPINGS>' % mapping)
ET.SubElement(root, 'VALUE', name='routingMode', val='1')
tree.write(settings, xml_declaration=True, encoding='UTF-8')
# Written as text: the playlist's attributes are named by their positions, numbers.
rows = ['<?xml version="1.0" encoding="UTF-8"?>', '<Collection>', '  <Tracks>']
for i, name in enumerate(sorted(os.listdir(music)), 1):
    rows.append('    <T%d TrackID="%d" Location=%s Name=%s Artist="Pl Tone" State="1"/>'
                % (i, i, quoteattr(os.path.join(music, name)), quoteattr(name[:-4].split('-', 1)[1])))
rows += ['  </Tracks>', '  <Playlists>', '    <Playlist1 Name="Playlist" 1="1" 2="2"/>', '  </Playlists>', '</Collection>']
open(session, 'w', encoding='utf-8').write('\n'.join(rows) + '\n')
PY
sox -n -r 44100 -c 2 -b 16 "$work/ex.wav" synth 30 sine 550 vol 0.5 \
  && lame --quiet --tt "Explorer Song" --ta "Ex Tone" "$work/ex.wav" "$HOME/explorer.mp3" \
  || fail "sox and lame did not make the Explorer's MP3"
# Screen places with the Playlist pane docked: the panel (423 x 54, centred over the
# list), the playlist's rows 0 (y 617 to 634), 1 and 4 from x 617, row 0's last 85 pixels
# and the rest of it; the collection's rows; deck A's title.
pl_panel=423x54+706+561 pl_row1=300x16+620+636 pl_row4=300x16+620+690
pl_state=85x18+1133+617 pl_row0_rest=516x18+617+617 pl_title_a=300x18+90+174
pure_red_count() { convert "$1" -crop "$2" +repage -fx '(r>0.6 && g<0.3 && b<0.3)?1:0' -format '%[fx:round(mean*w*h)]' info:; }
playlist_run() {
  wait_for 60 rack_shown || { fail "the rack did not show the playlist's tracks within 60 s"; return; }
  wait_window # mapped anew while starting: the id found first may be gone
  focus_window "$window" || return
  xdotool mousemove 72 684 click 1
  pl_docked() { shot_at pl_docked; ! plain "$work/pl_docked.png" $pl_row1 && [ "$(orange_count "$work/pl_docked.png" $pl_panel)" -gt 1500 ]; }
  wait_for 20 pl_docked || { fail "the docked Playlist pane showed no panel and no row 1 within 20 s"; cp "$work/pl_docked.png" "$keep/ks_TarskPlaylistNotDocked.png"; return; }
  local panel_off
  panel_off=$(orange_count "$work/pl_docked.png" $pl_panel)
  # drag1 to drag3 selected, then pressed on drag2 and moved onto the playlist's row 1.
  xdotool mousemove 146 626 click 1; sleep 0.3
  xdotool keydown shift; xdotool mousemove 146 662 click 1; xdotool keyup shift; sleep 0.5
  xdotool mousemove 146 644 mousedown 1
  for step in $(seq 1 10); do xdotool mousemove $((146 + step * 65)) 640; sleep 0.05; done
  sleep 0.5; xdotool mouseup 1
  pl_dropped() { shot_at pl_dropped; ! plain "$work/pl_dropped.png" $pl_row4; }
  wait_for 20 pl_dropped || { fail "the three rows dropped on the playlist did not show within 20 s"; return; }
  # A double click on row 0 plays it on deck A and writes its state text.
  xdotool mousemove 800 626 click --repeat 2 --delay 80 1
  pl_playing() { shot_at pl_playing; [ "$(pure_red_count "$work/pl_playing.png" $pl_state)" -gt 30 ] && [ "$(lit pl_playing $deck_a_play '#F0C830')" -gt 1500 ]; }
  wait_for 20 pl_playing || fail "a double click on playlist row 0 did not play it on deck A with its red state text within 20 s"
  sleep 0.5
  shot_at pl_playing
  cp "$work/pl_playing.png" "$keep/ks_TarskPlaylist.png"
  local red_rest panel_on
  red_rest=$(pure_red_count "$work/pl_playing.png" $pl_row0_rest)
  [ "$red_rest" = "0" ] || fail "$red_rest red pixels in playlist row 0 before its last 85"
  panel_on=$(orange_count "$work/pl_playing.png" $pl_panel)
  [ "$panel_on" -gt $((panel_off + 1000)) ] || fail "the panel's play and automatic-playlist buttons are not lit while row 0 plays ($panel_off orange pixels before, $panel_on after)"
  # Paused (a playing deck makes Ctrl+Q ask first); then the Explorer, with F9 and F10.
  xdotool mousemove 100 177 click 1; sleep 0.3; xdotool key space
  pl_paused() { shot_at pl_paused; [ "$(lit pl_paused $deck_a_play '#F0C830')" -lt 600 ]; }
  wait_for 20 pl_paused || { fail "deck A's play button is still lit once paused"; return; }
  # The preview: the strip's ON/OFF clicked with nothing new focused, then "second"
  # focused in the collection: jack_rec on out_3 and out_4 (the cue) hears its 660 Hz.
  local cue rec_pid
  cue=$(jack_lsp 2>/dev/null | grep -E '^Tarsk:out_[34]$')
  [ "$(echo "$cue" | grep -c .)" = 2 ] || { fail "Tarsk has no ports out_3 and out_4: $(jack_lsp 2>/dev/null | tr '\n' ' ')"; return; }
  jack_rec -f "$work/pl-cue.wav" -b 16 -d 8 $cue >"$work/pl-jack_rec.log" 2>&1 &
  rec_pid=$!
  for _ in $(seq 100); do [ "$(stat -c %s "$work/pl-cue.wav" 2>/dev/null || echo 0)" -gt 4096 ] && break; sleep 0.1; done
  xdotool mousemove 1251 619 click 1; sleep 0.3
  xdotool mousemove 146 608 click 1
  wait "$rec_pid"
  /usr/bin/python3 - "$work/pl-cue.wav" <<'PY' || fail "jack_rec did not hear the previewed track's 660 Hz on out_3 and out_4"
import math, struct, sys
data = open(sys.argv[1], 'rb').read()
pos, channels, rate, pcm = 12, 2, 44100, b''
while pos + 8 <= len(data):
    tag, size = data[pos:pos + 4], struct.unpack('<I', data[pos + 4:pos + 8])[0]
    if tag == b'fmt ':
        channels, rate = struct.unpack('<HI', data[pos + 10:pos + 16])
    if tag == b'data':
        pcm = data[pos + 8:pos + 8 + size]
        break
    pos += 8 + size
frames = len(pcm) // (2 * channels)
samples = struct.unpack('<%dh' % (frames * channels), pcm[:frames * channels * 2])
def level(chunk, freq):
    # Goertzel over a Hann-windowed stretch, in dB of full scale for a sine.
    n = len(chunk)
    k = 2 * math.cos(2 * math.pi * freq / rate)
    s1 = s2 = 0.0
    for i, v in enumerate(chunk):
        w = 0.5 - 0.5 * math.cos(2 * math.pi * i / (n - 1))
        s1, s2 = v / 32768.0 * w + k * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - k * s1 * s2
    return 20 * math.log10(max(math.sqrt(max(power, 0)) * 4 / n, 1e-9))
ok = True
for c in range(channels):
    side = samples[c::channels]
    step = rate // 4
    best = max((level(side[s:s + rate // 2], 660), s) for s in range(0, max(1, len(side) - rate // 2), step))
    print('  out_%d: 660 Hz at %.1f dB from %.2f s' % (c + 3, best[0], best[1] / rate))
    ok = ok and best[0] > -20
sys.exit(0 if ok else 1)
PY
  xdotool mousemove 34 684 click 1; sleep 1
  xdotool key F9; sleep 0.5; xdotool key F10
  pl_explorer_loaded() { shot_at pl_explorer; [ "$(pixels "$work/pl_explorer.png" $pl_title_a)" != "$(pixels "$work/pl_paused.png" $pl_title_a)" ]; }
  wait_for 20 pl_explorer_loaded || fail "F9 and F10 in the Explorer loaded nothing onto deck A within 20 s"
  sleep 1
  import -window root "$keep/ks_TarskPlaylistExplorer.png"
}
start_tarsk
if wait_window; then
  playlist_run
  if kill -0 "$tarsk_pid" 2>/dev/null; then
    quit_with_ctrl_q || fail "Ctrl+Q did not end the playlist's run"
  else
    wait_exit 1; fail "Tarsk ended during the playlist's run"
  fi
  [ "$exit_status" = "0" ] || fail "exit status $exit_status after the playlist's run"
  grep -q "AddressSanitizer\|ThreadSanitizer\|runtime error" "$work/tarsk.log" && { fail "the sanitizers spoke in the playlist's run:"; cat "$work/tarsk.log"; }
else fail "no window for the playlist's run"; show_logs; fi
pl_rows=$(/usr/bin/python3 - "$session" <<'PY'
import re, sys
text = open(sys.argv[1], encoding='utf-8').read()
names = {}
for attrs in re.findall(r'<[0-9]+ ([^>]*)/>', text):
    a = dict(re.findall(r'(\w+)="([^"]*)"', attrs))
    names[a.get('TrackID')] = a.get('Name')
playlist = re.search(r'<Playlist1 ([^>]*)/>', text)
ids = re.findall(r' ([0-9]+)="([0-9]+)"', ' ' + playlist.group(1)) if playlist else []
print(' '.join(names.get(i, '?' + i) for _, i in sorted(ids, key=lambda p: int(p[0]))))
PY
)
[ "$pl_rows" = "played drag1 drag2 drag3 second" ] || fail "the session's playlist holds \"$pl_rows\", not \"played drag1 drag2 drag3 second\""
[ "$(popm_count "$pl_music/a-played.mp3")" = "1" ] || fail "a-played.mp3's play counter is $(popm_count "$pl_music/a-played.mp3"), not 1"
[ "$(popm_count "$HOME/explorer.mp3")" = "1" ] || fail "explorer.mp3's play counter is $(popm_count "$HOME/explorer.mp3"), not 1"
rm -f "$HOME/explorer.mp3"
# The later sections start the server they expect, with its 2 playback channels.
stop_pid "$jackd_pid"; jackd_pid=

# 11. The missing-media manager and the row menu's reveal item, over three MP3s made
# here in a folder named with a space and a quote, the third moved away once the session
# was written. Ctrl+M shows "Missing Medias Manager" at 300,300, 700 x 400 (its own place
# and size: there is no window manager), its table listing the moved track alone, in red,
# and its "OK" drawn (ks_TarskMissingMedia.png); a click on "OK" (120 x 20 at 560,262 of
# the window, in the column of buttons of MissingMediaManager::resized) closes it. Then,
# with a fake xdg-open first on Tarsk's PATH, the first row right-clicked shows its menu
# (ks_TarskRowMenu.png) and Down six times and Return choose "Show in File Manager", the
# sixth item of a single existing track's menu: the fake is started once, with the
# track's folder as its one argument. Ctrl+Q then quits with status 0 and the sanitizers
# silent. Uses crop_count and rack_shown of the collection's section (8) and
# orange_count of the Info pane's (9).
reveal_music="$work/reveal it's here"
fake_bin="$work/fake-bin" opened="$work/opened"
mkdir -p "$reveal_music" "$fake_bin" "$opened"
sox -n -r 44100 -c 2 -b 16 "$work/reveal.wav" synth 1 sine 330 vol 0.5
for n in 1 2 3; do
  lame --quiet --tt "Reveal $n" --ta "Rev Tone" "$work/reveal.wav" "$reveal_music/reveal$n.mp3" \
    || fail "lame did not make reveal$n.mp3"
done
# One file per call, named after the fake's process: the number of its arguments, then
# each on a line of its own; complete once renamed.
cat >"$fake_bin/xdg-open" <<EOF
#!/bin/sh
{ echo "\$#"; printf '%s\n' "\$@"; } >"$opened/\$\$.part" && mv "$opened/\$\$.part" "$opened/\$\$"
EOF
chmod +x "$fake_bin/xdg-open"
[ -n "$jackd_pid" ] || start_jack
first_start_then_quit "the manager"
# The session's collection: the three tracks (the folder's quote is plain text in an
# attribute within double quotes).
{
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo '<Collection><Tracks>'
  for n in 1 2 3; do
    echo "<T$n TrackID=\"$n\" Location=\"$reveal_music/reveal$n.mp3\" Name=\"Reveal $n\" Artist=\"Rev Tone\" State=\"1\"/>"
  done
  echo '</Tracks><Playlists/></Collection>'
} >"$session" || fail "could not write the session for the manager"
mv "$reveal_music/reveal3.mp3" "$work/reveal3-moved.mp3"
# The manager mapped and drawn, in $work/manager.png: its dark grey background over most
# of its place, its "OK" not one plain colour, and in its table (rows 18 high under the
# 22-pixel header, Name 150 wide) the first row's name in red, that of a missing track,
# and no second row.
find_manager() { manager=$(xdotool search --onlyvisible --name '^Missing Medias Manager$' 2>/dev/null | head -1); [ -n "$manager" ]; }
red_count() { convert "$1" -crop "$2" +repage -fx '(r-g>0.15 && r-b>0.15)?1:0' -format '%[fx:round(mean*w*h)]' info:; }
manager_drawn() {
  find_manager && import -window root "$work/manager.png" || return 1
  [ "$(crop_count "$work/manager.png" 700x400+300+300 '#555555')" -gt 30000 ] && ! plain "$work/manager.png" 120x20+860+562 \
    && [ "$(red_count "$work/manager.png" 150x18+320+352)" -gt 10 ]
}
manager_gone() { ! find_manager; }
# The row menu mapped (JUCE names its windows "menu") and drawn, in $work/menu.png: its
# orange item texts over its place, where the buttons and rows under it have a fifth of
# that orange.
row_menu_shown() {
  local menu place
  menu=$(xdotool search --onlyvisible --name '^menu$' 2>/dev/null | head -1)
  [ -n "$menu" ] && import -window root "$work/menu.png" || return 1
  place=$(xdotool getwindowgeometry "$menu" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/+\1+\2/p;s/.*Geometry: \([0-9x]*\).*/\1/p' | tac | tr -d '\n')
  [ "$(orange_count "$work/menu.png" "$place")" -gt 1500 ]
}
opened_calls() { find "$opened" -type f ! -name '*.part' | wc -l; }
revealed() { [ "$(opened_calls)" -gt 0 ]; }
path_before=$PATH
PATH="$fake_bin:$PATH"
start_tarsk
PATH=$path_before
if wait_window; then
  wait_for 60 rack_shown || fail "the rack did not show the session's tracks within 60 s"
  wait_window # mapped anew while starting: the id found first may be gone
  focus_window "$window"
  # A click on the menu bar's empty end gives the main window the keyboard (as for Ctrl+comma).
  xdotool mousemove --window "$window" 900 10 click 1; sleep 0.3
  xdotool key ctrl+m
  if wait_for 20 manager_drawn; then
    cp "$work/manager.png" "$keep/ks_TarskMissingMedia.png"
    [ "$(red_count "$work/manager.png" 150x18+320+370)" = 0 ] || fail "the missing-media manager lists more than the one missing track"
    read -r mpos msize <<<"$(xdotool getwindowgeometry "$manager" | tr -d ' ' | grep -E 'Position|Geometry' | sed 's/(.*//;s/.*://' | tr '\n' ' ')"
    [ "$msize" = "700x400" ] || fail "the missing-media manager is $msize, not 700x400"
    [ "$mpos" = "300,300" ] || fail "the missing-media manager is at $mpos, not 300,300"
    xdotool mousemove --window "$manager" 620 272 click 1
    wait_for 20 manager_gone || fail "a click on \"OK\" did not close the missing-media manager within 20 s"
  else
    fail "Ctrl+M showed no drawn window \"Missing Medias Manager\" within 20 s"
    import -window root "$keep/ks_TarskMissingMedia.png"
  fi
  # The manager's window had the keyboard: the main window takes it back for the menu's keys.
  if manager_gone && focus_window "$window"; then
    xdotool mousemove 146 590 click 3
    if wait_for 20 row_menu_shown; then
      cp "$work/menu.png" "$keep/ks_TarskRowMenu.png"
      xdotool key --delay 100 Down Down Down Down Down Down Return
      wait_for 20 revealed || { fail "\"Show in File Manager\" started no xdg-open within 20 s"; xdotool key Escape; }
    else
      fail "a right-click on the first row showed no menu within 20 s"
    fi
  fi
  quit_with_ctrl_q || fail "Ctrl+Q did not end the run with the manager and the row menu"
  [ "$exit_status" = "0" ] || fail "exit status $exit_status after the manager and the row menu"
  grep -q "AddressSanitizer\|ThreadSanitizer\|runtime error" "$work/tarsk.log" && { fail "the sanitizers spoke:"; cat "$work/tarsk.log"; }
else fail "no window for the manager and the row menu"; show_logs; fi
if [ "$(opened_calls)" = 1 ]; then
  expected=$(printf '1\n%s' "$reveal_music")
  [ "$(cat "$opened"/*[0-9])" = "$expected" ] || fail "xdg-open was given $(cat "$opened"/*[0-9] | tr '\n' '|'), not the folder alone"
else
  fail "xdg-open was started $(opened_calls) times, not once"
fi

# 12. Two collection tracks mixed on both decks as a DJ would: a 440 Hz and a 660 Hz tone
# (60 s, MP3 by lame) in the session, select A and select B bound to F10 and F11 in
# "keyMappings", routing preset 1 ("Dual Stereo": the master alone on out_1 and out_2).
# The first row clicked and F10 load it onto deck A, the second row and F11 onto deck B;
# a click into each deck and Space play it. While both play, the program's CPU time over
# 20 s from /proc/PID/stat is printed as a share of one core (a figure, not a check).
# jack_rec then records out_1 and out_2 while the crossfader's thumb is dragged from
# beyond its A end to beyond its B end in seven steps, each held until the thumb shows
# there and then until the recording holds 1.5 s more past the start's doubt. A step's
# span is read from the recording's own length, not the wall clock: a busy machine's
# dummy server runs behind the wall clock, and jack_rec's file behind the server by at
# most its ring buffer (16384 frames), so a step starts that much past the file's end
# when the thumb showed there. A Goertzel filter (python3) over each step's recording, its
# edges left out: at the A end 440 Hz at least 30 dB above 660 Hz, in the middle (the
# thumb back where it started) both within 10 dB of each other and well above silence,
# at the B end 660 Hz at least 30 dB above 440 Hz. ks_TarskTwoDecksMix.png shows both
# decks playing (lit play buttons) with their titles. Both paused, Ctrl+Q quits with
# status 0 and the sanitizers silent. Uses pixels, lit, shot_at and the deck A places
# of the decks' section (9) and rack_shown of the collection's (8).
mix_music="$work/mix"
mkdir -p "$mix_music"
for tone in 440 660; do
  sox -n -r 44100 -c 2 -b 16 "$work/mix.wav" synth 60 sine $tone vol 0.5 \
    && lame --quiet --tt "Tone $tone" --ta "Mix $tone" "$work/mix.wav" "$mix_music/tone$tone.mp3" \
    || fail "sox and lame did not make the $tone Hz track"
done
[ -n "$jackd_pid" ] || start_jack
first_start_then_quit "the mix"
/usr/bin/python3 - "$settings" "$session" "$mix_music" <<'PY' || fail "could not write the keys, the routing and the session of the mix"
import sys, xml.etree.ElementTree as ET
settings, session, music = sys.argv[1:4]
tree = ET.parse(settings)
root = tree.getroot()
for v in root.findall('VALUE'):
    if v.get('name') in ('keyMappings', 'routingMode'):
        root.remove(v)
mapping = '<MAPPING commandId="20058" description="" key="F10"/><MAPPING commandId="20059" description="" key="F11"/>'
ET.SubElement(root, 'VALUE', name='keyMappings', val='<KEYMAPPINGS basedOnDefaults="1">%s</KEYMAPPINGS>' % mapping)
ET.SubElement(root, 'VALUE', name='routingMode', val='1')
tree.write(settings, xml_declaration=True, encoding='UTF-8')
collection = ET.Element('Collection')
tracks = ET.SubElement(collection, 'Tracks')
for i, tone in enumerate(('440', '660'), 1):
    ET.SubElement(tracks, 'T%d' % i, {'TrackID': str(i), 'Location': '%s/tone%s.mp3' % (music, tone),
                                      'Name': 'Tone ' + tone, 'Artist': 'Mix ' + tone, 'State': '1'})
ET.SubElement(collection, 'Playlists')
ET.ElementTree(collection).write(session, xml_declaration=True, encoding='UTF-8')
PY
# Screen places: deck B's times and play button mirror deck A's; each deck's title under
# its focus light; the crossfader's groove (its orange thumb line at y 498).
deck_b_elapsed=140x30+966+398 deck_b_remaining=140x30+1138+398 deck_b_play=60x38+933+436
title_a=300x18+90+174 title_b=300x18+890+174 groove=260x1+510+498
# The x of the crossfader thumb's orange line in a shot, empty when none shows.
thumb_x() {
  convert "$work/$1.png" -crop $groove +repage txt:- | grep -i '#F08730' | cut -d, -f1 \
    | awk '{ s += $1; n++ } END { if (n) print int(510 + s / n + 0.5) }'
}
# Until a crop ($2) of the screen differs from that of the shot $1, a hang-only deadline
# of 20 s; the last shot in $work/changed.png.
screen_changes() {
  local i
  for i in $(seq 100); do
    import -window root "$work/changed.png"
    [ "$(pixels "$work/changed.png" "$2")" != "$(pixels "$work/$1.png" "$2")" ] && return 0
    kill -0 "$tarsk_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
# The run itself; it returns at a fault after which nothing more can be seen.
mix_two_decks() {
  wait_for 60 rack_shown || { fail "the rack did not show the two tones within 60 s"; return; }
  wait_window # mapped anew while starting: the id found first may be gone
  focus_window "$window" || return
  shot_at mix_empty
  xdotool mousemove 160 590 click 1; sleep 0.3; xdotool key F10
  screen_changes mix_empty $deck_a_remaining || { fail "the first row and F10 loaded nothing onto deck A within 20 s"; return; }
  xdotool mousemove 160 608 click 1; sleep 0.3; xdotool key F11
  screen_changes mix_empty $deck_b_remaining || { fail "the second row and F11 loaded nothing onto deck B within 20 s"; return; }
  shot_at mix_loaded
  xdotool mousemove 100 177 click 1; sleep 0.3; xdotool key space
  screen_changes mix_loaded $deck_a_elapsed || { fail "a click into deck A and Space did not play it within 20 s"; return; }
  xdotool mousemove 1180 177 click 1; sleep 0.3; xdotool key space
  screen_changes mix_loaded $deck_b_elapsed || { fail "a click into deck B and Space did not play it within 20 s"; return; }
  sleep 1
  shot_at mix_playing
  cp "$work/mix_playing.png" "$keep/ks_TarskTwoDecksMix.png"
  [ "$(lit mix_playing $deck_a_play '#F0C830')" -gt 1500 ] || fail "deck A's play button is not lit while it plays"
  [ "$(lit mix_playing $deck_b_play '#F04630')" -gt 1500 ] || fail "deck B's play button is not lit while it plays"
  local place
  for place in $title_a $title_b; do
    [ "$(pixels "$work/mix_playing.png" $place)" != "$(pixels "$work/mix_empty.png" $place)" ] || fail "no title at $place with both decks loaded"
  done
  # The program's CPU time (user and system) over 20 s of both decks playing, and that of
  # its three busiest threads (a thread's name may hold spaces: it comes last).
  cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$tarsk_pid/stat"; }
  thread_ticks() { local t; for t in /proc/"$tarsk_pid"/task/*; do echo "${t##*/} $(awk '{ print $14 + $15 }' "$t/stat") $(cat "$t/comm")"; done 2>/dev/null; }
  local ticks_from ticks_to cpu_from cpu_to hz seconds
  thread_ticks >"$work/threads.from"; ticks_from=$(cpu_ticks); cpu_from=$(date +%s%N)
  sleep 20
  thread_ticks >"$work/threads.to"; ticks_to=$(cpu_ticks); cpu_to=$(date +%s%N)
  [ -n "$ticks_to" ] || { fail "Tarsk ended while both decks played"; return; }
  hz=$(getconf CLK_TCK) seconds=$(awk -v ns=$((cpu_to - cpu_from)) 'BEGIN { print ns / 1e9 }')
  echo "Tarsk used $(awk -v t=$((ticks_to - ticks_from)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / hz / s }') % of one core over $seconds s with both decks playing (goal under 15 % under Xvfb); its busiest threads:"
  awk -v hz="$hz" -v s="$seconds" -v pid="$tarsk_pid" 'NR == FNR { from[$1] = $2; next }
    { tid = $1; t = $2 - from[tid]; $1 = $2 = ""; sub(/^ +/, ""); printf "%.1f %% %s (%s)\n", 100 * t / hz / s, $0, tid == pid ? "the message thread" : "thread " tid }' \
    "$work/threads.from" "$work/threads.to" | sort -rn | head -3 | sed 's/^/  /'
  # The crossfade: pressed on the thumb, moved in steps; each step's span of the
  # recording runs from the file's end when a shot shows the thumb at its new place to
  # its end at the next move, in bytes of the file.
  local thumb_from last step name x now moved settled held rec="$work/mix-rec.wav"
  # The ring buffer, 1.5 s at 44100 Hz and the 300 ms the check leaves out at the start,
  # in bytes of 16-bit stereo.
  local hold_bytes=$(( (rec_ring + 66150 + 13230) * 4 ))
  thumb_from=$(thumb_x mix_playing)
  [ -n "$thumb_from" ] || { fail "no crossfader thumb in the groove at $groove"; return; }
  record_master "$rec" || return
  : >"$work/mix-steps"
  xdotool mousemove "$thumb_from" 498 mousedown 1
  last=$thumb_from
  for step in "A 520" "2 569" "3 605" "middle $thumb_from" "5 679" "6 715" "B 765"; do
    read -r name x <<<"$step"
    xdotool mousemove "$x" 498
    moved=
    for _ in $(seq 100); do
      shot_at mix_step
      now=$(thumb_x mix_step)
      [ -n "$now" ] && [ "$now" != "$last" ] && { moved=1; break; }
      kill -0 "$tarsk_pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$moved" ] || { fail "the crossfader's thumb did not move for step $name within 10 s"; break; }
    settled=$(file_bytes "$rec")
    # A hang-only deadline of 60 s for the 1.9 s the recording needs.
    held=
    for _ in $(seq 600); do
      [ $(( $(file_bytes "$rec") - settled )) -ge $hold_bytes ] && { held=1; break; }
      sleep 0.1
    done
    [ -n "$held" ] || { fail "the recording did not grow by 1.9 s within 60 s of step $name"; moved=; break; }
    echo "$name $x $now $settled $(file_bytes "$rec")" >>"$work/mix-steps"
    last=$now
  done
  xdotool mouseup 1
  stop_pid "$master_rec_pid"; master_rec_pid=
  echo "crossfader steps (name, mouse x, thumb x, from and to byte of the recording):"; sed 's/^/  /' "$work/mix-steps"
  [ -n "$moved" ] || return
  /usr/bin/python3 - "$rec" "$work/mix-steps" "$rec_ring" <<'PY' || fail "the Goertzel check of the recording failed"
import math, struct, sys
data = open(sys.argv[1], 'rb').read()
# jack_rec ended by a signal leaves the header's sizes unwritten: the data chunk runs to
# the end of the file.
pos, channels, rate = 12, 2, 44100
while pos + 8 <= len(data):
    tag, size = data[pos:pos + 4], struct.unpack('<I', data[pos + 4:pos + 8])[0]
    if tag == b'fmt ':
        channels, rate = struct.unpack('<HI', data[pos + 10:pos + 16])
    if tag == b'data':
        dataStart = pos + 8
        pcm = data[dataStart:]
        break
    pos += 8 + size
else:
    sys.exit('no data chunk')
frames = len(pcm) // (2 * channels)
left = struct.unpack('<%dh' % (frames * channels), pcm[:frames * channels * 2])[::channels]
def level(samples, freq):
    # Goertzel over a Hann-windowed stretch, in dB of full scale for a sine.
    n = len(samples)
    k = 2 * math.cos(2 * math.pi * freq / rate)
    s1 = s2 = 0.0
    for i, v in enumerate(samples):
        w = 0.5 - 0.5 * math.cos(2 * math.pi * i / (n - 1))
        s1, s2 = v / 32768.0 * w + k * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - k * s1 * s2
    return 20 * math.log10(max(math.sqrt(max(power, 0)) * 4 / n, 1e-9))
bad = []
for line in open(sys.argv[2]):
    name, _, _, start, end = line.split()
    # In frames: the file's end when the thumb showed, plus the ring buffer that may not
    # have reached the file yet; and the moves' 300 ms left out at both edges.
    start = (int(start) - dataStart) // (2 * channels) + int(sys.argv[3]) + rate * 3 // 10
    end = (int(end) - dataStart) // (2 * channels) - rate * 3 // 10
    chunk = left[start:end]
    if len(chunk) < rate // 2:
        bad.append('step %s: %d samples recorded' % (name, len(chunk)))
        continue
    low, high = level(chunk, 440), level(chunk, 660)
    print('  step %s (%d to %d ms): 440 Hz %.1f dB, 660 Hz %.1f dB' % (name, start * 1000 // rate, end * 1000 // rate, low, high))
    if name == 'A' and low - high < 30:
        bad.append('at the A end 440 Hz is only %.1f dB above 660 Hz' % (low - high))
    if name == 'B' and high - low < 30:
        bad.append('at the B end 660 Hz is only %.1f dB above 440 Hz' % (high - low))
    if name == 'middle' and (abs(low - high) > 10 or min(low, high) < -40):
        bad.append('in the middle 440 Hz is at %.1f dB and 660 Hz at %.1f dB' % (low, high))
for b in bad:
    print('  ' + b)
sys.exit(1 if bad else 0)
PY
  # Paused (a playing deck makes Ctrl+Q ask first).
  xdotool mousemove 100 177 click 1; sleep 0.3; xdotool key space
  xdotool mousemove 1180 177 click 1; sleep 0.3; xdotool key space
  both_paused() { shot_at mix_paused; [ "$(lit mix_paused $deck_a_play '#F0C830')" -lt 600 ] && [ "$(lit mix_paused $deck_b_play '#F04630')" -lt 600 ]; }
  wait_for 20 both_paused || fail "the decks' play buttons are still lit once paused"
}
start_tarsk
if wait_window; then
  mix_two_decks
  if kill -0 "$tarsk_pid" 2>/dev/null; then
    quit_with_ctrl_q || fail "Ctrl+Q did not end the mix"
  else
    wait_exit 1; fail "Tarsk ended during the mix"
  fi
  [ "$exit_status" = "0" ] || fail "exit status $exit_status after the mix"
  grep -q "AddressSanitizer\|ThreadSanitizer\|runtime error" "$work/tarsk.log" && { fail "the sanitizers spoke in the mix:"; cat "$work/tarsk.log"; }
else fail "no window for the mix"; show_logs; fi

exit $status

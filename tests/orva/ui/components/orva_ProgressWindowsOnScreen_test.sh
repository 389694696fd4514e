#!/bin/bash
# The modal progress-window tests (the iTunes import's and the playlist drops' too), the
# deck's load error box, the collection table's dialogs, kiosk mode, the tab bar's dialogs
# and the alert look, again with the window on a real desktop: a private Xvfb display for
# the run. $1 is the build folder (where Tarsk is).
set -u
build="$1"
tests=(orva_OrvaThreadWithProgressWindow_test orva_CollectionImportThread_test orva_PlayerLoadErrorBox_test
       orva_OrvaTableModel_test orva_CollectionModel_test orva_ITunesManager_test orva_ITunesPlaylistModel_test
       orva_ITunesLoadingComponent_test orva_ITunesPane_test orva_WindowHelpers_test orva_EditableTabButtonBar_test
       orva_LookAndFeelWindows_test orva_MediaPlaylistAdapter_test orva_ImageHyperlinkComponent_test)

command -v Xvfb >/dev/null || { echo "Xvfb is missing (package xvfb)"; exit 1; }

# Starts Xvfb on the first display number from $1 on that no other run uses; it says
# on the descriptor given by -displayfd when it accepts clients. Up to 30 s: a loaded
# machine can be slow to start it.
start_xvfb() {
  display=$1
  # A server in another mount namespace (a chroot's private /tmp) still holds the abstract
  # socket, which the network namespace shares, and clients try that socket first.
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] \
      || grep -q "@/tmp/.X11-unix/X$display\$" /proc/net/unix 2>/dev/null; do display=$((display + 1)); done
  : >"$ready"
  # -noreset: by default the server resets once its last client has gone, and closes a
  # client still connecting then (with the server on a busy core, a quarter of quick
  # clients failed so).
  Xvfb ":$display" -noreset -screen 0 1280x800x24 -nolisten tcp -displayfd 3 3>"$ready" >"$xvfb_log" 2>&1 &
  xvfb=$!
  for _ in $(seq 300); do
    [ -s "$ready" ] && return 0
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xvfb did not start on :$display; it said:"
  cat "$xvfb_log"
  kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null
  xvfb=
  return 1
}

ready=$(mktemp)
xvfb_log=$(mktemp)
xvfb=
trap '[ -n "$xvfb" ] && { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; }; rm -f "$ready" "$xvfb_log"' EXIT

# Once more on a later number if the first start fails.
start_xvfb 90 || start_xvfb 110 || exit 1

status=0
for t in "${tests[@]}"; do
  exe="$build/tests/$t"
  if [ ! -x "$exe" ]; then
    [ -n "${TARSK_THREADED_ONLY:-}" ] && { echo "skipped $t: not a threaded test"; continue; }
    echo "missing $exe"; status=1; continue
  fi
  DISPLAY=":$display" ORVA_TEST_EXPECT_DISPLAY=1 "$exe" --gtest_color=no || status=1
done
exit $status

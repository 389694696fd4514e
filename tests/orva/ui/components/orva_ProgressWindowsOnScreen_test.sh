#!/bin/bash
# The modal progress-window tests again with the window on a real desktop: a private
# Xvfb display for the run. $1 is the build folder (where Tarsk is).
set -u
build="$1"
tests=(orva_OrvaThreadWithProgressWindow_test orva_CollectionImportThread_test orva_OrvaTableModel_test orva_CollectionModel_test)

command -v Xvfb >/dev/null || { echo "Xvfb is missing (package xvfb)"; exit 1; }

# A display number no other run uses: the first free from 90 on.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done

Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null' EXIT

for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X$display" ] || { echo "Xvfb did not start on :$display"; exit 1; }

status=0
for t in "${tests[@]}"; do
  exe="$build/tests/$t"
  [ -x "$exe" ] || { echo "missing $exe"; status=1; continue; }
  DISPLAY=":$display" ORVA_TEST_EXPECT_DISPLAY=1 "$exe" --gtest_color=no || status=1
done
exit $status

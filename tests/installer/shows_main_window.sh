#!/bin/sh
# Starts COMMAND in DIR on a private X server and waits until its main window "Quavel" is up,
# then that no message box comes beside it. Ends the program and the server by their
# process ids. Exit 0 when the window came up alone; else 1 with what went wrong.
# Usage: shows_main_window.sh DIR COMMAND
set -u
dir=$1
command=$2
tmp=$(mktemp -d)
xvfb=
app=
finish() {
  [ -n "$app" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$tmp"
  exit "$1"
}

# The server writes its display number when it is ready (a guard of 60 s).
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
n=0
until [ -s "$tmp/display" ]; do
  n=$((n + 1))
  if [ $n -gt 600 ] || ! kill -0 "$xvfb" 2>/dev/null; then
    echo "Xvfb did not start:"; cat "$tmp/xvfb.log"; finish 1
  fi
  sleep 0.1
done
display=:$(cat "$tmp/display")

(cd "$dir" && DISPLAY=$display QT_QPA_PLATFORM=xcb exec sh -c "exec $command") \
  >"$tmp/app.log" 2>&1 &
app=$!
n=0
until xwininfo -display "$display" -root -tree 2>/dev/null | grep -q '"Quavel": ("'; do
  n=$((n + 1))
  if ! kill -0 "$app" 2>/dev/null; then
    echo "the program ended without a window:"; cat "$tmp/app.log"; app=; finish 1
  fi
  if [ $n -gt 600 ]; then echo "no window \"Quavel\" after 60 s"; finish 1; fi
  sleep 0.1
done
# A message box the start-up shows comes with the window or just after it (from a posted
# command or a finished load): watched for two seconds more.
n=0
while [ $n -lt 20 ]; do
  # The main window and the error boxes share the title "Quavel" (Qt's hidden leader window,
  # without a window class, too): a second window of that title with a class is a box.
  if [ "$(xwininfo -display "$display" -root -tree | grep -c '"Quavel": ("')" -gt 1 ]; then
    echo "a message box stands beside the main window"; finish 1
  fi
  n=$((n + 1))
  sleep 0.1
done
finish 0

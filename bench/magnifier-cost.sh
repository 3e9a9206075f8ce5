#!/usr/bin/env bash
# What the desktop magnifier costs next to xzoom (Debian package xzoom) magnifying the same area
# 4x at 20 updates a second, on a fresh Xvfb with openbox, the pointer resting over a window.
# Phases of DURATION seconds (30 unless set): the X server idle, the magnifier alone, xzoom
# alone, then both side by side. Prints CPU % of one core of each program and of the X server.
#
#   bench/magnifier-cost.sh [BUILD_DIR]      (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
duration=${DURATION:-30}
hz=$(getconf CLK_TCK)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

magnifier=$build/bench/deskexp_window
[ -x "$magnifier" ] || { echo "$magnifier is not built"; exit 1; }
command -v xzoom >/dev/null || { echo "xzoom is not installed (apt-get install xzoom)"; exit 1; }

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
free_display() {
  local n=170
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  echo "$n"
}
n=$(free_display)
Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pids+=("$xvfb")
export DISPLAY=":$n"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
openbox --sm-disable >/dev/null 2>&1 &
pids+=("$!")
sleep 1

# CPU % of one core of each pid over DURATION seconds.
measure() {
  local -a before=()
  local pid
  for pid in "$@"; do before+=("$(cpu_ticks "$pid")"); done
  sleep "$duration"
  local i=0
  for pid in "$@"; do
    awk -v a="${before[$i]}" -v b="$(cpu_ticks "$pid")" -v hz="$hz" -v d="$duration" \
      'BEGIN { printf "%.2f", (b - a) * 100 / hz / d }'
    printf ' '
    i=$((i + 1))
  done
  echo
}

start_magnifier() {
  local out
  out=$(mktemp)
  "$magnifier" 4 >"$out" 2>/dev/null &
  mag=$!
  pids+=("$mag")
  for _ in $(seq 100); do [ -s "$out" ] && break; sleep 0.05; done
  read -r dcx dcy <"$out"
  rm -f "$out"
}
# The pointer over the magnifier's list, near the screen's middle.
px=640 py=200
xdotool mousemove "$px" "$py"

read -r idle_x _ <<<"$(measure "$xvfb")"

start_magnifier
read -r mag_alone x_mag _ <<<"$(measure "$mag" "$xvfb")"
kill "$mag"; wait "$mag" 2>/dev/null || true

# xzoom on the same area; its 'd' key steps its delay 200, 100, 50 ms.
start_xzoom() {
  xzoom -mag 4 -source "${dcx}x${dcy}+$((px - dcx / 2))+$((py - dcy / 2))" >/dev/null 2>&1 &
  xz=$!
  pids+=("$xz")
  local win=""
  for _ in $(seq 100); do
    win=$(xdotool search --pid "$xz" 2>/dev/null | head -1) && [ -n "$win" ] && break
    sleep 0.05
  done
  xdotool key --window "$win" d
  xdotool key --window "$win" d
  xdotool mousemove "$px" "$py"
}
start_xzoom
read -r xz_alone x_xz _ <<<"$(measure "$xz" "$xvfb")"

start_magnifier
xdotool mousemove "$px" "$py"
read -r mag_both xz_both x_both _ <<<"$(measure "$mag" "$xz" "$xvfb")"

echo "area ${dcx}x${dcy} at 4x, 20 updates/s, ${duration} s per phase (CPU % of one core)"
printf '%-28s %8s %8s\n' "" program "X server"
printf '%-28s %8s %8s\n' "X server idle" - "$idle_x"
printf '%-28s %8s %8s\n' "magnifier alone" "$mag_alone" "$x_mag"
printf '%-28s %8s %8s\n' "xzoom alone" "$xz_alone" "$x_xz"
printf '%-28s %8s %8s\n' "side by side: magnifier" "$mag_both" "-"
printf '%-28s %8s %8s\n' "side by side: xzoom" "$xz_both" "$x_both (both)"
awk -v m="$mag_both" -v z="$xz_both" -v xm="$x_mag" -v xz="$x_xz" -v xi="$idle_x" 'BEGIN {
  if (z > 0) printf "magnifier / xzoom CPU side by side: %.2f\n", m / z
  if (xz - xi > 0) printf "X server share magnifier / xzoom: %.2f\n", (xm - xi) / (xz - xi)
}'

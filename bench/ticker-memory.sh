#!/usr/bin/env bash
# What a huge feed costs the running bar: the bar refreshes its ticker every minute for MINUTES
# minutes (10 unless set) from a loopback feed of 100,000 short items (7.6 MB, under the feeds'
# 8 MiB cap), on a fresh Xvfb with openbox; beside it, on a desktop of its own, the same bar with
# an ordinary feed of 60 items as the baseline. Every 10 s: the resident memory of each bar and
# of its X server. Printed: memory after the first load, the highest, at the end, and the huge
# feed's figures as ratios to the baseline's.
#
#   bench/ticker-memory.sh [BUILD_DIR]      (default: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
minutes=${MINUTES:-10}
work=$(mktemp -d /tmp/ticker-memory.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

bar=$build/src/app/zentrix
cli=$build/src/cli/zentrix-cli
[ -x "$bar" ] && [ -x "$cli" ] || { echo "zentrix and zentrix-cli are not built in $build"; exit 1; }

feed() {  # feed COUNT FILE
  python3 - "$1" "$2" <<'PY'
import sys
count, path = int(sys.argv[1]), sys.argv[2]
with open(path, "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?><rss version="2.0"><channel><title>Bench</title>'
            '<link>http://127.0.0.1/</link><description>bench</description>\n')
    for i in range(count):
        f.write(f'<item><title>{i}</title><link>/</link><description>d</description></item>\n')
    f.write('</channel></rss>\n')
PY
}
mkdir -p "$work/feed"
feed 100000 "$work/feed/huge.xml"
feed 60 "$work/feed/small.xml"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/feed" >"$work/feed.log" 2>&1 &
pids+=("$!")

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }

free_display() {
  local n=$1
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  echo "$n"
}

# start NAME FEED DISPLAY_FROM: a desktop and the bar on it; sets <NAME>_bar and <NAME>_x.
start() {
  local name=$1 file=$2 n home
  n=$(free_display "$3")
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  local xvfb=$!
  pids+=("$xvfb")
  for _ in $(seq 100); do DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  DISPLAY=":$n" openbox --sm-disable >/dev/null 2>&1 &
  pids+=("$!")
  home="$work/home-$name"
  mkdir -p "$home"/{data,config,cache,runtime}
  chmod 700 "$home/runtime"
  local xdg=(XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
             XDG_RUNTIME_DIR="$home/runtime")
  env "${xdg[@]}" "$cli" settings set '主要\RSS' "http://127.0.0.1:$port/$file" >/dev/null
  env "${xdg[@]}" "$cli" settings set '主要\RRI' 1 >/dev/null
  env "${xdg[@]}" "$cli" settings set '主要\WRI' 0 >/dev/null
  env "${xdg[@]}" DISPLAY=":$n" QT_QPA_PLATFORM=xcb ZENTRIX_PANEL_DUMP="$work/$name.panels" "$bar" NUC \
    >"$work/$name.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  printf -v "${name}_bar" '%s' "$pid"
  printf -v "${name}_x" '%s' "$xvfb"
}
start huge huge.xml 90
sleep 1
start small small.xml 120

declare -A first high last markers
samples=$((minutes * 6))
for i in $(seq "$samples"); do
  sleep 10
  for name in huge small; do
    for who in bar x; do
      var="${name}_${who}"
      kb=$(rss_kb "${!var}")
      [ "$i" -eq 6 ] && first[$name-$who]=$kb
      [ "${high[$name-$who]:-0}" -lt "$kb" ] && high[$name-$who]=$kb
      last[$name-$who]=$kb
    done
    # The line is empty while a refresh loads: keep the fullest line seen.
    line=$(sed -n 's/^Ticker=//p' "$work/$name.panels" 2>/dev/null || true)
    count=$(grep -o '\.::\.' <<<"$line" | wc -l)
    if [ "$count" -gt "${markers[$name]:-0}" ]; then markers[$name]=$count; markers[$name-chars]=${#line}; fi
  done
done

mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
echo "resident memory over $minutes minutes of refreshes every minute (MB; after 1 min, highest, at the end)"
printf '%-22s %10s %10s %10s\n' "" "1 min" "highest" "end"
for name in huge small; do
  for who in bar x; do
    k="$name-$who"
    printf '%-22s %10s %10s %10s\n' "$name feed, $( [ $who = bar ] && echo bar || echo X server)" \
      "$(mb "${first[$k]:-0}")" "$(mb "${high[$k]}")" "$(mb "${last[$k]}")"
  done
done
for name in huge small; do
  echo "$name feed: the fullest ticker line held ${markers[$name]:-0} markers, ${markers[$name-chars]:-0} characters"
done
echo "huge / small: bar highest $(ratio "${high[huge-bar]}" "${high[small-bar]}"), X server highest $(ratio "${high[huge-x]}" "${high[small-x]}")"
echo "huge feed, end / 1 min: bar $(ratio "${last[huge-bar]}" "${first[huge-bar]}"), X server $(ratio "${last[huge-x]}" "${first[huge-x]}")"

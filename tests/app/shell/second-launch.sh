#!/usr/bin/env bash
# Launching veilmark while it runs: the second process hands over to the first and ends at once, and the
# first keeps running. Both meet in a runtime directory and settings of this test's own, so a Veilmark
# the user runs is never reached.
# Usage: second-launch.sh <path of the veilmark executable>
set -euo pipefail
veilmark=$1
home=$(mktemp -d)
first=
cleanup() {
  if [ -n "$first" ]; then kill "$first" 2>/dev/null || true; wait "$first" 2>/dev/null || true; fi
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -m 700 "$home/runtime"
export HOME=$home XDG_RUNTIME_DIR=$home/runtime XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache
export QT_QPA_PLATFORM=offscreen OMP_THREAD_LIMIT=1

"$veilmark" >"$home/first.log" 2>&1 &
first=$!
for _ in $(seq 300); do
  [ -S "$XDG_RUNTIME_DIR/veilmark.socket" ] && break
  kill -0 "$first" 2>/dev/null || { echo "the first veilmark ended:"; cat "$home/first.log"; exit 1; }
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/veilmark.socket" ] || { echo "the first veilmark never listened"; exit 1; }

start=$(date +%s%N)
if ! timeout 20 "$veilmark" >"$home/second.log" 2>&1; then
  echo "the second veilmark did not end by itself with success:"; cat "$home/second.log"; exit 1
fi
echo "the second launch ended after $(( ($(date +%s%N) - start) / 1000000 )) ms"
kill -0 "$first" 2>/dev/null || { echo "the first veilmark ended with the second"; exit 1; }

# Once the first has ended, a launch runs by itself again.
kill "$first"; wait "$first" 2>/dev/null || true; first=
"$veilmark" >"$home/third.log" 2>&1 &
first=$!
sleep 2
kill -0 "$first" 2>/dev/null || { echo "a launch after the first ended did not run:"; cat "$home/third.log"; exit 1; }
echo "ok"

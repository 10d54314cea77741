#!/bin/bash
# Wall time of the whole core road (veilmark-bench: decode, both recognition passes, barcodes, detection,
# rendering) against one run of the tesseract command on the same image, on all cores and on two, the
# road's peak resident size, and the Tesseract engines it loads and the lines it reads. Run from the
# repository root after building, on an idle machine:
#
#   bench/compare-tesseract.sh [IMAGE ...]
#
# Defaults to the corpus's 1920x1080 and 3840x2160 screenshots and a 3840x2160 screenshot of about 150
# small log lines with eight larger value lines and a QR code, which the corpus's generator draws into
# build/bench-screens (it is no part of the corpus). RUNS=N sets the timed rounds (5 by default).
#
# Each round runs every command of a set once, one after the other, so that a machine that gets busier
# or quieter weighs on all of them alike; a first round warms the caches and is not counted. The figures
# are the medians of the rounds. At the end a table gives, per image, the road's time over the command's
# on all cores (OpenMP's defaults) and on two (the command with OMP_THREAD_LIMIT=1), the road's peak
# resident size, and the engines loaded and lines read by a first and a second read of the image in one
# process. Needs hyperfine, GNU time and jq (scripts/install-deps installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build/bench/veilmark-bench
screens=build/tests/veilmark-make-screens
[ -x "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
runs=${RUNS:-5}
images=("$@")
if [ ${#images[@]} -eq 0 ]; then
    [ -x "$screens" ] || { echo "build first: $screens is missing" >&2; exit 1; }
    "$screens" --bench --only bench-logs-4k build/bench-screens > /dev/null
    images=(tests/fixtures/screens/desktop-ide-1080p.png tests/fixtures/screens/desktop-admin-4k.png
        build/bench-screens/bench-logs-4k.png)
fi
export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Keeps the commands and their times of hyperfine's report.
brief() { grep --line-buffered -E '^ *Time|^Benchmark' || true; }

# Runs the commands in alternation: a warm-up round, then $runs rounds. Prints hyperfine's report of each
# round and leaves the median seconds of each command, in order, in $medians.
alternate() {
    local round
    rm -f "$work"/round-*.json
    for round in $(seq 0 "$runs"); do
        echo "-- round $round of $runs$([ "$round" -eq 0 ] && echo ' (warm-up, not counted)')"
        hyperfine --runs 1 --style basic --export-json "$work/round-$round.json" "$@" | brief
    done
    rm -f "$work/round-0.json"
    medians=$(jq -rs '[.[].results | to_entries[]] | group_by(.key)
        | map([.[].value.mean] | sort | if length % 2 == 1 then .[length / 2 | floor]
              else (.[length / 2 - 1] + .[length / 2]) / 2 end | tostring)
        | join(" ")' "$work"/round-*.json)
    local each
    read -ra each <<< "$medians"
    echo "medians (s): $(printf '%.2f ' "${each[@]}")"
}

ratio() { jq -nr --argjson a "$1" --argjson b "$2" '$a / $b'; }

table=()
for image in "${images[@]}"; do
    cli="tesseract $image stdout -l chi_sim+eng --psm 6"
    echo "== $image, read twice in one process"
    "$bench" --repeat 2 "$image" > "$work/twice.json"
    jq -r '"\(.width)x\(.height), \(.lines | length) lines; engines loaded \(.engineLoads[0]) then"
        + " \(.engineLoads[1]), readings \(.readings[0]) then \(.readings[1])"' "$work/twice.json"
    loads=$(jq -r '"\(.engineLoads[0]) / \(.engineLoads[1])"' "$work/twice.json")
    readings=$(jq -r '"\(.readings[0]) / \(.readings[1])"' "$work/twice.json")
    lines=$(jq -r '.lines | length' "$work/twice.json")

    echo "== $image, all cores"
    alternate "$bench $image" "$cli" "OMP_THREAD_LIMIT=1 $cli"
    read -r roadAll cliAll _ <<< "$medians"
    echo "== $image, 2 cores"
    alternate "taskset -c 0,1 $bench $image" "OMP_THREAD_LIMIT=1 taskset -c 0,1 $cli"
    read -r roadTwo cliTwo <<< "$medians"
    # Left to OpenMP's defaults on two cores the command takes the better part of a minute.
    hyperfine --runs 2 --style basic "taskset -c 0,1 $cli" | brief

    echo "== $image, peak resident size"
    /usr/bin/time -f "%M" -o "$work/rss" "$bench" "$image" > /dev/null
    rss=$(( $(tail -n 1 "$work/rss") / 1024 ))
    echo "$rss MB"

    row=$(printf '| %s | %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f | %s | %s | %s |' \
        "$(basename "$image")" "$lines" "$roadAll" "$cliAll" "$(ratio "$roadAll" "$cliAll")" "$roadTwo" "$cliTwo" \
        "$(ratio "$roadTwo" "$cliTwo")" "$rss" "$loads" "$readings")
    table+=("$row")
done

echo
echo "== summary: medians of $runs alternated rounds, $(nproc) cores, $(date -u '+%Y-%m-%d %H:%M UTC'),"`
    `" load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "   all: all cores, tesseract with OpenMP's defaults; 2 cores: taskset -c 0,1, tesseract with"`
    `" OMP_THREAD_LIMIT=1; times in s, ratio = road / tesseract"
echo "   engines loaded and readings: first / second read of the image in one process"
echo
echo "| image | lines | road all | tess. all | ratio | road 2 cores | tess. 2 cores | ratio | peak RSS MB"`
    `" | engines loaded | readings |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
printf '%s\n' "${table[@]}"

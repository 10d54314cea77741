#!/bin/bash
# Wall time of the whole core road (veilmark-bench: decode, both recognition passes, barcodes, detection,
# rendering) against one run of the tesseract command on the same image, on all cores and on two, and
# the road's peak resident size. Run from the repository root after building, on an idle machine:
#
#   bench/compare-tesseract.sh [IMAGE ...]
#
# Defaults to the corpus's 1920x1080 and 3840x2160 screenshots. Needs hyperfine and GNU time
# (scripts/install-deps installs both).
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build/bench/veilmark-bench
[ -x "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
images=("$@")
[ ${#images[@]} -gt 0 ] || images=(tests/fixtures/screens/desktop-ide-1080p.png tests/fixtures/screens/desktop-admin-4k.png)
export QT_QPA_PLATFORM=offscreen
for image in "${images[@]}"; do
    cli="tesseract $image stdout -l chi_sim+eng --psm 6"
    echo "== $image, all cores"
    hyperfine --warmup 1 --runs 5 "$bench $image" "$cli" "OMP_THREAD_LIMIT=1 $cli"
    echo "== $image, 2 cores"
    hyperfine --warmup 1 --runs 5 "taskset -c 0,1 $bench $image" "OMP_THREAD_LIMIT=1 taskset -c 0,1 $cli"
    # Left to OpenMP's defaults on two cores the command takes the better part of a minute.
    hyperfine --runs 2 "taskset -c 0,1 $cli"
    echo "== $image, peak resident size"
    /usr/bin/time -f "%M KB" "$bench" "$image" > /dev/null
done

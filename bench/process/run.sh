#!/bin/sh
# The whole-process open against a plain reader of the same file, both pinned
# to one CPU: a generated estimate of LINES lines under 300 work items, the
# best of RUNS runs each, wall time and peak memory. Then the start-up to the
# first idle window against a bare main window with one label, the best of
# 4 x RUNS runs each, from main() and as a whole process.
#   sh bench/process/run.sh BUILD_DIR [LINES] [RUNS]
set -e
build=$1
lines=${2:-10000}
runs=${3:-5}
cpu=${BENCH_CPU:-1}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
file=$dir/estimate.kas
"$build/bench/make_estimate" "$file" "$lines" 300
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export SEKISAN_HOME=$dir/home

# best wall seconds and its peak KiB of `runs` runs of the command
best() {
  b=""
  for i in $(seq "$runs"); do
    /usr/bin/time -f "%e %M" -o "$dir/t" taskset -c "$cpu" "$@" >"$dir/out" 2>"$dir/err" || { cat "$dir/err"; exit 1; }
    t=$(cut -d' ' -f1 "$dir/t"); m=$(cut -d' ' -f2 "$dir/t")
    if [ -z "$b" ] || [ "$(echo "$t < $b" | bc)" = 1 ]; then b=$t; bm=$m; fi
  done
  echo "$b $bm"
}
"$build/bench/open_driver" "$file" >"$dir/first" 2>&1 || { cat "$dir/first"; exit 1; }   # fills the program folder
set -- $(best "$build/bench/open_driver" "$file"); prog=$1; progMem=$2
set -- $(best "$build/bench/plain_reader" "$file"); plain=$1; plainMem=$2
size=$(stat -c %s "$file")
echo "whole-process open, $lines lines, $size bytes, best of $runs on CPU $cpu:"
echo "  program (open to the shown sheet): $prog s, peak $progMem KiB ($(echo "$progMem * 1024 / $lines" | bc) bytes a line)"
echo "  plain reader (iconv, split, strtod): $plain s, peak $plainMem KiB"
echo "  ratio: $(echo "scale=2; $prog / $plain" | bc)"
cat "$dir/first"

# best milliseconds from main() (the first figure the command prints) and
# best whole-process milliseconds of `runs` x 4 runs of the command
bestStart() {
  bm=""; bw=""
  for i in $(seq $((runs * 4))); do
    t0=$(date +%s%N)
    taskset -c "$cpu" "$@" >"$dir/out" 2>"$dir/err" || { cat "$dir/out" "$dir/err"; exit 1; }
    w=$(( ($(date +%s%N) - t0) / 1000 ))
    m=$(sed -n 's/^first idle \([0-9.]*\) ms.*/\1/p' "$dir/out")
    if [ -z "$bm" ] || [ "$(echo "$m < $bm" | bc)" = 1 ]; then bm=$m; fi
    if [ -z "$bw" ] || [ "$w" -lt "$bw" ]; then bw=$w; fi
  done
  echo "$bm $(echo "scale=1; $bw / 1000" | bc)"
}
"$build/bench/start_driver" >/dev/null 2>&1 || true   # the program folder is filled already; warms the caches
set -- $(bestStart "$build/bench/start_driver"); startMain=$1; startWall=$2
set -- $(bestStart "$build/bench/start_window"); winMain=$1; winWall=$2
echo "start-up to the first idle window, best of $((runs * 4)) on CPU $cpu:"
echo "  program: $startMain ms from main(), $startWall ms as a whole process"
echo "  main window with one label: $winMain ms from main(), $winWall ms as a whole process"
echo "  ratio: $(echo "scale=2; $startMain / $winMain" | bc) from main(), $(echo "scale=2; $startWall / $winWall" | bc) whole"

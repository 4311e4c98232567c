#!/bin/sh
# Builds the fuzz targets (clang's libFuzzer; the program and every library of
# its own under the address and undefined-behaviour sanitizers and the
# fuzzer's coverage) and runs each for half of a bounded time:
#   open_fuzz      the readers and the whole open of an estimate, seeded with
#                  the fixture files and the cases it found before
#                  (tests/files/fuzz/found/);
#   template_fuzz  a client cost workbook through the cost review (the
#                  workbook's reader, patcher and formula evaluator), seeded
#                  with the shipped workbook, the small workbooks of
#                  tests/costsummary/fuzz/seeds/ and the cases it found before
#                  (tests/costsummary/fuzz/found/).
#   tests/files/fuzz/run.sh [seconds]        (default 60, both together)
# A case open_fuzz finds is written to $out as crash-<hash> (or timeout-,
# oom-), one of template_fuzz as template-crash-<hash>. Once mended, it goes
# into the target's found/ under a name that says what it holds, where every
# build replays it (ctest -R FuzzFound) and every run starts from it.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
templates=$root/tests/costsummary/fuzz
out=${FUZZ_OUT:-$root/build-fuzz}
secs=${1:-60}
jobs=${JOBS:-$(nproc)}
first=$(((secs + 1) / 2))
second=$((secs - first))
[ "$second" -ge 1 ] || second=1
mkdir -p "$out/corpus" "$out/template-corpus"
cp "$root"/tests/fixtures/files/*.kas "$root"/tests/fixtures/stock/*.kas "$root"/data/setutei.kxt "$out/corpus/" 2>/dev/null || true
# a material list, a button set and the menu as seeds of the list readers
cp "$root"/data/data/146.txt "$root"/data/data/A101.ini "$out/corpus/" 2>/dev/null || true
cp "$root"/data/ｺｰﾄﾞ.DATA "$out/corpus/menu.DATA" 2>/dev/null || true
if [ ! -f "$out/build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$out/build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DSEKISAN_FUZZ=ON -DSEKISAN_TESTS=OFF >/dev/null
fi
cmake --build "$out/build" -j"$jobs" --target open_fuzz template_fuzz make_client_template
cd "$out"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0
# The shipped client cost workbook, as the build writes it into data/.
./build/make_client_template "$out/template-corpus/shipped.xlsx"
./build/tests/files/fuzz/open_fuzz -max_total_time="$first" -max_len=65536 -timeout=20 \
  -rss_limit_mb=4096 corpus "$here/found"
# A workbook of at most 128 KiB, none of its parts larger unpacked (the
# mutator keeps them so); the whole length from the start (-len_control=0),
# as the shipped workbook is already 18 KiB packed and 70 KiB unpacked.
./build/tests/costsummary/fuzz/template_fuzz -max_total_time="$second" -max_len=131072 -len_control=0 \
  -timeout=20 -rss_limit_mb=4096 -dict="$templates/template.dict" -artifact_prefix="$out/template-" \
  template-corpus "$templates/seeds" "$templates/found"

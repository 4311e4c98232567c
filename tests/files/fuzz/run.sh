#!/bin/sh
# Builds the fuzz target of the readers and the whole open (clang's libFuzzer,
# the program under the address and undefined-behaviour sanitizers) and runs it
# for a bounded time on the fixture files and the cases it found before as seeds.
#   tests/files/fuzz/run.sh [seconds]        (default 60)
# A case it finds is written to $out as crash-<hash> (or timeout-, oom-); once
# mended, it goes into found/ under a name that says what it holds, where
# every build replays it (ctest -R FuzzFound) and every run starts from it.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
out=${FUZZ_OUT:-$root/build-fuzz}
secs=${1:-60}
jobs=${JOBS:-$(nproc)}
mkdir -p "$out/corpus"
cp "$root"/tests/fixtures/files/*.kas "$root"/tests/fixtures/stock/*.kas "$root"/data/setutei.kxt "$out/corpus/" 2>/dev/null || true
# a material list, a button set and the menu as seeds of the list readers
cp "$root"/data/data/146.txt "$root"/data/data/A101.ini "$out/corpus/" 2>/dev/null || true
cp "$root"/data/ｺｰﾄﾞ.DATA "$out/corpus/menu.DATA" 2>/dev/null || true
if [ ! -f "$out/build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$out/build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DSEKISAN_FUZZ=ON -DSEKISAN_TESTS=OFF >/dev/null
fi
cmake --build "$out/build" -j"$jobs" --target open_fuzz
cd "$out"
export QT_QPA_PLATFORM=offscreen
ASAN_OPTIONS=detect_leaks=0 ./build/tests/files/fuzz/open_fuzz -max_total_time="$secs" -max_len=65536 -timeout=20 \
  -rss_limit_mb=4096 corpus "$here/found"

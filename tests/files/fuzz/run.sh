#!/bin/sh
# Builds the file-reader fuzz target with clang's libFuzzer and runs it for a
# bounded time on the fixture files as seeds.
#   tests/files/fuzz/run.sh [seconds]        (default 60)
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
out=${FUZZ_OUT:-$root/build-fuzz}
secs=${1:-60}
mkdir -p "$out/corpus"
cp "$root"/tests/fixtures/files/*.kas "$root"/tests/fixtures/stock/*.kas "$root"/data/setutei.kxt "$out/corpus/" 2>/dev/null || true
# a material list, a button set and the menu as seeds of the list readers
cp "$root"/data/data/146.txt "$root"/data/data/A101.ini "$out/corpus/" 2>/dev/null || true
cp "$root"/data/ｺｰﾄﾞ.DATA "$out/corpus/menu.DATA" 2>/dev/null || true
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fPIC \
  -I"$root" $(pkg-config --cflags Qt6Core) \
  "$here/readers_fuzz.cpp" "$root/files/estimate_file.cpp" "$root/files/settings_file.cpp" \
  "$root/files/records.cpp" "$root/platform/text.cpp" \
  $(pkg-config --libs Qt6Core) -o "$out/readers_fuzz"
cd "$out"
./readers_fuzz -max_total_time="$secs" -max_len=65536 -timeout=10 -rss_limit_mb=2048 corpus

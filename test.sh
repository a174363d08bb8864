#!/usr/bin/env bash
# Installs what is missing, builds the 32-bit, 64-bit and sanitizer trees, runs every test in
# all three, then the checks that compare the two architectures.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh

jobs=$(nproc)
configure() { # tree, extra cmake arguments
  local tree=$1; shift
  cmake -S . -B "build/$tree" -DCMAKE_BUILD_TYPE=Release "$@" > "build/$tree.configure.log" 2>&1 ||
    { cat "build/$tree.configure.log"; return 1; }
}
mkdir -p build
configure x86 -DCMAKE_TOOLCHAIN_FILE=cmake/i386.cmake
configure x64
configure x64-asan -DZINTARO_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo

for tree in x86 x64 x64-asan; do
  echo "== building build/$tree (at ${SECONDS}s)"
  cmake --build "build/$tree" -j "$jobs" > "build/$tree.build.log" 2>&1 || { cat "build/$tree.build.log"; exit 1; }
  grep -E 'warning|error|Error' "build/$tree.build.log" || true
done

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
passed=0 failed=0
# One line per skipped test: its reason (GoogleTest's skip message, or a script's "... skipped: REASON").
skips=build/skipped.txt
: > "$skips"
ctest_skips() { # tree: one line per test that ctest skipped, the first line of its skip message
  local count reasons line n=0
  count=$(grep -cE '^\s*[0-9]+ - .* \(Skipped\)$' "build/$1.ctest.log" || true)
  reasons=$(awk '/^[0-9]+\/[0-9]+ Test: /{reason="no reason given"} after{if ($0 !~ /^\[  SKIPPED \]/) reason=$0}
                 {after = /: Skipped$/} /^Skip regular expression found in output/{print reason}' \
              "build/$1/Testing/Temporary/LastTest.log" 2> /dev/null || true)
  while IFS= read -r line && [ -n "$line" ] && ((n < count)); do echo "$line"; n=$((n + 1)); done <<< "$reasons"
  for (( ; n < count; n++)); do echo "reason not recorded"; done
}
for tree in x86 x64 x64-asan; do
  echo "== testing build/$tree (at ${SECONDS}s)"
  if ctest --test-dir "build/$tree" -j "$jobs" --output-on-failure > "build/$tree.ctest.log" 2>&1; then
    tail -n 3 "build/$tree.ctest.log"
  else
    cat "build/$tree.ctest.log"
  fi
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of' "build/$tree.ctest.log" || echo "0 0")
  total=$(echo "$line" | sed -E 's/.*out of ([0-9]+).*/\1/;t;s/.*/0/')
  bad=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed.*/\1/;t;s/.*/1/')
  skipped=$(ctest_skips "$tree" | tee -a "$skips" | wc -l)
  passed=$((passed + total - bad - skipped)); failed=$((failed + bad))
done

echo "== comparing the two architectures (at ${SECONDS}s)"
if ./tests/cross_arch.sh build/x86 build/x64 | tee build/cross_arch.log; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
sed -n 's/.* skipped: //p' build/cross_arch.log >> "$skips"

echo "== fuzzing the MPEG audio decoder with a fixed seed and run count (at ${SECONDS}s)"
if ./tests/fuzz/run_mpeg_fuzz.sh; then passed=$((passed + 1)); else failed=$((failed + 1)); fi

echo "== fuzzing the tracker-module infile with a fixed seed and run count (at ${SECONDS}s)"
if ./tests/fuzz/run_tracker_fuzz.sh; then passed=$((passed + 1)); else failed=$((failed + 1)); fi

echo "== fuzzing the Opus and Speex decoders with a fixed seed and run count (at ${SECONDS}s)"
if ./tests/fuzz/run_ogg_fuzz.sh; then passed=$((passed + 1)); else failed=$((failed + 1)); fi

echo "== fuzzing the DTS infile and decoder with a fixed seed and run count (at ${SECONDS}s)"
if ./tests/fuzz/run_coherent_fuzz.sh; then passed=$((passed + 1)); else failed=$((failed + 1)); fi

echo "== fuzzing the stand-in's WAV, Ogg, ID3 and MPEG frame parsers with a fixed seed and run count (at ${SECONDS}s)"
if ./tests/fuzz/run_host_parsers_fuzz.sh; then passed=$((passed + 1)); else failed=$((failed + 1)); fi

echo "== done (at ${SECONDS}s)"
summary="all trees: $passed passed, $failed failed"
if [ -s "$skips" ]; then # with each reason and how many tests it skipped, the most frequent first
  summary+=", $(grep -c . "$skips") skipped: $(sort "$skips" | uniq -c | sort -rn | sed -E 's/^ *([0-9]+) /\1 /' | paste -sd ';' | sed 's/;/; /g')"
fi
echo "$summary"
[ "$failed" -eq 0 ]

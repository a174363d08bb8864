# The clang tree build/fuzz that every fuzzing script builds its targets in; sourced by them
# after they have set $tree.
#   fuzz_tree_build NAME TARGET...  configures the tree (AddressSanitizer, UndefinedBehaviorSanitizer,
#                                   libFuzzer instrumentation) and builds the targets; the logs are
#                                   $tree.NAME-configure.log and $tree.NAME-build.log
fuzz_tree_build() {
  local name=$1
  shift
  mkdir -p "$tree"
  CC=clang CXX=clang++ cmake -S . -B "$tree" -DZINTARO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" \
    > "$tree.$name-configure.log" 2>&1 || { cat "$tree.$name-configure.log"; return 1; }
  cmake --build "$tree" -j "$(nproc)" --target "$@" > "$tree.$name-build.log" 2>&1 ||
    { tail -n 40 "$tree.$name-build.log"; return 1; }
}

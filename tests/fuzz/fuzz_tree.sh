# Sourced by the run_*_fuzz.sh scripts from the source root: configures the clang tree build/fuzz
# (-DZINTARO_FUZZ=ON, libFuzzer instrumentation, AddressSanitizer and UndefinedBehaviorSanitizer)
# and builds the named targets; sets $root and $tree.
#   build_fuzz_targets LOG_NAME TARGET...
root=$(pwd)
tree=$root/build/fuzz
build_fuzz_targets() {
  local log=$1; shift
  mkdir -p "$tree"
  CC=clang CXX=clang++ cmake -S . -B "$tree" -DZINTARO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" \
    > "$tree.configure.log" 2>&1 || { cat "$tree.configure.log"; exit 1; }
  cmake --build "$tree" -j "$(nproc)" --target "$@" > "$tree.$log.log" 2>&1 || { tail -n 40 "$tree.$log.log"; exit 1; }
}

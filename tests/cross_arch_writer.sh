# Helpers of the writers' cross-architecture checks in tests/cross_arch.d, sourced by them: the
# two trees and the work folder, and one input converted by each tree's zhost and writer.

# cross_arch_writer_begin PLUGIN X86_BUILD_DIR X64_BUILD_DIR WORK_DIR: sets x86, x64 and work
# (WORK_DIR/PLUGIN, made) as absolute folders; exits when a tree has no zhost or no PLUGIN.
cross_arch_writer_begin() {
  local plugin=$1 tree
  x86=$(cd "$2" && pwd) x64=$(cd "$3" && pwd) work=$4/$plugin
  mkdir -p "$work"
  work=$(cd "$work" && pwd)
  for tree in "$x86" "$x64"; do
    [ -x "$tree/zhost" ] && [ -f "$tree/plugins/$plugin.so" ] ||
      { echo "$plugin: $tree has no zhost or no $plugin plug-in"; exit 1; }
  done
}

# cross_arch_convert INPUT OUTPUT WRITER OPTIONS...: $work/INPUT.wav converted by each tree into
# $work/x86/OUTPUT and $work/x64/OUTPUT.
cross_arch_convert() {
  local input=$1 output=$2 arch tree
  shift 2
  for arch in x86 x64; do
    tree=$x86; [ $arch = x64 ] && tree=$x64
    mkdir -p "$work/$arch"
    (cd "$work/$arch" && rm -f "$output" &&
      "$tree/zhost" convert --plugins "$tree/plugins" "$work/$input.wav" --writer "$@" > /dev/null)
  done
}

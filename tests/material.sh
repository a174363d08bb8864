# Sourced by the test scripts. The test material folder beside the checkout (ZINTARO_SHARED_DIR,
# ../shared by default) is absent in a user's clone: a script checks with material_missing and
# prints "WHAT skipped: REASON" in place of the part that needs it; test.sh counts those lines.

# material_missing RELATIVE: prints nothing when the folder is there, else the skip reason,
# naming the material folder itself when that is what is missing.
material_missing() {
  local root
  root=$(realpath -m -s "${ZINTARO_SHARED_DIR:-../shared}")
  if [ ! -d "$root" ]; then
    echo "test material folder $root not found"
  elif [ ! -e "$root/$1" ]; then
    echo "test material folder $(realpath -m -s "$root/$1") not found"
  fi
}

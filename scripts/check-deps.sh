#!/usr/bin/env bash
# Checks that scripts/install-deps.sh names every Debian package a build
# used: each header and library the compilers read (their dependency files in
# the build tree), each tool CMake found or an imported target points to, and
# each tool the tests, the fuzzing and this script call. A file's package
# passes when install-deps.sh lists it, when a listed package pulls it in
# through hard dependencies, or when it is essential or required (present on
# every Debian system). Otherwise the file and its package are named and the
# check fails.
#
# usage: check-deps.sh BUILD_DIR [BUILD_DIR ...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [BUILD_DIR ...]" >&2; exit 2; }

# Tools run by the tests, the fuzzing script and the test runner.
tools=(cmake make cc c++ gcc g++ flex bison clang clang++ ld
       xvfb-run Xvfb xauth xdotool xwininfo import convert
       fig2dev rsvg-convert xmllint inkscape dpkg apt-cache)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Keeps absolute paths outside the source tree and the build folders.
outside() {
  awk -v top="$top/" -v builds="$*" '
    BEGIN { n = split(builds, b, " ") }
    /^\// {
      if (index($0, top) == 1) next
      for (i = 1; i <= n; ++i) if (index($0, b[i] "/") == 1) next
      print
    }'
}

builds=()
for b in "$@"; do builds+=("$(cd "$b" && pwd)"); done

{
  for b in "${builds[@]}"; do
    # Compiler dependency files: "target: dep dep \" lines.
    find "$b" -name '*.d' -type f -print0 | xargs -0 -r cat |
      tr ' \\' '\n\n' | sed 's/:$//'
    # Tools CMake looked up, and the libraries the link lines name.
    # (the compilers, the archiver and make run on every build; other tools
    # CMake records, such as an unused linker, are not counted).
    sed -n 's/^\(CMAKE_C_COMPILER\|CMAKE_CXX_COMPILER\|CMAKE_AR\|CMAKE_RANLIB\|CMAKE_MAKE_PROGRAM\|[A-Za-z0-9_]*_EXECUTABLE\):FILEPATH=\(\/.*\)$/\2/p' \
      "$b/CMakeCache.txt"
    find "$b" -name link.txt -type f -print0 | xargs -0 -r cat | tr ' ' '\n'
    # The CMake files the configuration read, and the files their imported
    # targets point to (a package's config can require a tool it never runs).
    if [ -f "$b/CMakeFiles/Makefile.cmake" ]; then
      sed -n 's/^ *"\(\/[^"]*\)"$/\1/p' "$b/CMakeFiles/Makefile.cmake" > "$work/cmake-files"
      cat "$work/cmake-files"
      outside "${builds[@]}" < "$work/cmake-files" | while read -r f; do
        [ -f "$f" ] || continue
        prefix=$(dirname "$(dirname "$(dirname "$f")")")
        sed -n 's/.*IMPORTED_LOCATION[A-Z_]* "\([^"]*\)".*/\1/p' "$f" |
          sed "s|\${_IMPORT_PREFIX}|$prefix|"
      done
    fi
  done
} | outside "${builds[@]}" > "$work/raw" || true

status=0

# Each used file that exists, once, with its resolved path beside it.
sort -u "$work/raw" | while read -r f; do
  [ -e "$f" ] || continue
  printf '%s\t%s\n' "$f" "$(readlink -f "$f")"
done > "$work/files"

# Owner of each file: the path as used, else its resolved path, else the
# same path with or without the /usr prefix (merged /usr).
owner_of() {
  local p
  for p in "$@"; do
    dpkg -S "$p" 2>/dev/null | sed -n "s|^\([^:]*\)\(:[a-z0-9]*\)\?: $p\$|\1|p" | head -n1 | grep . && return 0
  done
  return 1
}
# Batch owners: one dpkg -S call for all paths, then per-file fallbacks.
cut -f1,2 "$work/files" | tr '\t' '\n' | sort -u > "$work/paths"
xargs -r -a "$work/paths" dpkg -S 2>/dev/null |
  sed -n 's/^\([^:,]*\)\(:[a-z0-9]*\)\?\(, [^:]*\)*: \(\/.*\)$/\4\t\1/p' > "$work/owners" || true
: > "$work/used"
while IFS=$'\t' read -r used real; do
  pkg=$(awk -F'\t' -v a="$used" -v b="$real" '$1 == a || $1 == b { print $2; exit }' "$work/owners")
  if [ -z "$pkg" ]; then
    alt=${real#/usr}
    [ "$alt" = "$real" ] && alt=/usr$real
    pkg=$(owner_of "$alt" || true)
  fi
  if [ -z "$pkg" ]; then
    echo "MISSING DEPENDENCY: $used is in no Debian package"
    status=1
    continue
  fi
  printf '%s\t%s\n' "$pkg" "$used" >> "$work/used"
done < "$work/files"

# Each tool: the first packaged copy on the PATH (a local wrapper may stand
# in front of it).
for t in "${tools[@]}"; do
  pkg=
  for f in $(type -ap "$t"); do
    pkg=$(owner_of "$f" "$(readlink -f "$f")" || true)
    [ -n "$pkg" ] && { printf '%s\t%s\n' "$pkg" "$f" >> "$work/used"; break; }
  done
  if [ -z "$pkg" ]; then
    echo "MISSING DEPENDENCY: no packaged '$t' on the PATH (add its package to scripts/install-deps.sh)"
    status=1
  fi
done

# Packages install-deps.sh lists.
sed -n '/^packages=(/,/^)/p' "$top/scripts/install-deps.sh" | sed '1s/^packages=(//; $d' |
  tr ' ' '\n' | sed 's/#.*//' | grep -v '^$' > "$work/listed"

# What a fresh Debian system has, and what the listed packages pull in
# through their hard dependencies.
dpkg-query -W -f='${Package}\t${Essential}\t${Priority}\n' |
  awk -F'\t' '$2 == "yes" || $3 == "required" { print $1 }' > "$work/base"
cat "$work/listed" "$work/base" | sort -u |
  xargs -r apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances 2>/dev/null |
  sed -n 's/^\([^ <][^ ]*\)$/\1/p; s/^ *|\?\(Pre\)\?Depends: <\?\([^ >]*\)>\?$/\2/p' |
  sed 's/:[a-z0-9]*$//' | sort -u > "$work/allowed"
cat "$work/listed" "$work/base" >> "$work/allowed"
sort -u -o "$work/allowed" "$work/allowed"

# One line per missing package, naming the files that need it.
sort -u "$work/used" | awk -F'\t' '
  NR == FNR { ok[$1] = 1; next }
  !($1 in ok) { files[$1] = ($1 in files) ? files[$1] ", " $2 : $2; count[$1]++ }
  END {
    for (p in files) {
      shown = files[p]
      if (count[p] > 3) { split(files[p], f, ", "); shown = f[1] ", " f[2] ", " f[3] " and " count[p] - 3 " more" }
      printf "MISSING DEPENDENCY: %s is in package %s, which scripts/install-deps.sh does not install\n", shown, p
    }
    exit (length(files) > 0)
  }' "$work/allowed" - || status=1

if [ "$status" -eq 0 ]; then
  echo "dependency check: every package used is installed by scripts/install-deps.sh ($(cut -f1 "$work/used" | sort -u | wc -l) packages, $(wc -l < "$work/files") files)"
fi
exit "$status"

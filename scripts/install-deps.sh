#!/usr/bin/env bash
# Installs everything needed to build zentix, run it and run its tests
# (Debian 12, as root).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
# Kept explicit: scripts/check-deps.sh fails the test run when the build or
# the tests use a file from a package this list does not pull in.
packages=(
  cmake make g++ pkgconf flex libfl-dev bison python3
  libfltk1.3-dev fluid libx11-dev libxext-dev libsm-dev libice-dev
  libgtest-dev libgmock-dev libbenchmark-dev libbdd-dev
  xvfb xauth xdotool x11-apps x11-utils imagemagick
  fig2dev librsvg2-bin libxml2-utils inkscape
  libgraphviz-dev
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

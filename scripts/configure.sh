#!/usr/bin/env bash
# Configures a build folder with clang, which scripts/setup.sh installs (the test
# support needs clang's sanitizer runtime headers). Runs after set-up, so a fresh
# machine never caches another compiler; a folder configured earlier with another
# compiler or other options is configured again from scratch.
# Usage: scripts/configure.sh BUILD_DIR [cmake options...]
set -euo pipefail

dir=$1
shift

cc=$(command -v clang || true)
cxx=$(command -v clang++ || true)
if [ -z "$cc" ] || [ -z "$cxx" ]; then
  echo "clang is not installed: run scripts/setup.sh first" >&2
  exit 1
fi

args=(-G Ninja "-DCMAKE_C_COMPILER=$cc" "-DCMAKE_CXX_COMPILER=$cxx" "$@")
# ccache rewrites paths below the checkout as relative ones and leaves the build
# folder out of its key, so a clean clone elsewhere (CI's) finds what this one compiled.
if command -v ccache >/dev/null 2>&1; then
  src=$(pwd -P)
  launcher="env;CCACHE_BASEDIR=$src;CCACHE_NOHASHDIR=1;ccache"
  args+=("-DCMAKE_C_COMPILER_LAUNCHER=$launcher" "-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher")
fi

stamp="$dir/.tarsk-configure"
wanted="${args[*]}"
if [ -f "$dir/build.ninja" ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
  exit 0
fi

rm -rf "$dir"
cmake -S . -B "$dir" "${args[@]}"
printf '%s' "$wanted" > "$stamp"

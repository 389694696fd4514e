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
if command -v ccache >/dev/null 2>&1; then
  args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

stamp="$dir/.tarsk-configure"
wanted="${args[*]}"
if [ -f "$dir/build.ninja" ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
  exit 0
fi

rm -rf "$dir"
cmake -S . -B "$dir" "${args[@]}"
printf '%s' "$wanted" > "$stamp"

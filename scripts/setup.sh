#!/usr/bin/env bash
# Installs the Debian packages Tarsk needs to build, test and run. Idempotent:
# it asks apt only for what dpkg says is missing, so a ready machine costs a second.
set -euo pipefail

# fonts-dejavu-extra holds the slanted faces (the preview strip's bold oblique title, the
# playlist's italic state text); the core package has the upright ones only.
# llvm brings llvm-symbolizer: sanitizer reports and the device-callback probe name
# functions through it (clang alone does not install it).
packages=(
  cmake ninja-build pkg-config clang lld llvm libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
  juce-modules-source
  libasound2-dev libjack-jackd2-dev libfreetype-dev
  libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxrender-dev
  libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev fonts-dejavu-core fonts-dejavu-extra
  libmpg123-dev libtag1-dev libsoundtouch-dev librubberband-dev
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
  jackd2 xvfb xauth xdotool x11-utils imagemagick fonts-ipafont-gothic
  lame vorbis-tools flac ffmpeg sox mpg123 python3-mutagen
  ccache
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
# jackd2 asks whether to enable real-time limits; answer it up front.
echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Builds what a phone build has — the engine core and the game, with none of SDL, EGL, cairo or
# vorbis in reach — installs it into a scratch prefix, and builds and runs the consumer project
# (tests/consumer) against it both ways: find_package of the install, add_subdirectory of the
# sources. Used by CI; KELVANE_JOBS sets the parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${KELVANE_JOBS:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# pkg-config sees only what a phone build has: GL ES 2 and stb; find_package may not find SDL.
# FreeType, SQLite and zlib are found by CMake's own modules.
mkdir -p "$work/pkgconfig"
for pc in glesv2 stb; do
  ln -s "$(pkg-config --variable=pcfiledir "$pc")/$pc.pc" "$work/pkgconfig/$pc.pc"
done
export PKG_CONFIG_LIBDIR="$work/pkgconfig" PKG_CONFIG_PATH=

echo "core-check: configure and build the core preset"
cmake --preset core -B "$work/core" --no-warn-unused-cli -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_SDL2_mixer=ON > "$work/core-configure.log" || { cat "$work/core-configure.log"; exit 1; }
cmake --build "$work/core" -j "$jobs"
cmake --install "$work/core" --prefix "$work/prefix" > /dev/null
echo "core-check: installed $(find "$work/prefix" -type f | wc -l) files into the scratch prefix"

echo "core-check: consumer with find_package(Kelvane)"
cmake -S tests/consumer -B "$work/consumer-package" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$work/prefix" > /dev/null
cmake --build "$work/consumer-package" -j "$jobs"
"$work/consumer-package/consumer"

echo "core-check: consumer with add_subdirectory"
cmake -S tests/consumer -B "$work/consumer-subdirectory" -DCMAKE_BUILD_TYPE=Release \
  -DKELVANE_SOURCE_DIR="$PWD" > /dev/null
cmake --build "$work/consumer-subdirectory" -j "$jobs"
"$work/consumer-subdirectory/consumer"

echo "core-check: what the consumer links"
sed 's/ -o .* / ... /' "$work/consumer-package/CMakeFiles/consumer.dir/link.txt"
libraries=$(ldd "$work/consumer-package/consumer")
echo "$libraries"
if echo "$libraries" | grep -Ei 'sdl|egl|cairo|vorbis|ogg'; then
  echo "core-check: a program of the core links a desktop library" >&2
  exit 1
fi
echo "core-check: passed"

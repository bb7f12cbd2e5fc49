#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the run need. Safe to rerun.
set -euo pipefail

packages=(
  # toolchain and build
  build-essential
  g++
  cmake
  ninja-build
  ccache
  pkg-config
  # the linker: several times faster than the default one on the tests' large executables
  mold
  git
  # the clang build and the fuzz campaigns (libFuzzer)
  clang
  libclang-rt-14-dev
  # the ThreadSanitizer build's runtime
  libtsan2
  # tests and benchmarks
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libglm-dev
  # the independent judge of the CSG tests and benchmarks (header-only, never in the product)
  libcgal-dev
  # the judges of the mesh weld and mesh loading tests and benchmarks (never in the product)
  libmeshoptimizer-dev
  libassimp-dev
  # the reference of the GUI's box tree benchmark (never in the product)
  libbox2d-dev
  # the reference of the GUI library's polygon clipper benchmark (header-only, never in the product)
  libboost-dev
  # the profiler that finds the cost behind a missed benchmark target
  linux-perf
  # tools that judge test results
  coreutils
  gzip
  python3
  python3-bitstring
  # the independent LZ4 decoder and encoder of the voxel block tests
  python3-lz4
  # sums the terrain mesher's floor area in its test
  python3-numpy
  # reads the screenshots back in the post-process stage's test
  python3-pil
  # the judges of the FreeType font tests: FreeType's own metrics and a tiny test font
  python3-freetype
  python3-fonttools
  # the judge of the GUI geometry clipping tests: the intersection of a quad and a clip polygon (never in the product)
  python3-shapely
  rocksdb-tools
  mpg123
  imagemagick
  # the start flow's tests read the dispatch body with it
  jq
  # libraries
  zlib1g-dev
  libdeflate-dev
  libssl-dev
  liblua5.3-dev
  # the GUI library's own build dependencies (the library itself is built from third_party/cegui)
  # and, for the GUI tests, its sample data
  libexpat1-dev
  libcegui-mk2-data
  lua-cjson
  lua-cjson-dev
  lua-filesystem
  lua-filesystem-dev
  lua-socket
  lua-socket-dev
  libzip-dev
  # the voxel terrain's block records
  liblz4-dev
  # navigation meshes, their tile cache and crowd (Recast, Detour)
  librecast-dev
  rapidjson-dev
  libtinyxml2-dev
  librapidxml-dev
  libfreetype-dev
  librocksdb-dev
  libbullet-dev
  libbullet-extras-dev
  qhull-bin
  libsparsehash-dev
  libfreeimage-dev
  libreaderwriterqueue-dev
  libcurl4-openssl-dev
  libenet-dev
  libjpeg62-turbo-dev
  libturbojpeg0-dev
  libcpp-httplib-dev
  libopenal-dev
  libsndfile1-dev
  libegl-dev
  libgles-dev
  libegl-mesa0
  libgl1-mesa-dri
  libimgui-dev
  libstb-dev
  libsquish-dev
  libsdl2-dev
  libx11-dev
  # the sample run under a real X server, and the picture of its window (xwd, xwininfo)
  xvfb
  xauth
  x11-apps
  x11-utils
  # the pointer read from outside the process in the mouse-look test
  xdotool
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

export DEBIAN_FRONTEND=noninteractive
# Wait for another apt run on the machine rather than fail.
apt_wait=(-o DPkg::Lock::Timeout=600)
$SUDO apt-get "${apt_wait[@]}" update
$SUDO apt-get "${apt_wait[@]}" install -y --no-install-recommends "${packages[@]}"

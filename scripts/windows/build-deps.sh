#!/usr/bin/env bash
# Cross-builds the libraries the Windows build links and Debian ships no mingw build of (OpenSSL,
# curl with Schannel, GoogleTest, simdjson) from Debian's sources, as static libraries, into a
# prefix kept between runs. The prefix's name is a key made of the source versions, the compiler
# and this file, so a new source or recipe builds a new prefix and an unchanged one is reused.
# Prints the prefix's path on its last line.
#   PELASO_WINDOWS_DEPS_CACHE: where prefixes live (default ~/.cache/pelaso-windows-deps)
#   PELASO_JOBS: parallel jobs (default: the cores, at most 4)
set -euo pipefail
cache=${PELASO_WINDOWS_DEPS_CACHE:-$HOME/.cache/pelaso-windows-deps}
jobs=${PELASO_JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}
host=x86_64-w64-mingw32
sources=(openssl curl googletest simdjson)

# The .dsc apt would fetch for each source: its name carries the exact version.
dsc_of() { apt-get source --print-uris -qq "$1" | awk '{print $2}' | grep '\.dsc$' | head -n1; }
key_text=""
for s in "${sources[@]}"; do
  dsc=$(dsc_of "$s")
  [ -n "$dsc" ] || { echo "windows deps: no source package for $s (deb-src lines missing?)" >&2; exit 1; }
  key_text+="$dsc "
done
# The header-only libraries are linked in from the machine's packages: their versions count too.
key_text+="$(dpkg-query -W -f='${Version} ' nlohmann-json3-dev libboost-dev)"
key_text+="$($host-g++-posix -dumpversion) $(sha256sum "$0" | cut -c1-16)"
key=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)
prefix=$cache/$key
if [ -f "$prefix/.complete" ]; then
  echo "windows deps: reusing $prefix" >&2
  echo "$prefix"
  exit 0
fi

echo "windows deps: building into $prefix ($key_text)" >&2
work=$(mktemp -d "${TMPDIR:-/tmp}/pelaso-windows-deps.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix/include" "$prefix/lib/cmake"
src_dir() { find "$work" -maxdepth 1 -type d -name "$1-*" | head -n1; }
# Each step's output goes to a log of its own, shown only when the step fails.
logged() {  # name, command...
  local name=$1
  shift
  if ! "$@" >"$work/$name.log" 2>&1; then
    tail -n 40 "$work/$name.log" >&2
    echo "windows deps: $name failed" >&2
    exit 1
  fi
}

cd "$work"
for s in "${sources[@]}"; do logged "source-$s" apt-get source -qq "$s"; done

# A toolchain file for the CMake-built libraries; the project has its own (cmake/).
cat >"$work/toolchain.cmake" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $host-gcc-posix)
set(CMAKE_CXX_COMPILER $host-g++-posix)
set(CMAKE_RC_COMPILER $host-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$host $prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN
cmake_build() {  # source dir, build dir, options...
  local src=$1 bld=$2
  shift 2
  cmake -S "$src" -B "$bld" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" &&
    cmake --build "$bld" -j "$jobs" && cmake --install "$bld"
}

# OpenSSL 3: the libraries and headers only.
started=$SECONDS
build_openssl() (
  cd "$(src_dir openssl)" &&
    ./Configure mingw64 --cross-compile-prefix=$host- --prefix="$prefix" --libdir=lib \
      no-shared no-tests no-module &&
    make -j "$jobs" build_libs && make install_dev
)
logged openssl build_openssl
echo "windows deps: openssl $((SECONDS - started)) s" >&2

# curl with Schannel (Windows' own TLS and root store), no OpenSSL.
started=$SECONDS
logged curl cmake_build "$(src_dir curl)" "$work/curl-build" -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF \
  -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF \
  -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DENABLE_MANUAL=OFF -DCURL_DISABLE_LDAP=ON \
  -DUSE_NGHTTP2=OFF -DHTTP_ONLY=ON
echo "windows deps: curl $((SECONDS - started)) s" >&2

# GoogleTest and GoogleMock.
started=$SECONDS
logged googletest cmake_build "$(src_dir googletest)" "$work/gtest-build" -Dgtest_disable_pthreads=OFF
echo "windows deps: googletest $((SECONDS - started)) s" >&2

# A CMake package file for a library the prefix holds without one: name, kind, library file.
package_file() {
  local name=$1 kind=$2 file=$3 dir=$prefix/lib/cmake/$1
  mkdir -p "$dir"
  {
    echo 'get_filename_component(_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)'
    echo "if(NOT TARGET $name::$name)"
    echo "  add_library($name::$name $kind IMPORTED)"
    echo "  set_target_properties($name::$name PROPERTIES"
    [ -z "$file" ] || echo "    IMPORTED_LOCATION \"\${_prefix}/$file\""
    echo '    INTERFACE_INCLUDE_DIRECTORIES "${_prefix}/include")'
    echo "endif()"
  } >"$dir/${name}Config.cmake"
}

# simdjson from its single-header amalgamation, with a package file of its own.
started=$SECONDS
simd=$(src_dir simdjson)
cp "$simd/singleheader/simdjson.h" "$prefix/include/"
logged simdjson $host-g++-posix -std=c++17 -O2 -c "$simd/singleheader/simdjson.cpp" \
  -I "$simd/singleheader" -o "$work/simdjson.o"
$host-ar rcs "$prefix/lib/libsimdjson.a" "$work/simdjson.o"
package_file simdjson STATIC "lib/libsimdjson.a"
echo "windows deps: simdjson $((SECONDS - started)) s" >&2

# Header-only libraries come from the build machine's Debian packages (the same versions the
# Linux build uses): Boost and nlohmann/json, seen through links so no Linux header leaks in.
ln -s /usr/include/boost "$prefix/include/boost"
ln -s /usr/include/nlohmann "$prefix/include/nlohmann"
nlohmann_version=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev | sed 's/-.*//')
package_file nlohmann_json INTERFACE ""
cat >"$prefix/lib/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake" <<CONFIG
set(PACKAGE_VERSION "$nlohmann_version")
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
CONFIG

touch "$prefix/.complete"
echo "$prefix"

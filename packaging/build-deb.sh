#!/usr/bin/env bash
# Builds the Debian package kalvo_<version>_<arch>.deb in build/deb with Debian's hardening
# flags, and with --install also installs it through apt-get (as root, or through sudo).
#   packaging/build-deb.sh [--install]
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps
build=build/deb
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKALVO_BUILD_TESTS=OFF -DKALVO_BUILD_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build"
rm -f "$build"/kalvo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/kalvo_*.deb)
echo "$deb"

if [ "${1:-}" = "--install" ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    # Waits up to ten minutes for another apt or dpkg to let go of the lock.
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y "./$deb"
fi

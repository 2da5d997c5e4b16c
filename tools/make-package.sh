#!/usr/bin/env bash
# Makes the Debian package of Twinsift, twinsift_VERSION_ARCH.deb, in the top folder of the
# clone: sets up, builds in Release for the prefix /usr in build-package/, and packs what
# `cmake --install` installs there, with the dependencies dpkg-shlibdeps finds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
build="$root/build-package"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DTWINSIFT_BENCHMARKS=OFF
cmake --build "$build" -j"$(nproc)"
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB -B "$build/packages")
for deb in "$build"/packages/twinsift_*.deb; do
    cp "$deb" "$root/"
    echo "wrote $root/$(basename "$deb")"
done

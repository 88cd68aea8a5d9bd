#!/usr/bin/env bash
# Sets up what is missing, builds Mirelo for installation under /usr and makes its Debian
# package, build-package/mirelo_<version>_<architecture>.deb. Install it with
#   sudo apt install ./build-package/mirelo_*.deb
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$top/scripts/setup.sh"
build="$top/build-package"
cmake -S "$top" -B "$build" -DCMAKE_INSTALL_PREFIX=/usr -DMIRELO_TESTS=OFF -DMIRELO_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/mirelo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/mirelo_*.deb)"
echo "$deb"

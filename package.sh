#!/usr/bin/env bash
# Sets up what is missing, builds Mirelo for installation under /usr and makes its Debian
# packages, build-package/mirelo_<version>_<architecture>.deb (the program) and
# build-package/mirelo-server_<version>_<architecture>.deb (the classroom server). Install with
#   sudo apt install ./build-package/mirelo_*.deb
#   sudo apt install ./build-package/mirelo-server_*.deb
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$top/scripts/setup.sh"
build="$top/build-package"
cmake -S "$top" -B "$build" -DCMAKE_INSTALL_PREFIX=/usr -DMIRELO_TESTS=OFF -DMIRELO_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/mirelo_*.deb "$build"/mirelo-server_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/mirelo_*.deb "$build"/mirelo-server_*.deb

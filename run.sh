#!/usr/bin/env bash
# Sets up what is missing, builds Mirelo and starts it in its program directory.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build" -DMIRELO_TESTS=OFF -DMIRELO_BENCH=OFF >/dev/null
cmake --build "$top/build" -j"$(nproc)"
cd "$top/build/program"
exec ./mirelo "$@"

#!/usr/bin/env bash
# Builds Velmora and starts it; arguments are passed on (a project file to open).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
exec "$build/app/velmora" "$@"

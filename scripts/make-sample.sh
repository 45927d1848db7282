#!/usr/bin/env bash
# Builds Velmora and writes a sample project, dated around today, to try the workspaces with:
#   bash scripts/make-sample.sh OUT.velmora
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 OUT.velmora" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
exec "$build/tests/velmora_make_sample" "$1"

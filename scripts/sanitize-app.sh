#!/usr/bin/env bash
# Builds the workspace and application test programs under the address and undefined-behaviour
# sanitizers, into a folder beside the normal one (build-sanitize-app/), with clang when it is
# there, and runs them. Too long for the test command on two cores: run it before every stop
# that changes a workspace or the document window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
sanitize_build=$build-sanitize-app

compilers=()
if command -v clang >/dev/null && command -v clang++ >/dev/null; then
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$sanitize_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_BENCHMARKS=OFF "${compilers[@]}" >/dev/null
cmake --build "$sanitize_build" --parallel "$(nproc)" \
  --target velmora_workspaces_tests velmora_app_tests

# Each folder's CTest file holds the tests of its program only; both run even when the first
# fails.
status=0
for folder in workspaces app; do
  ctest --test-dir "$sanitize_build/tests/$folder" --output-on-failure --parallel "$(nproc)" \
    --timeout 600 || status=1
done
exit $status

#!/usr/bin/env bash
# Builds the workspace and application test programs under the address and undefined-behaviour
# sanitizers, into a folder beside the normal one (build-sanitize-app/), and runs them. Too long
# for the test command on two cores: run it before every stop that changes a workspace or the
# document window.
#
# The compiler is the normal build's: Debian 12's clang (14) cannot capture a structured binding
# in a lambda, which the application's code does, and no fuzz target is built here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
sanitize_build=$build-sanitize-app

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$sanitize_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_BENCHMARKS=OFF >/dev/null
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

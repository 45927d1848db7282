#!/usr/bin/env bash
# Builds Velmora with its tests and runs every test. Then builds the libraries without widgets
# (kit, model, undo, report settings, document) with the document's tests once more, under the
# address and undefined-behaviour sanitizers, into a second folder beside the first, with clang
# when it is there and then with the libFuzzer targets too; and runs those tests and targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}

run_tests() {
  (cd "$1" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)
}

bash "$root/scripts/build.sh"
run_tests "$build"

sanitize_build=$build-sanitize
compilers=()
if command -v clang >/dev/null && command -v clang++ >/dev/null; then
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
VELMORA_BUILD_DIR=$sanitize_build bash "$root/scripts/build.sh" \
  -DVELMORA_SANITIZE=ON -DVELMORA_CORE_ONLY=ON "${compilers[@]}"
run_tests "$sanitize_build"

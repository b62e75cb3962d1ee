#!/usr/bin/env bash
# Builds the edit-field rules' libFuzzer target: build.sh [output folder]
# (default build-fuzz/ at the top of the repository).
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
out=${1:-$root/build-fuzz}
mkdir -p "$out"
sources=("$root"/platform/cf/src/*.cpp "$root"/platform/toolkit/src/*.cpp "$root/ui/EditTextRules.cpp"
  "$(dirname "$0")/EditRulesFuzz.cpp")
# shellcheck disable=SC2046
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Wno-deprecated-declarations -I"$root/platform/cf/include" -I"$root/platform/cf/src" \
  -I"$root/platform/toolkit/include" -I"$root/platform/toolkit/src" -I"$root/ui" \
  $(pkg-config --cflags libplist-2.0 expat) "${sources[@]}" $(pkg-config --libs libplist-2.0 expat) -ldl \
  -o "$out/edit_rules_fuzz"
echo "$out/edit_rules_fuzz"

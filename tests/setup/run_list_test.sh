#!/usr/bin/env bash
# Configures into a scratch folder the way scripts/run does, and checks that
# every file CMake found there comes from a package a fresh Debian machine
# has after `scripts/setup --run`: a package of the run list, one that a run
# list package depends on, or one of the base system (priority required,
# essential, or apt).  Fails naming each file whose package is missing.
#
# run_list_test.sh SOURCE_DIR SCRATCH_DIR
set -uo pipefail
source_dir=$1
scratch=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v dpkg-query >/dev/null && command -v apt-cache >/dev/null ||
  { echo "not a Debian system: skipped"; exit 77; }

rm -rf "$scratch"
if ! out=$("$source_dir/scripts/run" --configure-only "$scratch" 2>&1); then
  echo "$out" >&2
  fail "configuring the run's way failed"
fi

mapfile -t run_list < <("$source_dir/scripts/setup" --print-run-list)
[ ${#run_list[@]} -gt 0 ] || fail "scripts/setup --print-run-list printed nothing"

# What the run list brings: its packages and everything they depend on.
declare -A allowed
while read -r p; do
  allowed[$p]=1
done < <(apt-cache depends --recurse --installed --no-recommends --no-suggests \
           --no-conflicts --no-breaks --no-replaces --no-enhances "${run_list[@]}" 2>/dev/null |
         sed -n 's/^ *|\{0,1\}\(Pre\)\{0,1\}Depends: \(.*\)$/\2/p; s/^\([^ <][^ ]*\)$/\1/p')
for p in "${run_list[@]}"; do allowed[$p]=1; done
# What a minimal system holds before the run list is installed.
while read -r p prio essential; do
  if [ "$prio" = required ] || [ "$essential" = yes ]; then allowed[$p]=1; fi
done < <(dpkg-query -W -f='${Package} ${Priority} ${Essential}\n')
allowed[apt]=1

# The package owning a path, or several for a folder; looks through links.
owners() {
  local path=$1 out
  for candidate in "$path" "$(readlink -f "$path")"; do
    out=$(dpkg-query -S "$candidate" 2>/dev/null | sed -n '1s/: .*//p')
    if [ -z "$out" ] && [[ $candidate == /usr/* ]]; then
      out=$(dpkg-query -S "${candidate#/usr}" 2>/dev/null | sed -n '1s/: .*//p')
    fi
    [ -n "$out" ] && { echo "$out" | tr -d ' ' | tr ',' '\n' | sed 's/:.*//'; return; }
  done
}

# The files CMake found: the absolute paths of the cache's FILEPATH and PATH
# entries (programs, libraries, headers folders, package configurations),
# outside the source and scratch folders.
checked=0
missing=()
while IFS= read -r line; do
  name=${line%%:*}
  path=${line#*=}
  [[ $path == /* && -e $path ]] || continue
  [[ $path == "$scratch"* || $path == "$source_dir"* ]] && continue
  [ "$name" = CMAKE_INSTALL_PREFIX ] && continue
  # A package configuration folder is checked by the files in it.
  targets=("$path")
  if [ -d "$path" ]; then
    mapfile -t configs < <(find "$path" -maxdepth 1 \( -name '*Config.cmake' -o -name '*-config.cmake' \))
    [ ${#configs[@]} -gt 0 ] && targets=("${configs[@]}")
  fi
  for target in "${targets[@]}"; do
    mapfile -t pkgs < <(owners "$target")
    [ ${#pkgs[@]} -gt 0 ] || continue  # made here, not installed by a package
    checked=$((checked + 1))
    ok=0
    for p in "${pkgs[@]}"; do [ -n "${allowed[$p]:-}" ] && ok=1; done
    [ $ok -eq 1 ] || missing+=("$name=$target (${pkgs[*]})")
  done
done < <(grep -E '^[A-Za-z_0-9.+-]+:(FILEPATH|PATH)=' "$scratch/CMakeCache.txt")

[ $checked -gt 0 ] || fail "no file of the cache belongs to a package"
if [ ${#missing[@]} -gt 0 ]; then
  printf '  %s\n' "${missing[@]}" >&2
  fail "configuring the run's way uses packages that scripts/setup --run does not install"
fi
rm -rf "$scratch"
echo "checked $checked files against ${#run_list[@]} run packages"

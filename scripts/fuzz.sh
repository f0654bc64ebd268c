#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang++, AddressSanitizer, UndefinedBehaviorSanitizer and
# libFuzzer, then either
#   scripts/fuzz.sh [seconds]     fuzzes each target for that long (default 60) and reports what it
#                                 found under build/fuzz/findings/<target>/, or
#   scripts/fuzz.sh --regress     runs each target once over its committed corpus and its seeds
#                                 from game/ (no random search: deterministic, a few seconds), and
#                                 the inputs of fuzz/pending/<target>/ as a report only.
# Fails when an input crashes, leaks, hangs or exhausts memory. KIV_FUZZ_TARGETS="a b" limits the
# run to those targets; KIV_JOBS sets the build's parallelism.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mode="fuzz"
seconds=60
if [ "${1:-}" = "--regress" ]; then
  mode="regress"
elif [ -n "${1:-}" ]; then
  seconds="$1"
fi
build="$root/build/fuzz"
jobs="${KIV_JOBS:-$(nproc)}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKIV_FUZZ=ON \
  -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target kiv_fuzz_all

# The targets run the engine headless: without a display SDL starts none of the desktop services
# (D-Bus among them) that keep memory to the end of the process.
unset DISPLAY WAYLAND_DISPLAY
export ASAN_OPTIONS="detect_leaks=1:intercept_tls_get_addr=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
# Every input runs under these bounds: a single allocation over 512 MB or a process over 2 GB is an
# input that eats memory, 25 seconds an input that hangs.
limits=(-rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=25)

# fuzz/seeds.txt: "<target> <max_len> <globs of game/ ...>".
targets=()
declare -A max_len seeds
while read -r name length globs; do
  case "$name" in '' | '#'*) continue ;; esac
  targets+=("$name")
  max_len[$name]="$length"
  seeds[$name]="$globs"
done <"$root/fuzz/seeds.txt"
for source in "$root"/fuzz/targets/*.cpp; do
  name="$(basename "$source" .cpp)"
  [ -n "${max_len[$name]+set}" ] || { echo "fuzz/seeds.txt has no line for the target $name" >&2; exit 1; }
done
[ -n "${KIV_FUZZ_TARGETS:-}" ] && read -r -a targets <<<"$KIV_FUZZ_TARGETS"

# The seeds from game/ are copied into one folder per target (libFuzzer takes folders).
seed_folder() {
  local name="$1" folder="$build/seeds/$1" glob
  rm -rf "$folder"
  mkdir -p "$folder"
  if [ "${seeds[$name]}" != "-" ]; then
    for glob in ${seeds[$name]}; do
      for file in "$root"/game/$glob; do
        [ -f "$file" ] && cp "$file" "$folder/"
      done
    done
  fi
  echo "$folder"
}

failed=()
for name in "${targets[@]}"; do
  program="$build/fuzz/kiv_fuzz_$name"
  game_seeds="$(seed_folder "$name")"
  # The committed corpus, when the target has one (the seed folder stands in otherwise).
  corpus="$root/fuzz/corpus/$name"
  [ -d "$corpus" ] || corpus="$game_seeds"
  if [ "$mode" = "regress" ]; then
    echo "== $name: the corpus once"
    if ! "$program" "${limits[@]}" -runs=0 "$corpus" "$game_seeds" >"$build/$name.log" 2>&1; then
      failed+=("$name")
      tail -n 60 "$build/$name.log"
    fi
    for input in "$root"/fuzz/pending/"$name"/*; do
      [ -f "$input" ] || continue
      if "$program" "${limits[@]}" "$input" >"$build/$name.pending.log" 2>&1; then
        echo "   pending $(basename "$input"): passes now; move it to fuzz/corpus/$name/"
      else
        echo "   pending $(basename "$input"): still fails (a known fault, not yet mended)"
      fi
    done
  else
    echo "== $name: fuzzing for $seconds s"
    work="$build/work/$name"
    findings="$build/findings/$name"
    rm -rf "$findings"
    mkdir -p "$work" "$findings"
    length=()
    [ "${max_len[$name]}" != "0" ] && length=(-max_len="${max_len[$name]}")
    # New inputs go to the work folder; the committed corpus and the seeds are only read. Pending
    # inputs stay out: they would end the search at once.
    "$program" "${limits[@]}" "${length[@]}" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$findings/" "$work" "$corpus" "$game_seeds" >"$build/$name.log" 2>&1 || true
    grep -E "^stat::number_of_executed_units|^stat::new_units_added|^#[0-9]+.*DONE" "$build/$name.log" || true
    if compgen -G "$findings/*" >/dev/null; then
      failed+=("$name")
      echo "   found (see $build/$name.log):"
      ls -1 "$findings" | sed 's/^/     /'
    fi
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzz targets with failing inputs: ${failed[*]}"
  exit 1
fi
echo "Fuzz targets: nothing failed (${#targets[@]} targets)."

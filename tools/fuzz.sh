#!/usr/bin/env bash
# fuzz.sh — runs one libFuzzer target for as long as asked.
#
#   tools/fuzz.sh NAME SECONDS     NAME: data_files, prefs, markup, host_reply, number_format,
#                                  command_line, wav
#   tools/fuzz.sh --list
#
# Builds the fuzz preset (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) when
# the target is missing or older than the sources, then runs fuzz_NAME for SECONDS on the seed
# corpus kept in fuzz/corpus/NAME. New interesting inputs go to build/fuzz/corpus/NAME (the
# repository's seeds are only read); a crashing input lands in build/fuzz/findings/NAME/ and
# should be copied into fuzz/corpus/NAME as a regression case once fixed. Prints one line:
# "fuzz NAME: <executions> executions in <s> s, <corpus> inputs, no finding" and exits 0, or
# names the finding and exits 1. MOONFORGE_JOBS sets the build's parallel jobs (4).
set -euo pipefail
cd "$(dirname "$0")/.."

TARGETS="data_files prefs markup host_reply number_format command_line wav"
if [ "${1:-}" = "--list" ]; then echo "$TARGETS"; exit 0; fi
if [ $# -ne 2 ]; then sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; fi
name=$1
seconds=$2
case " $TARGETS " in *" $name "*) ;; *) echo "fuzz.sh: no target '$name' ($TARGETS)" >&2; exit 2 ;; esac
case "$seconds" in ''|*[!0-9]*|0) echo "fuzz.sh: SECONDS must be a whole number above 0" >&2; exit 2 ;; esac

# The longest input worth trying per target: data files and host replies run long.
case "$name" in
  data_files) max_len=16384 ;;
  host_reply) max_len=65536 ;;
  number_format) max_len=16 ;;
  wav) max_len=16384 ;;
  *) max_len=4096 ;;
esac

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz.sh: clang++ is not installed (tools/deps.sh: moonforge_install_fuzz_deps)" >&2
  exit 2
fi
binary=build/fuzz/fuzz/fuzz_$name
if [ ! -f build/fuzz/CMakeCache.txt ]; then
  launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake --preset fuzz "${launcher[@]}" >/dev/null
fi
cmake --build --preset fuzz -j "${MOONFORGE_JOBS:-4}" --target "fuzz_$name" >/dev/null

work=build/fuzz/corpus/$name
findings=build/fuzz/findings/$name
mkdir -p "$work" "$findings"
log=build/fuzz/fuzz_$name.log
set +e
"$binary" "$work" "fuzz/corpus/$name" -max_total_time="$seconds" -max_len="$max_len" \
  -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
  >"$log" 2>&1
rc=$?
set -e
runs=$(grep -a 'stat::number_of_executed_units' "$log" | awk '{print $2}' | tail -n 1)
took=$(grep -a '^Done [0-9]* runs in' "$log" | awk '{print $5}' | tail -n 1)
inputs=$(find "$work" -type f | wc -l)
if [ "$rc" -ne 0 ]; then
  found=$(grep -a -o "Test unit written to [^ ]*" "$log" | tail -n 1 | sed 's/Test unit written to //')
  echo "fuzz $name: FINDING after ${runs:-?} executions: ${found:-see $log} (log: $log)"
  grep -a -m 3 -E 'ERROR: |runtime error|deadly signal|SUMMARY' "$log" || true
  exit 1
fi
echo "fuzz $name: ${runs:-?} executions in ${took:-$seconds} s, $inputs inputs in $work, no finding"

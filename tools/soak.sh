#!/usr/bin/env bash
# soak.sh — long arena autoplay runs that watch for crashes, nonsense and growing memory.
#
#   tools/soak.sh [--seconds N] [--seeds "1 2 3"] [--warmup MINUTES] [--build DIR]
#
# Plays the arena headless with the autopilot for N seconds of game time (default 7200, two
# hours) once per seed, the seeds side by side at low priority, on the release build (made
# with the release preset when it is missing). When the hero dies the autopilot taps Try Again
# (--retry), so one process plays the whole time, arena after arena. While each run plays, its resident memory is
# sampled from /proc twice a second next to the last game minute it printed. Each minute line
# is checked for sense: minutes one after another, no value going backwards (arena clock,
# player level, kills, forge level; a new arena after Try Again starts them over), no NaN or
# infinity, health and its maximum not negative;
# health above its maximum (which the health bar shows full) is named on the seed's line.
# Prints one line per seed and a one-line verdict with the memory growth after the warm-up
# (default the first 10 game minutes: pools, caches and the boss's first visit settle there);
# exits 1 when a run crashed, a line made no sense, the run ended early or memory grew by 1 MB
# or more after the warm-up. Logs stay in build/soak/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=7200
seeds="1 2 3"
warmup=10
build=build/release
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --seeds) seeds="$2"; shift 2 ;;
    --warmup) warmup="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "soak.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
case "$seconds" in ''|*[!0-9]*) echo "soak.sh: --seconds needs a whole number" >&2; exit 2 ;; esac
case "$warmup" in ''|*[!0-9]*) echo "soak.sh: --warmup needs a whole number" >&2; exit 2 ;; esac
for seed in $seeds; do
  case "$seed" in *[!0-9]*) echo "soak.sh: seeds are whole numbers" >&2; exit 2 ;; esac
done
if [ "$seconds" -le $((warmup * 60 + 60)) ]; then
  echo "soak.sh: --seconds must reach past the warm-up ($warmup min) by a minute" >&2
  exit 2
fi

binary="$build/app/moonforge"
if [ ! -x "$binary" ]; then
  cmake --preset release >/dev/null
  nice -n 19 cmake --build --preset release -j4 --target moonforge >/dev/null
fi
logs=build/soak
mkdir -p "$logs"

# One run: the game's output, and "<sample> <last game minute> <rss kB>" lines.
run_seed() {
  local seed=$1 out="$logs/seed-$1.out" mem="$logs/seed-$1.mem" pid minute rss t=0
  : >"$mem"
  # Line-buffered, so the sampler sees each minute line as it is printed.
  nice -n 19 stdbuf -oL "$binary" --headless --autoplay --retry --seconds "$seconds" --seed "$seed" \
    >"$out" 2>"$logs/seed-$seed.err" &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    minute=$(grep -a '^minute' "$out" 2>/dev/null | tail -n 1 | awk '{print $2}' || true)
    [ -n "$rss" ] && echo "$t ${minute:-0} $rss" >>"$mem"
    sleep 0.5
    t=$((t + 1))
  done
  wait "$pid"
}

# "ok <lines>[; note]" or "bad <why>" for the minute lines of one run.
check_minutes() {
  awk -v want="$((seconds / 60))" '
    function clock(s,  p) { split(s, p, ":"); return p[1] * 60 + p[2] }
    /\] try again$/ { again = 1; next }
    /^minute/ {
      n++
      line = $0
      for (f = 2; f <= 15; f++)
        if (tolower($f) ~ /nan|inf/) { print "bad minute " $2 ": NaN or infinity: " line; bad = 1; exit }
      if ($2 != n) { print "bad minute " $2 " after minute " n - 1; bad = 1; exit }
      c = clock($4); lvl = $6; split($8, h, "/"); kills = $10; forge = $13
      if (h[1] < 0 || h[2] <= 0) { print "bad minute " $2 ": health " $8; bad = 1; exit }
      # The health bar shows health over its maximum, clamped: above it is noted, not refused
      # (an item swap that lowers the maximum leaves health where it was until the next hit).
      if (h[1] > h[2] + 0.5) over = over (over ? ", " : "") $2 " (" $8 ")"
      if (n > 1 && !again && (c < pc || lvl < plvl || kills < pkills || forge < pforge)) {
        print "bad minute " $2 ": a value went backwards: " line; bad = 1; exit
      }
      pc = c; plvl = lvl; pkills = kills; pforge = forge; again = 0
    }
    END {
      if (bad) exit
      if (n == 0) print "bad no minute lines"
      else if (n < want) print "bad ended at minute " n " of " want
      else print "ok " n (over ? "; health above its maximum at minute " over : "")
    }
  ' "$1"
}

# "<first kB> <last kB> <max kB>" of the samples after the warm-up.
memory_after_warmup() {
  awk -v w="$warmup" '$2 >= w { if (!n++) first = $3; last = $3; if ($3 > max) max = $3 }
                      END { if (n) print first, last, max; else print "0 0 0" }' "$1"
}

for seed in $seeds; do run_seed "$seed" & done
status=0
for job in $(jobs -p); do wait "$job" || status=1; done

verdict=PASS
summary=""
worst=0
for seed in $seeds; do
  out="$logs/seed-$seed.out"
  why=""
  grep -q '^summary: ' "$out" || why="crashed or stopped (no summary line; see $logs/seed-$seed.err)"
  deaths=$(grep -c '\] the player died$' "$out" || true)
  minutes=$(check_minutes "$out")
  case "$minutes" in bad*) why="${why:+$why; }${minutes#bad }" ;; esac
  read -r first last max < <(memory_after_warmup "$logs/seed-$seed.mem")
  growth=$((max - first))
  [ "$growth" -gt "$worst" ] && worst=$growth
  [ "$growth" -ge 1024 ] && why="${why:+$why; }memory grew by ${growth} kB after the warm-up"
  [ "$first" -eq 0 ] && why="${why:+$why; }no memory sample after the warm-up"
  lines=$(grep -c '^minute' "$out" || true)
  note=""
  case "$minutes" in ok*\;*) note=" (${minutes#*; })" ;; esac
  printf 'seed %s: %s minute lines, %s arenas (the hero died %s times)%s, resident %s kB at minute %s, %s kB at the end, peak %s kB, growth %s kB%s\n' \
    "$seed" "$lines" "$((deaths + 1))" "$deaths" "$note" "$first" "$warmup" "$last" "$max" "$growth" "${why:+ — FAIL: $why}"
  [ -n "$why" ] && verdict=FAIL
  summary="$summary seed $seed +${growth} kB;"
done
[ "$status" -ne 0 ] && verdict=FAIL
echo "soak: $verdict — seeds [$seeds], $seconds s of game time each, memory growth after minute $warmup:${summary%;} (worst ${worst} kB, limit 1024 kB)"
[ "$verdict" = PASS ]

#!/usr/bin/env bash
# Measures the guest's emulation settings: runs probe-job.sh RUNS times in
# each setting (the settings in turns, so that the machine's load falls on
# all alike), one try each, and writes every run to build/guest/probe/runs.tsv
# and a table of the settings to build/guest/probe/table.md.
#
#   scripts/guest/probe-settings.sh [--runs N] [--load] SETTING...
#
# SETTING is NAME=ACCEL/CPU/CPUS/DISK, e.g.
#   mttcg=tcg,thread=multi/max,-smap/2/virtio
# --load: two builds of the native tree run beside the probes the whole time
# (each from scratch, over and over, one compiler each), as on a machine
# where other work shares the cores. Needs build/win32 (scripts/build-win32.sh).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
cd "$root"

runs=20
load=0
table_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --load) load=1; shift ;;
    --table) table_only=1; shift ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--runs N] [--load] [--table] NAME=ACCEL/CPU/CPUS/DISK..." >&2; exit 2; }

out=build/guest/probe
tsv="$out/runs.tsv"

table() {
  /usr/bin/python3 - "$tsv" "$@" >"$out/table.md" <<'PY'
import csv, re, statistics, sys

def kind(fault):
    if "kernel failed" in fault:
        return re.sub(r"^.*? \d+ s: ", "", fault)[:60]
    for words, short in (("stopped answering", "no heartbeat"), ("printed nothing", "job silent"),
                         ("Wine did not come up", "Wine down"), ("without an exit code", "no exit code")):
        if words in fault:
            return short
    return fault[:60]

rows = list(csv.DictReader(open(sys.argv[1]), delimiter="\t"))
print("| setting | ACCEL / CPU / CPUS / DISK | runs | passed | guest faults | job failures | median s | max s |")
print("|---|---|---|---|---|---|---|---|")
for setting in sys.argv[2:]:
    name, values = setting.split("=", 1)
    mine = [r for r in rows if r["setting"] == name]
    if not mine:
        continue
    secs = [int(r["seconds"]) for r in mine]
    faults = [r for r in mine if r["fault"]]
    failed = [r for r in mine if not r["fault"] and r["exit"] != "0"]
    kinds = "; ".join(sorted({kind(r["fault"]) for r in faults}))
    print(f"| {name} | `{values}` | {len(mine)} | {len(mine) - len(faults) - len(failed)} | "
          f"{len(faults)}{' (' + kinds + ')' if kinds else ''} | {len(failed)} | "
          f"{statistics.median(secs):.0f} | {max(secs)} |")
PY
  cat "$out/table.md"
}

if [ "$table_only" = 1 ]; then
  table "$@"
  exit 0
fi
mkdir -p "$out"
printf 'setting\trun\tseconds\texit\tfault\n' >"$tsv"

loaders=()
stop_load() {
  for p in "${loaders[@]}"; do kill -- -"$p" 2>/dev/null || true; done
}
trap stop_load EXIT
if [ "$load" = 1 ]; then
  for i in 1 2; do
    setsid bash -c "while :; do rm -rf build/probe-load-$i
      cmake -S . -B build/probe-load-$i -DCMAKE_BUILD_TYPE=Debug >/dev/null 2>&1
      cmake --build build/probe-load-$i -j1 >/dev/null 2>&1; done" &
    loaders+=($!)
  done
fi

for run in $(seq 1 "$runs"); do
  for setting in "$@"; do
    name="${setting%%=*}"
    IFS=/ read -r accel cpu cpus disk <<<"${setting#*=}"
    mkdir -p "$out/$name"
    started=$SECONDS
    code=0
    VS_GUEST_ACCEL="$accel" VS_GUEST_CPU="$cpu" VS_GUEST_CPUS="$cpus" VS_GUEST_DISK="$disk" \
      "$here/run.sh" --tries 1 --timeout 900 --results "$out/$name/$run" -- scripts/guest/probe-job.sh \
      >"$out/$name/$run.out" 2>&1 || code=$?
    fault="$(sed -n 's/^guest: try 1: the guest failed: //p' "$out/$name/$run.out" | head -n 1)"
    printf '%s\t%s\t%s\t%s\t%s\n' "$name" "$run" "$((SECONDS - started))" "$code" "$fault" >>"$tsv"
    echo "probe: $name run $run: exit $code in $((SECONDS - started)) s${fault:+: $fault}"
  done
done

table "$@"

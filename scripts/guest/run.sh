#!/usr/bin/env bash
# Runs one command in the i686 guest and returns its output and exit code.
#
#   scripts/guest/run.sh [--timeout SECONDS] [--results DIR] [--] COMMAND...
#
# The guest boots from the cached image (made first when missing), sees this
# checkout read-only at the same path as here (writable through an overlay
# that vanishes with the run) and DIR read-write (default build/guest/run).
# COMMAND runs there with bash, from the checkout's top. Its output is
# streamed here and kept in DIR/output.log, the guest's console in
# DIR/serial.log. The root disk is used in snapshot mode, so no run changes
# it. Exit code: the command's, 124 when the time limit passed, 125 when the
# guest ended without one. No qemu process outlives this script.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
. "$here/guest-env.sh"

limit="$VS_GUEST_TIMEOUT"
results="$root/build/guest/run"
mode=run
while [ $# -gt 0 ]; do
  case "$1" in
    --timeout) limit="$2"; shift 2 ;;
    --timeout=*) limit="${1#*=}"; shift ;;
    --results) results="$2"; shift 2 ;;
    --results=*) results="${1#*=}"; shift ;;
    --setup-image) mode=setup; image="$2"; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ "$mode" = setup ] || [ $# -gt 0 ] || { echo "usage: $0 [--timeout S] [--results DIR] COMMAND..." >&2; exit 2; }

if [ "$mode" = run ]; then
  image="$("$here/build-image.sh")"
fi
mkdir -p "$results"
results="$(cd "$results" && pwd)"
rm -f "$results/exit-code" "$results/output.log" "$results/serial.log" "$results/job.sh" "$results/job.env"

if [ "$mode" = run ]; then
  printf 'VS_CHECKOUT=%q\nexport VS_TIME_FACTOR=%q\n' "$root" "$VS_GUEST_TIME_FACTOR" >"$results/job.env"
  printf '%q ' "$@" >"$results/job.sh"
  echo >>"$results/job.sh"
  disk="file=$image/root.img,if=virtio,format=raw,snapshot=on"
  init=/usr/local/sbin/vs-guest-run
else
  # The first boot's writes need no flushing: a failed one is thrown away.
  disk="file=$image/root.img,if=virtio,format=raw,cache=unsafe"
  init=/usr/local/sbin/vs-guest-setup
fi
: >"$results/output.log"

qemu_pid=""
tail_pid=""
cleanup() {
  if [ -n "$qemu_pid" ] && kill -0 "$qemu_pid" 2>/dev/null; then
    kill "$qemu_pid" 2>/dev/null || true
    sleep 1
    kill -9 "$qemu_pid" 2>/dev/null || true
  fi
  [ -z "$tail_pid" ] || kill "$tail_pid" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# -cpu max without SMAP: with it the guest kernel faults on Wine's first
# 32-bit context switch under this emulation.
qemu-system-i386 \
  -accel tcg,thread=multi -smp "$VS_GUEST_CPUS" -m "$VS_GUEST_MEMORY" -cpu max,-smap \
  -kernel "$image/vmlinuz" -initrd "$image/initrd.img" \
  -append "console=ttyS0 panic=-1 quiet rw vs.init=$init" \
  -drive "$disk" \
  -virtfs "local,path=$root,mount_tag=checkout,security_model=none,readonly=on" \
  -virtfs "local,path=$results,mount_tag=results,security_model=none" \
  -serial "file:$results/serial.log" -serial "file:$results/output.log" \
  -display none -vga none -monitor none -nic none -no-reboot &
qemu_pid=$!

tail -n +1 -f --pid="$qemu_pid" "$results/output.log" &
tail_pid=$!

status=0
waited=0
while kill -0 "$qemu_pid" 2>/dev/null; do
  if [ "$waited" -ge "$limit" ]; then
    echo "guest: no end after $limit s; stopped (console: $results/serial.log)" >&2
    status=124
    break
  fi
  sleep 1
  waited=$((waited + 1))
done
cleanup
qemu_pid=""
wait "$tail_pid" 2>/dev/null || true
tail_pid=""

if [ "$status" -eq 0 ]; then
  if [ -s "$results/exit-code" ]; then
    status="$(cat "$results/exit-code")"
  else
    echo "guest: ended without an exit code; the end of its console ($results/serial.log):" >&2
    tail -n 20 "$results/serial.log" >&2 || true
    status=125
  fi
fi
exit "$status"

#!/usr/bin/env bash
# Runs one command in the i686 guest and returns its output and exit code.
#
#   scripts/guest/run.sh [--timeout S] [--results DIR] [--tries N] [--stall S]
#                        [--] COMMAND...
#
# The guest boots from the cached image (made first when missing), sees this
# checkout read-only at the same path as here (writable through an overlay
# that vanishes with the run) and DIR read-write (default build/guest/run).
# COMMAND runs there with bash, from the checkout's top. Its output is
# streamed here and kept in DIR/output.log, the guest's console in
# DIR/serial.log. The root disk is used in snapshot mode, so no run changes
# it. No qemu process outlives this script.
#
# The guest's own failures are watched for while it runs: a kernel fault on
# its console, a guest that stops answering (no heartbeat), a job that prints
# nothing for S seconds (--stall, default VS_GUEST_STALL), a guest that ends
# without an exit code, and a job that says so itself (a file guest-fault in
# the results folder, e.g. when Wine did not come up). Such a try is stopped
# at once, said here, and the command runs again, N tries in all (--tries,
# default VS_GUEST_TRIES); each failed try's logs are kept as tryK-*.log.
#
# Exit code: the command's, 124 when the time limit passed, 125 when every
# try failed for the guest's own reason.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
. "$here/guest-env.sh"

limit="$VS_GUEST_TIMEOUT"
stall="$VS_GUEST_STALL"
tries="$VS_GUEST_TRIES"
results="$root/build/guest/run"
mode=run
while [ $# -gt 0 ]; do
  case "$1" in
    --timeout) limit="$2"; shift 2 ;;
    --timeout=*) limit="${1#*=}"; shift ;;
    --results) results="$2"; shift 2 ;;
    --results=*) results="${1#*=}"; shift ;;
    --tries) tries="$2"; shift 2 ;;
    --tries=*) tries="${1#*=}"; shift ;;
    --stall) stall="$2"; shift 2 ;;
    --stall=*) stall="${1#*=}"; shift ;;
    --setup-image) mode=setup; image="$2"; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ "$mode" = setup ] || [ $# -gt 0 ] || {
  echo "usage: $0 [--timeout S] [--results DIR] [--tries N] [--stall S] COMMAND..." >&2
  exit 2
}

if [ "$mode" = run ]; then
  image="$("$here/build-image.sh")"
fi
mkdir -p "$results"
results="$(cd "$results" && pwd)"
logs=(exit-code guest-fault output.log serial.log heartbeat.log)
rm -f "${logs[@]/#/$results/}" "$results"/try[0-9]*-*.log "$results/job.sh" "$results/job.env"

if [ "$mode" = run ]; then
  printf 'VS_CHECKOUT=%q\nexport VS_TIME_FACTOR=%q VS_GUEST_TRY=%q\n' "$root" "$VS_GUEST_TIME_FACTOR" 1 >"$results/job.env"
  printf '%q ' "$@" >"$results/job.sh"
  echo >>"$results/job.sh"
  disk="file=$image/root.img,if=$VS_GUEST_DISK,format=raw,snapshot=on"
  init=/usr/local/sbin/vs-guest-run
else
  # The first boot's writes need no flushing: a failed one is thrown away.
  disk="file=$image/root.img,if=$VS_GUEST_DISK,format=raw,cache=unsafe"
  init=/usr/local/sbin/vs-guest-setup
  tries=1
fi

qemu_pid=""
tail_pid=""
stop_qemu() {
  if [ -n "$qemu_pid" ] && kill -0 "$qemu_pid" 2>/dev/null; then
    kill "$qemu_pid" 2>/dev/null || true
    sleep 1
    kill -9 "$qemu_pid" 2>/dev/null || true
  fi
  qemu_pid=""
  if [ -n "$tail_pid" ]; then
    kill "$tail_pid" 2>/dev/null || true
    wait "$tail_pid" 2>/dev/null || true
  fi
  tail_pid=""
}
trap stop_qemu EXIT
trap 'exit 130' INT TERM

size() { stat -c %s "$1" 2>/dev/null || echo 0; }

# One boot of the guest. Sets status (the job's exit code, or 124/125) and
# fault (empty, or why the guest itself failed).
boot_once() {
  : >"$results/output.log"
  : >"$results/serial.log"
  : >"$results/heartbeat.log"
  # oops=panic: a kernel that faulted once is not trusted to go on; its
  # panic ends the run (panic=-1 reboots, -no-reboot stops qemu).
  qemu-system-i386 \
    -accel "$VS_GUEST_ACCEL" -smp "$VS_GUEST_CPUS" -m "$VS_GUEST_MEMORY" -cpu "$VS_GUEST_CPU" \
    -kernel "$image/vmlinuz" -initrd "$image/initrd.img" \
    -append "console=ttyS0 panic=-1 oops=panic quiet rw vs.init=$init" \
    -drive "$disk" \
    -virtfs "local,path=$root,mount_tag=checkout,security_model=none,readonly=on" \
    -virtfs "local,path=$results,mount_tag=results,security_model=none" \
    -serial "file:$results/serial.log" -serial "file:$results/output.log" \
    -serial "file:$results/heartbeat.log" \
    -display none -vga none -monitor none -nic none -no-reboot &
  qemu_pid=$!
  tail -n +1 -f --pid="$qemu_pid" "$results/output.log" &
  tail_pid=$!

  status=0
  fault=""
  local started=$SECONDS waited=0 out_size=0 out_at=0 beat_size=0 beat_at=0 beat_limit s
  while kill -0 "$qemu_pid" 2>/dev/null; do
    waited=$((SECONDS - started))
    if [ "$waited" -ge "$limit" ]; then
      echo "guest: no end after $limit s; stopped (console: $results/serial.log)" >&2
      status=124
      break
    fi
    fault="$("$here/console-fault.sh" "$results/serial.log")" || true
    [ -z "$fault" ] || { fault="its kernel failed after $waited s: $fault"; break; }
    [ -s "$results/guest-fault" ] && break
    s="$(size "$results/output.log")"
    [ "$s" = "$out_size" ] || { out_size=$s; out_at=$waited; }
    s="$(size "$results/heartbeat.log")"
    [ "$s" = "$beat_size" ] || { beat_size=$s; beat_at=$waited; }
    # Before its first tick the guest is still booting: that may take longer.
    beat_limit="$VS_GUEST_HEARTBEAT"
    [ "$beat_size" != 0 ] || [ "$beat_limit" -ge 120 ] || beat_limit=120
    if [ $((waited - beat_at)) -ge "$beat_limit" ]; then
      fault="it stopped answering: no heartbeat for $((waited - beat_at)) s (after $waited s)"
      break
    fi
    if [ $((waited - out_at)) -ge "$stall" ]; then
      fault="the job printed nothing for $((waited - out_at)) s (after $waited s)"
      break
    fi
    sleep 1
  done
  waited=$((SECONDS - started))
  stop_qemu
  [ "$status" -eq 0 ] || return 0

  # A fault the last second showed, or one that ended the guest.
  if [ -z "$fault" ]; then
    fault="$("$here/console-fault.sh" "$results/serial.log")" || true
    [ -z "$fault" ] || fault="its kernel failed after $waited s: $fault"
  fi
  if [ -z "$fault" ] && [ -s "$results/guest-fault" ]; then
    fault="$(head -c 2000 "$results/guest-fault")"
  fi
  if [ -z "$fault" ] && ! [ -s "$results/exit-code" ]; then
    fault="it ended without an exit code after $waited s"
  fi
  if [ -n "$fault" ]; then
    status=125
  else
    status="$(cat "$results/exit-code")"
  fi
}

said=()
for try in $(seq 1 "$tries"); do
  if [ "$mode" = run ]; then
    sed -i "s/VS_GUEST_TRY=[0-9]*/VS_GUEST_TRY=$try/" "$results/job.env"
  fi
  boot_once
  [ -n "$fault" ] || break
  for f in output.log serial.log heartbeat.log; do
    cp "$results/$f" "$results/try$try-$f"
  done
  said+=("try $try: the guest failed: $fault (its console: $results/try$try-serial.log)")
  echo "guest: ${said[-1]}" >&2
  echo "guest: the end of its console:" >&2
  tail -n 12 "$results/serial.log" | sed 's/^/    /' >&2 || true
  if [ "$try" -lt "$tries" ]; then
    echo "guest: the job runs once more (try $((try + 1)) of $tries)" >&2
  fi
  rm -f "$results/exit-code" "$results/guest-fault"
done

if [ -n "$fault" ]; then
  echo "guest: every try failed for the guest's own reason, so the job's own result is unknown:" >&2
  printf '    %s\n' "${said[@]}" >&2
elif [ ${#said[@]} -gt 0 ]; then
  if [ "$status" -eq 0 ]; then
    echo "guest: the job passed on try $try, after the guest itself failed:" >&2
  else
    echo "guest: the job ended with exit code $status on try $try, after the guest itself failed:" >&2
  fi
  printf '    %s\n' "${said[@]}" >&2
fi
exit "$status"

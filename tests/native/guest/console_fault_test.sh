#!/usr/bin/env bash
# console-fault.sh over console logs the guest has shown: each case is a log
# and the line it must report, or nothing for a log without a kernel fault.
set -u
reader="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
passed=0
failed=0

check() { # name expected log-text
  printf '%b' "$3" >"$dir/console.log"
  local got code
  got="$("$reader" "$dir/console.log")"
  code=$?
  if [ -z "$2" ] && [ "$code" -eq 1 ] && [ -z "$got" ]; then
    passed=$((passed + 1))
  elif [ -n "$2" ] && [ "$code" -eq 0 ] && [ "$got" = "$2" ]; then
    passed=$((passed + 1))
  else
    echo "FAIL $1: expected '${2:-(none)}', got '$got' (exit $code)"
    failed=$((failed + 1))
  fi
}

boot='[    0.000000] Linux version 6.1.0-28-686 (debian-kernel@lists.debian.org)\r\n[    1.912345] Run /init as init process\r\n'

check "a clean boot" "" "$boot"
check "a program's segfault is no kernel fault" "" \
  "$boot[   60.100000] wine[1234]: segfault at 0 ip 7bc3a000 sp 0033f2c0 error 4\r\n"
check "an empty log" "" ""
check "NULL pointer dereference, the first line of its oops" \
  "BUG: kernel NULL pointer dereference, address: 00000008" \
  "$boot[   48.203911] BUG: kernel NULL pointer dereference, address: 00000008\r\n[   48.204000] #PF: supervisor read access in kernel mode\r\n[   48.204100] Oops: 0000 [#1] PREEMPT SMP\r\n[   48.204200] EIP: __blk_rq_map_sg+0x2e/0x3f0\r\n"
check "a double fault" "PANIC: double fault, error_code: 0x0" \
  "$boot[  156.001000] PANIC: double fault, error_code: 0x0\r\n[  156.001100] EFLAGS: c30faa02\r\n"
check "a panic the job asked for" "Kernel panic - not syncing: sysrq triggered crash" \
  "$boot[   20.000000] sysrq: Trigger a crash\r\n[   20.000100] Kernel panic - not syncing: sysrq triggered crash\r\n"
check "a protection fault" "general protection fault: 0000 [#1] PREEMPT SMP" \
  "$boot[   70.5] general protection fault: 0000 [#1] PREEMPT SMP\r\n"
check "an invalid opcode oops" "invalid opcode: 0000 [#1] PREEMPT SMP" \
  "$boot[   33.3] invalid opcode: 0000 [#1] PREEMPT SMP\r\n"
check "a soft lockup" "watchdog: BUG: soft lockup - CPU#1 stuck for 22s! [wineserver:812]" \
  "$boot[  300.1] watchdog: BUG: soft lockup - CPU#1 stuck for 22s! [wineserver:812]\r\n"
check "an RCU stall" "rcu: INFO: rcu_sched self-detected stall on CPU" \
  "$boot[  400.2] rcu: INFO: rcu_sched self-detected stall on CPU\r\n"
check "a line without a time stamp" "kernel BUG at mm/slub.c:379!" \
  "kernel BUG at mm/slub.c:379!\n"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

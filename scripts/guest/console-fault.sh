#!/usr/bin/env bash
# Reads a guest console log and prints the first line that says its kernel
# failed (an oops, a BUG, a panic, a double or protection fault, a lockup or
# an RCU stall), without the kernel's time stamp. Exit code 0 when one is
# there, 1 when none is.
#   scripts/guest/console-fault.sh CONSOLE_LOG
set -u
line="$(grep -a -m 1 -E \
  'Kernel panic|BUG: |Oops|kernel BUG at|general protection fault|double fault|\[#[0-9]+\]|hard LOCKUP|rcu: INFO: .*stall|self-detected stall' \
  "$1" 2>/dev/null)" || exit 1
line="$(printf '%s' "$line" | tr -d '\r' | sed -E 's/^[[:space:]]*\[[[:space:]]*[0-9]+\.[0-9]+\][[:space:]]*//')"
printf '%s\n' "$line"

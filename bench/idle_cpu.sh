#!/bin/sh
# CPU time and wakeups of an idle program: starts it on a private Xvfb
# display, lets it settle, then reads its CPU time (/proc/PID/stat) and its
# context switches (/proc/PID/status: every sleep that ends is one) over
# SECONDS seconds.
#
#   bench/idle_cpu.sh SECONDS PROGRAM [ARGUMENT...]
#
# Prints: cpu_percent wakeups_per_second.
set -e
seconds=$1
shift
display=:$((200 + $$ % 500))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill $program $server 2>/dev/null || true' EXIT
sleep 1
state=$(mktemp -d)
DISPLAY=$display XDG_STATE_HOME=$state "$@" >/dev/null 2>&1 &
program=$!
sleep 3
ticks() { awk '{print $14 + $15}' /proc/$program/stat; }
switches() {
  awk '/^voluntary_ctxt_switches|^nonvoluntary_ctxt_switches/ {s += $2} END {print s}' \
    /proc/$program/status
}
t0=$(ticks); s0=$(switches)
sleep "$seconds"
t1=$(ticks); s1=$(switches)
hz=$(getconf CLK_TCK)
awk -v t="$((t1 - t0))" -v s="$((s1 - s0))" -v hz="$hz" -v d="$seconds" \
  'BEGIN { printf "%.3f %.2f\n", 100 * t / hz / d, s / d }'
rm -rf "$state"

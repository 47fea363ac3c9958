#!/usr/bin/env bash
# Prints how many compiles (and test programs) to run at once: one per core,
# but no more than the memory holds at $1 GB each (3 unless given). An
# application translation unit needs 1.6 GB optimised and 3.4 GB under the
# sanitizers, so a machine that reports many cores but memory for few (a
# container seeing its host's cores, say) would otherwise run out of memory
# halfway through the build.
set -euo pipefail
cores="$(nproc)"
if [ -r /sys/fs/cgroup/cpu.max ]; then
  read -r quota period < /sys/fs/cgroup/cpu.max || true
  if [ "${quota:-max}" != "max" ] && [ "${period:-0}" -gt 0 ]; then
    limit=$(( (quota + period - 1) / period ))
    [ "$limit" -lt "$cores" ] && cores=$limit
  fi
fi
mem_kb="$(awk '/^MemTotal:/ {print $2}' /proc/meminfo)"
for f in /sys/fs/cgroup/memory.max /sys/fs/cgroup/memory/memory.limit_in_bytes; do
  if [ -r "$f" ]; then
    v="$(cat "$f")"
    if [[ "$v" =~ ^[0-9]+$ ]] && [ $((v / 1024)) -lt "$mem_kb" ]; then
      mem_kb=$((v / 1024))
    fi
  fi
done
per_job_kb=$((${1:-3} * 1024 * 1024))
by_memory=$((mem_kb / per_job_kb))
[ "$by_memory" -lt 1 ] && by_memory=1
[ "$by_memory" -lt "$cores" ] && cores=$by_memory
echo "$cores"

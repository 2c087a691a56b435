#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each one for
# a short while from its seed corpus (fuzz/corpus/<target>/). Fails on any
# crash, leak or hang the fuzzer reports. TB_FUZZ_SECONDS sets the total
# running time shared by all targets (default 120).
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
FUZZ_BUILD="${TB_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
TOTAL_SECONDS="${TB_FUZZ_SECONDS:-120}"
MIN_SECONDS=10

targets=()
for source in "$ROOT"/fuzz/*_fuzz.cpp; do
  [ -f "$source" ] && targets+=("$(basename "$source" .cpp)")
done
((${#targets[@]})) || { tb_log "퍼징 대상 없음"; exit 0; }

tb_log "퍼징 빌드 ($FUZZ_BUILD): ${targets[*]}"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$FUZZ_BUILD" -G Ninja -DTB_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >&2
cmake --build "$FUZZ_BUILD" -j "$JOBS" --target "${targets[@]}" >&2

seconds=$((TOTAL_SECONDS / ${#targets[@]}))
((seconds < MIN_SECONDS)) && seconds=$MIN_SECONDS
failed=0
for target in "${targets[@]}"; do
  seeds="$ROOT/fuzz/corpus/$target"
  work="$FUZZ_BUILD/corpus/$target"
  artifacts="$FUZZ_BUILD/artifacts/$target/"
  mkdir -p "$work" "$artifacts"
  [ -d "$seeds" ] || seeds="$work"
  tb_log "퍼징: $target (${seconds}초)"
  if ! "$FUZZ_BUILD/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
      -max_len=65536 -artifact_prefix="$artifacts" -print_final_stats=1 "$work" "$seeds" \
      >"$FUZZ_BUILD/$target.log" 2>&1; then
    tb_log "퍼징 실패: $target (기록: $FUZZ_BUILD/$target.log, 입력: $artifacts)"
    tail -40 "$FUZZ_BUILD/$target.log" >&2
    failed=1
  fi
done
exit "$failed"

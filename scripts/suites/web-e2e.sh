#!/usr/bin/env bash
# The built interface in Chromium against `tallybird serve` (screenshots land in build/artifacts/).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$ROOT/web"
TB_CLI="${TB_CLI:-${TB_BUILD_DIR:-$ROOT/build}/cli/tallybird}" node --test --test-concurrency=1 tests/e2e/*.e2e.mjs

#!/usr/bin/env bash
# Share rows sealed by the CLI open with Python's cryptography and the agency
# code, and the page digest ignores the date.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${TB_BUILD_DIR:-$ROOT/build}"
CLI="$BUILD/cli/tallybird"
[ -x "$CLI" ] || { echo "빌드된 tallybird 가 없어요 ($CLI)" >&2; exit 1; }
exec python3 "$ROOT/scripts/share_link_check.py" "$CLI"

#!/usr/bin/env bash
# Settings files sealed by the CLI open with Python's cryptography, and
# files sealed there open with the CLI.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${TB_BUILD_DIR:-$ROOT/build}"
CLI="$BUILD/cli/tallybird"
[ -x "$CLI" ] || { echo "빌드된 tallybird 가 없어요 ($CLI)" >&2; exit 1; }
exec python3 "$ROOT/scripts/settings_file_check.py" "$CLI"

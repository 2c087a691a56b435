#!/usr/bin/env bash
# The cloud formats' vectors recomputed by hashlib and cryptography, so the
# file the native tests read is checked by an independent implementation.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
exec python3 "$ROOT/scripts/cloud_vectors.py" check

#!/usr/bin/env bash
# The accounts storage and access tests again on PostgreSQL: a throw-away
# cluster started here by pg_virtualenv (Debian's postgresql-common), gone
# when the tests end. SQLite runs in the ordinary C++ tests.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${TB_BUILD_DIR:-$ROOT/build}"
TESTS="$BUILD/tests/tests_accounts"
[ -x "$TESTS" ] || { echo "빌드된 tests_accounts 가 없어요 ($BUILD/tests)" >&2; exit 1; }
command -v pg_virtualenv >/dev/null || { echo "pg_virtualenv 가 없어요 (postgresql 패키지)" >&2; exit 1; }
# The cluster listens on loopback only (its default). pg_virtualenv exports PGHOST, PGPORT, PGUSER, PGPASSWORD and PGDATABASE; an
# empty libpq connection string takes them all. A throw-away cluster needs no
# fsync, which keeps the hundreds of small worlds quick.
pg_virtualenv -o fsync=off -o synchronous_commit=off bash -c '
  export TB_TEST_DATABASE_URL="dbname=$PGDATABASE"
  exec "$0" --gtest_filter="Engines/*/postgres"
' "$TESTS"

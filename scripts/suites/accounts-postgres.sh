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
# As root pg_virtualenv always names its cluster "regress"; one left by a run
# that was killed (its marker file, its cluster not running) would make every
# later run refuse to start, so it is cleared first. A running one is left.
if [ "$(id -u)" = 0 ]; then
  for marker in /etc/postgresql/*/regress/.by_pg_virtualenv; do
    [ -e "$marker" ] || continue
    version="$(basename "$(dirname "$(dirname "$marker")")")"
    if ! pg_lsclusters -h 2>/dev/null | awk -v v="$version" '$1 == v && $2 == "regress" && $4 == "online"' | grep -q .; then
      echo "남아 있던 시험용 클러스터 $version/regress 를 지워요" >&2
      pg_dropcluster "$version" regress >/dev/null 2>&1 || true
      rm -rf "/etc/postgresql/$version/regress"
    fi
  done
fi
# The cluster listens on loopback only (its default). pg_virtualenv exports PGHOST, PGPORT, PGUSER, PGPASSWORD and PGDATABASE; an
# empty libpq connection string takes them all. A throw-away cluster needs no
# fsync, which keeps the hundreds of small worlds quick.
pg_virtualenv -o fsync=off -o synchronous_commit=off bash -c '
  export TB_TEST_DATABASE_URL="dbname=$PGDATABASE"
  exec "$0" --gtest_filter="Engines/*/postgres"
' "$TESTS"

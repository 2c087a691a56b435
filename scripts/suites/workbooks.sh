#!/usr/bin/env bash
# Every workbook the outputs write, opened by LibreOffice: each must convert
# to PDF. The first page of each is kept as PNG under build/artifacts/workbooks/.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${TB_BUILD_DIR:-$ROOT/build}"
ART="$BUILD/artifacts/workbooks"
TESTS="$BUILD/tests/tests_outputs"
[ -x "$TESTS" ] || { echo "빌드된 tests_outputs 가 없어요 ($TESTS)" >&2; exit 1; }
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
rm -rf "$ART"
mkdir -p "$ART" "$WORK/xlsx" "$WORK/pdf" "$WORK/profile"

TB_SAMPLE_DIR="$WORK/xlsx" "$TESTS" --gtest_filter='Samples.*' >/dev/null
mapfile -t books < <(find "$WORK/xlsx" -name '*.xlsx' | sort)
((${#books[@]})) || { echo "만들어진 통합 문서가 없어요" >&2; exit 1; }

failed=0
for book in "${books[@]}"; do
  name="$(basename "$book" .xlsx)"
  if ! timeout 180 libreoffice -env:UserInstallation="file://$WORK/profile" --headless \
      --convert-to pdf --outdir "$WORK/pdf" "$book" >"$WORK/$name.log" 2>&1 || [ ! -s "$WORK/pdf/$name.pdf" ]; then
    echo "LibreOffice 가 열지 못했어요: $name" >&2
    cat "$WORK/$name.log" >&2
    failed=1
    continue
  fi
  if command -v pdftoppm >/dev/null; then
    pdftoppm -png -r 60 -f 1 -l 1 "$WORK/pdf/$name.pdf" "$ART/$name" || true
  fi
  echo "ok $name"
done
exit $failed

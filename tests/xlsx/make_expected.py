#!/usr/bin/python3
"""Writes what openpyxl (an independent reader) sees in each test workbook,
as the cell texts the workbook reader must produce, to
tests/fixtures/xlsx/expected/<file>.json. Run again after adding a workbook:
    /usr/bin/python3 tests/xlsx/make_expected.py
"""
import datetime
import decimal
import json
import math
import pathlib
import sys

import openpyxl

ROOT = pathlib.Path(__file__).resolve().parents[2] / "tests" / "fixtures" / "xlsx"
FOLDERS = ["excel-made", "made"]


def js_number(x):
    if x == 0:
        return "0"
    if math.isinf(x):
        return "Infinity" if x > 0 else "-Infinity"
    r = repr(float(x))
    if 1e-6 <= abs(x) < 1e21:
        text = format(decimal.Decimal(r), "f")
        if "." in text:
            text = text.rstrip("0").rstrip(".")
        return text
    mant, exp = r.split("e")
    mant = mant.rstrip("0").rstrip(".") if "." in mant else mant
    e = int(exp)
    return f"{mant}e{'+' if e > 0 else '-'}{abs(e)}"


def js_round(x):
    return math.floor(x + 0.5)


def number_text(x):
    if isinstance(x, bool):
        return "TRUE" if x else "FALSE"
    if isinstance(x, int):
        return str(x)
    if x != math.trunc(x):
        x = js_round(x * 1e6) / 1e6
    return js_number(x)


def cell_text(v, epoch):
    if v is None:
        return ""
    if isinstance(v, bool):
        return "TRUE" if v else "FALSE"
    if isinstance(v, (int, float)):
        return number_text(v)
    if isinstance(v, datetime.datetime):
        # Whole milliseconds, then the seconds shown, as the reader does.
        us = round(v.microsecond / 1000) * 1000
        v = v.replace(microsecond=0) + datetime.timedelta(microseconds=us)
        return v.strftime("%Y-%m-%d %H:%M:%S")
    if isinstance(v, datetime.date):
        return v.strftime("%Y-%m-%d 00:00:00")
    if isinstance(v, datetime.time):
        day = "1904-01-01" if epoch.year == 1904 else "1899-12-31"
        return f"{day} {v.strftime('%H:%M:%S')}"
    if isinstance(v, datetime.timedelta):
        return number_text(v.total_seconds() / 86400)
    return str(v)


def sheet_rows(ws, epoch):
    rows = []
    for row in ws.iter_rows(values_only=True):
        texts = [cell_text(v, epoch).strip() for v in row]
        while texts and texts[-1] == "":
            texts.pop()
        if texts:
            rows.append(texts)
    return rows


def main():
    out_dir = ROOT / "expected"
    out_dir.mkdir(exist_ok=True)
    for folder in FOLDERS:
        for path in sorted((ROOT / folder).glob("*.xlsx")):
            try:
                wb = openpyxl.load_workbook(path, data_only=True)
            except Exception as e:  # openpyxl refuses it: the reader may too
                result = {"openpyxlError": type(e).__name__}
            else:
                result = {
                    "date1904": wb.epoch.year == 1904,
                    "sheets": [{"name": ws.title, "rows": sheet_rows(ws, wb.epoch)} for ws in wb.worksheets],
                }
            target = out_dir / f"{folder}--{path.stem}.json"
            target.write_text(json.dumps(result, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())

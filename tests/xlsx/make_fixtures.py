#!/usr/bin/python3
"""Writes the small workbooks under tests/fixtures/xlsx/made/: some with
openpyxl, one converted from CSV by LibreOffice (which stores cached
formula results and shared strings the way a desktop program does).
Then run make_expected.py.  Usage: /usr/bin/python3 tests/xlsx/make_fixtures.py
"""
import datetime
import pathlib
import shutil
import subprocess
import tempfile

import openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904

OUT = pathlib.Path(__file__).resolve().parents[2] / "tests" / "fixtures" / "xlsx" / "made"


def typed_cells():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "표지"
    ws["A1"] = "후원 내역"
    data = wb.create_sheet("후원")
    data.append(["구분", "값", "형식"])
    when = datetime.datetime(2025, 3, 1, 21, 5, 0)
    rows = [
        ("날짜 (기본 14)", when, "yyyy-mm-dd"),
        ("날짜 시간 (22)", when, "m/d/yy h:mm"),
        ("사용자 날짜", when, "yyyy\"년\" mm\"월\" dd\"일\" hh:mm:ss"),
        ("시각만", datetime.time(9, 30, 15), "hh:mm:ss"),
        ("경과 시간", 1.5, "[h]:mm"),
        ("색만", 2.25, "[Red]0.00"),
        ("따옴표 속 글자", 7, "\"days\" 0"),
        ("반올림", 12.3456789, "General"),
        ("작은 수", 0.0000001, "General"),
        ("음수 반", -2.5000004, "General"),
        ("큰 정수", 1234567890123, "#,##0"),
        ("부동소수", 0.1 + 0.2, "General"),
        ("참", True, "General"),
        ("거짓", False, "General"),
        ("앞뒤 공백", "  홍길동\u3000", "General"),
        ("계산식 (값 없음)", "=1+1", "General"),
    ]
    for label, value, fmt in rows:
        data.append([label, value])
        data.cell(row=data.max_row, column=2).number_format = fmt
        data.cell(row=data.max_row, column=3, value=fmt)
    data["E30"] = "멀리 떨어진 칸"
    wb.save(OUT / "openpyxl_types.xlsx")


def mac_dates():
    wb = openpyxl.Workbook()
    wb.epoch = CALENDAR_MAC_1904
    ws = wb.active
    ws.append(["날짜", "금액"])
    for day, amount in [(datetime.datetime(2024, 12, 31, 23, 59, 59), 1000), (datetime.datetime(1904, 1, 2), 2)]:
        ws.append([day, amount])
        ws.cell(row=ws.max_row, column=1).number_format = "yyyy-mm-dd hh:mm:ss"
    wb.save(OUT / "openpyxl_1904.xlsx")


CSV = """BJ,후원자,금액,시간,두배
철수,영희,1000,2025-03-01 21:05:00,=C2*2
민수,"따옴표 ""안"" 글",12.3456789,2025-03-02 08:00:30,=C3*2
합계,,1012.3456789,,=SUM(E2:E3)
"""


def libreoffice_from_csv():
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "libreoffice_from_csv.csv"
        src.write_text(CSV, encoding="utf-8")
        subprocess.run(
            ["libreoffice", "--headless", f"-env:UserInstallation=file://{tmp}/profile",
             "--infilter=CSV:44,34,76,1,,0,false,false,false,false,false,-1",
             "--convert-to", "xlsx", "--outdir", tmp, str(src)],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=180)
        shutil.copy(pathlib.Path(tmp) / "libreoffice_from_csv.xlsx", OUT / "libreoffice_from_csv.xlsx")


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    typed_cells()
    mac_dates()
    libreoffice_from_csv()

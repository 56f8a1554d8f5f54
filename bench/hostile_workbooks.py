#!/usr/bin/env python3
"""Times luminex-prep-import on crafted workbooks and XML exports, with its
peak memory, to show that each is answered within seconds and a few
hundred MB (refused with the bound it passes, or read).

    python3 bench/hostile_workbooks.py BUILD_FOLDER [--data FOLDER] [--skip-large]

BUILD_FOLDER holds src/luminex-prep-import. The files are generated into
FOLDER (default bench/data/hostile-workbooks, not part of the repository):
sparse rows reaching column XFD, deep nesting in a sheet, one sheet listed
100,000 times, an honest sheet of 500 MiB (--skip-large leaves it out),
and Bio-Plex XML nested 50,000 and 100,000 deep. Each run is stopped after
60 s."""
import argparse
import os
import pathlib
import re
import shutil
import subprocess
import time
import zipfile

SAMPLE = pathlib.Path(__file__).resolve().parent.parent / "tests/e2e/exports/bioplex_raw_and_summary.xlsx"
MAIN = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'


def with_sheet(path, sheet_writer):
    """The sample workbook with its first sheet's part written by sheet_writer(stream)."""
    with zipfile.ZipFile(SAMPLE) as old, zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as new:
        for info in old.infolist():
            if info.filename == "xl/worksheets/sheet1.xml":
                part = zipfile.ZipInfo(info.filename, info.date_time)
                part.compress_type = zipfile.ZIP_DEFLATED
                with new.open(part, "w", force_zip64=True) as out:
                    sheet_writer(out)
            else:
                new.writestr(zipfile.ZipInfo(info.filename, info.date_time), old.read(info), zipfile.ZIP_DEFLATED)


def sparse_rows(out, rows=20000):
    out.write(b"<worksheet %s><sheetData>" % MAIN.encode())
    for r in range(1, rows + 1):
        out.write(b'<row r="%d"><c r="A%d"><v>1</v></c><c r="XFD%d"><v>2</v></c></row>' % (r, r, r))
    out.write(b"</sheetData></worksheet>")


def nesting(out, depth=90000):
    out.write(b"<worksheet %s><sheetData>" % MAIN.encode() + b"<x>" * depth + b"</x>" * depth +
              b"</sheetData></worksheet>")


def honest(out, size=500 << 20):
    out.write(b"<worksheet %s><sheetData>" % MAIN.encode())
    written, r = 0, 0
    while written < size:
        r += 1
        row = b'<row r="%d">' % r + b"".join(b'<c r="%s%d"><v>%d.25</v></c>' % (c, r, r) for c in
                                              (b"A", b"B", b"C", b"D", b"E", b"F", b"G", b"H")) + b"</row>"
        out.write(row)
        written += len(row)
    out.write(b"</sheetData></worksheet>")


def listed(path):
    with zipfile.ZipFile(SAMPLE) as old, zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as new:
        for info in old.infolist():
            data = old.read(info)
            if info.filename == "xl/workbook.xml":
                sheets = b"".join(b'<sheet name="S%d" sheetId="1" r:id="rId1"/>' % at for at in range(100000))
                data = re.sub(rb"<sheets>.*</sheets>", b"<sheets>" + sheets + b"</sheets>", data, flags=re.S)
            new.writestr(zipfile.ZipInfo(info.filename, info.date_time), data, zipfile.ZIP_DEFLATED)


def deep_xml(path, depth):
    path.write_bytes(b'<?xml version="1.0"?>\n<BioPlexManager>' + b"<a>" * depth + b"</a>" * depth +
                     b"</BioPlexManager>\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--data", default=str(pathlib.Path(__file__).resolve().parent / "data/hostile-workbooks"))
    parser.add_argument("--skip-large", action="store_true")
    arguments = parser.parse_args()
    program = str(pathlib.Path(arguments.build) / "src/luminex-prep-import")
    data = pathlib.Path(arguments.data)
    data.mkdir(parents=True, exist_ok=True)
    shapes = [("sparse rows to XFD", "sparse.xlsx", lambda p: with_sheet(p, sparse_rows)),
              ("nesting 90,000 deep in a sheet", "nesting.xlsx", lambda p: with_sheet(p, nesting)),
              ("one sheet listed 100,000 times", "listed.xlsx", listed),
              ("XML nested 50,000 deep", "deep50k.xml", lambda p: deep_xml(p, 50000)),
              ("XML nested 100,000 deep", "deep100k.xml", lambda p: deep_xml(p, 100000))]
    if not arguments.skip_large:
        shapes.append(("an honest sheet of 500 MiB", "honest.xlsx", lambda p: with_sheet(p, honest)))
    print("%-34s %10s %8s %9s %7s  %s" % ("shape", "file", "seconds", "peak MB", "status", "last line"))
    for title, name, make in shapes:
        path = data / name
        if not path.exists():
            make(path)
        out = data / "out"
        shutil.rmtree(out, ignore_errors=True)
        out.mkdir()
        start = time.monotonic()
        child = subprocess.Popen(["/usr/bin/time", "-f", "%M", program, "-o", str(out), str(path)],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            _, stderr = child.communicate(timeout=60)
            status = child.returncode
        except subprocess.TimeoutExpired:
            child.kill()
            _, stderr = child.communicate()
            status = "killed"
        seconds = time.monotonic() - start
        lines = [line for line in stderr.decode(errors="replace").strip().splitlines()
                 if not line.startswith("Command exited")]
        peak = int(lines[-1]) / 1024 if lines and lines[-1].isdigit() else float("nan")
        last = lines[-2][:100] if len(lines) >= 2 else ""
        print("%-34s %9.0fK %8.2f %9.0f %7s  %s" % (title, path.stat().st_size / 1024, seconds, peak, status, last))


if __name__ == "__main__":
    main()

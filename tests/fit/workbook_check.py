#!/usr/bin/env python3
"""Checks the fitter's results.xlsx against its text tables.

  python3 tests/fit/workbook_check.py FITTER

Runs FITTER on the bundled xPONENT example (imported and converted first by
the programs beside it) and on the recorded fit cases, then reads each
results.xlsx back as a lab would: openpyxl must give every sheet the rows of
its text table (Results those of results_wide.txt, Concentrations of
concentrations.txt, QC of qc.txt, Curves of curves.txt, Plate the values of
plate.txt's fields), numbers as the same doubles; LibreOffice (soffice --headless
--convert-to csv, its first sheet) must give the rows of results_wide.txt,
numbers to its 15 significant digits (within one unit of the last). Two runs must give the same bytes. A
reader that is not installed is skipped, with a line saying so.
"""
import os
import shutil
import subprocess
import sys
import tempfile

REPOSITORY = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SHEETS = [("Results", "results_wide.txt"), ("Concentrations", "concentrations.txt"), ("QC", "qc.txt"),
          ("Curves", "curves.txt"), ("Plate", "plate.txt")]


def rows_of(path):
    if not os.path.exists(path):
        return [["Field", "Value"]]
    with open(path, newline="", encoding="utf-8") as f:
        return [line.rstrip("\r\n").split("\t") for line in f if line.strip("\r\n")]


def same(cell, text, digits=None):
    """A sheet's cell against the text table's cell."""
    if cell is None or cell == "":
        return text == ""
    if digits and isinstance(cell, str):
        try:
            cell = float(cell)  # LibreOffice's text of a number
        except ValueError:
            pass
    if isinstance(cell, (int, float)) and not isinstance(cell, bool):
        try:
            expected = float(text)
        except ValueError:
            return False
        if digits:
            # LibreOffice writes 15 significant digits, its last one rounded
            # its own way: one unit of it is the tolerance.
            return abs(float(cell) - expected) <= 10.0 ** (1 - digits) * abs(expected)
        return float(cell) == expected
    return str(cell) == text


def compare(what, sheet_rows, table_rows, digits=None):
    failures = []
    if len(sheet_rows) != len(table_rows):
        failures.append("%s: %d rows, the text table %d" % (what, len(sheet_rows), len(table_rows)))
    for number, (cells, texts) in enumerate(zip(sheet_rows, table_rows), 1):
        cells = list(cells) + [None] * (len(texts) - len(cells))
        while len(cells) > len(texts) and cells[-1] in (None, ""):
            cells.pop()
        if len(cells) != len(texts) or not all(same(c, t, digits) for c, t in zip(cells, texts)):
            failures.append("%s: row %d is %r, the text table's %r" % (what, number, cells, texts))
    return failures[:5]


def args_of(case):
    """A fit case's arguments, one a line; none for the example."""
    path = os.path.join(REPOSITORY, "tests", "e2e", "fit-cases", case, "args")
    return open(path).read().split("\n")[:-1] if os.path.exists(path) else []


def run_fitter(fitter, folder, args=()):
    return subprocess.run([fitter] + list(args), cwd=folder, capture_output=True)


def folders(fitter, work):
    """(name, folder) of every run to check, each run once already."""
    bin_dir = os.path.dirname(fitter)
    example = os.path.join(work, "example")
    os.makedirs(example)
    shutil.copy(os.path.join(REPOSITORY, "examples", "xponent_export.csv"), example)
    subprocess.run([os.path.join(bin_dir, "luminex-prep-import"), "--statistic", "Net MFI", "xponent_export.csv"],
                   cwd=example, capture_output=True)
    subprocess.run([os.path.join(bin_dir, "luminex-prep")], cwd=example, capture_output=True)
    run_fitter(fitter, example)
    yield "example", example
    cases = os.path.join(REPOSITORY, "tests", "e2e", "fit-cases")
    for case in sorted(os.listdir(cases)):
        inputs = os.path.join(cases, case, "in")
        if not os.path.isdir(inputs):
            continue
        folder = os.path.join(work, case)
        shutil.copytree(inputs, folder)
        run_fitter(fitter, folder, args_of(case))
        if os.path.exists(os.path.join(folder, "results.xlsx")):
            yield case, folder


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    fitter = os.path.abspath(sys.argv[1])
    try:
        import openpyxl
    except ImportError:
        openpyxl = None
        print("openpyxl is not installed: its check is skipped")
    soffice = shutil.which("soffice")
    if soffice is None:
        print("soffice is not installed: LibreOffice's check is skipped")
    failures = []
    checked = 0
    with tempfile.TemporaryDirectory() as work:
        for name, folder in folders(fitter, work):
            checked += 1
            book = os.path.join(folder, "results.xlsx")
            first = open(book, "rb").read()
            run_fitter(fitter, folder, args_of(name))
            if open(book, "rb").read() != first:
                failures.append("%s: a second run wrote other bytes" % name)
            if openpyxl is not None:
                workbook = openpyxl.load_workbook(book, read_only=True)
                if workbook.sheetnames != [sheet for sheet, _ in SHEETS]:
                    failures.append("%s: the sheets are %r" % (name, workbook.sheetnames))
                    continue
                for sheet, table in SHEETS:
                    rows = [list(r) for r in workbook[sheet].iter_rows(values_only=True)]
                    expected = rows_of(os.path.join(folder, table))
                    if sheet == "Plate":
                        # plate.txt's fields the fitter knows, each once, by name.
                        given = {r[0]: (r[1] if len(r) > 1 else "") for r in reversed(expected[1:])}
                        expected = expected[:1] + [[r[0], given.get(r[0], "")] for r in rows[1:]]
                    failures += compare("%s: %s" % (name, sheet), rows, expected)
            if soffice is not None and name in ("example", "checks_real_plate_unedited", "edge_all_values_missing"):
                out = os.path.join(work, "lo-" + name)
                subprocess.run([soffice, "--headless", "-env:UserInstallation=file://" + os.path.join(work, "lo-profile"),
                                "--convert-to", "csv:Text - txt - csv (StarCalc):9,34,76,1,,0,false,true,false,false",
                                "--outdir", out, book], capture_output=True, timeout=300)
                csv = os.path.join(out, "results.csv")
                if not os.path.exists(csv):
                    failures.append("%s: LibreOffice did not convert the workbook" % name)
                else:
                    failures += compare("%s: LibreOffice" % name, rows_of(csv), rows_of(os.path.join(folder, "results_wide.txt")), 15)
    for failure in failures:
        print(failure)
    print("%d workbooks checked, %d failures" % (checked, len(failures)))
    sys.exit(1 if failures or checked == 0 else 0)


if __name__ == "__main__":
    main()

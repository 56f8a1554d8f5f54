#!/usr/bin/env python3
"""Checks the study's study.xlsx against its text tables.

  python3 tests/study/workbook_check.py STUDY

Runs STUDY (luminex-prep-study) on the recorded study cases' inputs with
their arguments, then reads each study.xlsx back as a lab would: openpyxl
must give every sheet the rows of its text table (Samples those of
results_wide.txt, Plates of plates.txt, Levey-Jennings of
levey_jennings.txt), numbers as the same doubles; LibreOffice (soffice
--headless --convert-to csv, every sheet) must give the same rows, numbers
to its 15 significant digits. A second run, on one thread, must give the
same bytes. A reader that is not installed is skipped, with a line saying
so.
"""
import csv
import os
import shutil
import subprocess
import sys
import tempfile

REPOSITORY = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(REPOSITORY, "tests", "fit"))
from workbook_check import compare, rows_of  # noqa: E402  the fitter's workbook check's comparison

SHEETS = [("Samples", "results_wide.txt"), ("Plates", "plates.txt"), ("Levey-Jennings", "levey_jennings.txt")]
CASES = os.path.join(REPOSITORY, "tests", "e2e", "study-cases")


def rows_of_csv(path):
    """LibreOffice's tab-separated sheet, its quoted cells (those holding a quote) read as cells."""
    with open(path, newline="", encoding="utf-8") as f:
        return [row for row in csv.reader(f, delimiter="\t") if row]


def run_study(study, folder, args):
    return subprocess.run([study] + args, cwd=folder, capture_output=True)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    study = os.path.abspath(sys.argv[1])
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
        for case in sorted(os.listdir(CASES)):
            inputs = os.path.join(CASES, case, "in")
            if not os.path.isdir(inputs):
                continue
            args = open(os.path.join(CASES, case, "args")).read().split("\n")[:-1]
            folder = os.path.join(work, case)
            shutil.copytree(inputs, folder)
            run_study(study, folder, args)
            output = os.path.join(folder, "study")
            book = os.path.join(output, "study.xlsx")
            if not os.path.exists(book):
                continue
            checked += 1
            first = open(book, "rb").read()
            run_study(study, folder, ["-j", "1", "-o", "again"] + args)
            if open(os.path.join(folder, "again", "study.xlsx"), "rb").read() != first:
                failures.append("%s: a second run on one thread wrote other bytes" % case)
            if openpyxl is not None:
                workbook = openpyxl.load_workbook(book, read_only=True)
                if workbook.sheetnames != [sheet for sheet, _ in SHEETS]:
                    failures.append("%s: the sheets are %r" % (case, workbook.sheetnames))
                    continue
                for sheet, table in SHEETS:
                    rows = [list(r) for r in workbook[sheet].iter_rows(values_only=True)]
                    failures += compare("%s: %s" % (case, sheet), rows, rows_of(os.path.join(output, table)))
            if soffice is not None:
                out = os.path.join(work, "lo-" + case)
                subprocess.run([soffice, "--headless", "-env:UserInstallation=file://" + os.path.join(work, "lo-profile"),
                                "--convert-to",
                                "csv:Text - txt - csv (StarCalc):9,34,76,1,,0,false,true,false,false,false,-1",
                                "--outdir", out, book], capture_output=True, timeout=300)
                for sheet, table in SHEETS:
                    converted = os.path.join(out, "study-%s.csv" % sheet)
                    if not os.path.exists(converted):
                        failures.append("%s: LibreOffice did not convert the sheet %s" % (case, sheet))
                    else:
                        failures += compare("%s: LibreOffice %s" % (case, sheet), rows_of_csv(converted),
                                            rows_of(os.path.join(output, table)), 15)
    for failure in failures:
        print(failure)
    print("%d workbooks checked, %d failures" % (checked, len(failures)))
    sys.exit(1 if failures or checked == 0 else 0)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Runs the README's three commands, with no options, on xPONENT exports
and compares each value's concentration with the instrument's own Result
block, as a new user would check the tools against the instrument:

  python3 tests/e2e/instrument_results_check.py BUILD_FOLDER EXPORT... [-- FIT_OPTION...]

For each export with a Result block it prints the statuses of the three
programs and the relative differences |ours / instrument's - 1| over every
well and analyte both give a number for: the median, the worst, and how
many are within 1e-5, overall and per analyte. Options after `--` go to
luminex-prep-fit (`-- --curves instrument_curves.txt` reads the values off
the instrument's own curves). It writes into temporary folders only."""
import csv
import io
import math
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile


def blocks(path):
    """The export's DataType blocks: name -> rows (the header row first)."""
    text = pathlib.Path(path).read_bytes().decode("utf-8-sig", errors="replace")
    found = {}
    current = None
    for row in csv.reader(io.StringIO(text)):
        while row and row[-1] == "":
            row.pop()
        if row and row[0] == "DataType:":
            current = found.setdefault(row[1], [])
        elif not row:
            current = None
        elif current is not None:
            current.append(row)
    return found


def replicates_by_well(folder):
    """fi.txt's second table: the well -> (ID, replicate number)."""
    lines = (folder / "fi.txt").read_bytes().decode("utf-8").split("\r\n")
    tables = [at for at, line in enumerate(lines) if line.startswith("ID\t")]
    seen = {}
    wells = {}
    for line in lines[tables[1] + 1:]:
        if not line:
            break
        fields = line.split("\t")
        seen[fields[0]] = seen.get(fields[0], 0) + 1
        wells[fields[2]] = (fields[0], seen[fields[0]])
    return wells


def differences(build, export, fit_options):
    with tempfile.TemporaryDirectory() as work:
        folder = pathlib.Path(work)
        shutil.copy(export, folder)
        statuses = []
        for program, arguments in (("luminex-prep-import", [pathlib.Path(export).name]), ("luminex-prep", []),
                                   ("luminex-prep-fit", fit_options)):
            run = subprocess.run([str(pathlib.Path(build).resolve() / "src" / program)] + arguments, cwd=folder,
                                 capture_output=True)
            statuses.append(run.returncode)
        result = blocks(export).get("Result")
        if result is None or not (folder / "concentrations.txt").exists():
            return statuses, None
        wells = replicates_by_well(folder)
        ours = {}
        with open(folder / "concentrations.txt", encoding="utf-8", newline="") as table:
            for row in csv.DictReader(table, delimiter="\t"):
                ours[(row["Analyte"], row["ID"], int(row["Replicate"]))] = row["Concentration"]
        found = []
        header = result[0]
        for row in result[1:]:
            well = row[0][row[0].find(",") + 1:-1]
            if well not in wells:
                continue
            for column in range(2, min(len(row), len(header))):
                analyte = header[column]
                try:
                    want = float(row[column])
                    got = float(ours.get((analyte, *wells[well]), ""))
                except ValueError:
                    continue
                if want != 0 and math.isfinite(got):
                    found.append((abs(got / want - 1), analyte))
        return statuses, found


def summary(values):
    values = sorted(values)
    return (f"{len(values)} values, median {statistics.median(values):.2e}, worst {values[-1]:.2e}, "
            f"within 1e-5 {sum(1 for value in values if value <= 1e-5)}")


def main():
    arguments = sys.argv[1:]
    fit_options = arguments[arguments.index("--") + 1:] if "--" in arguments else []
    arguments = arguments[:arguments.index("--")] if "--" in arguments else arguments
    if len(arguments) < 2:
        sys.exit(__doc__)
    for export in arguments[1:]:
        statuses, found = differences(arguments[0], export, fit_options)
        name = pathlib.Path(export).name
        if not found:
            print(f"{name}: statuses {statuses}; no Result to compare with")
            continue
        print(f"{name}: statuses {statuses}; {summary(value for value, _ in found)}")
        for analyte in sorted({analyte for _, analyte in found}):
            print(f"  {analyte}: {summary(value for value, named in found if named == analyte)}")


main()

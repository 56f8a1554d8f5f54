#!/usr/bin/env python3
"""Checks that the fitter's tables load with numbers as numbers.

  python3 tests/fit/typed_tables_check.py [CASES]

Reads every table the fitter wrote in the recorded fit cases (CASES, by
default tests/e2e/fit-cases; the end-to-end tests hold the program to those
bytes) the way a lab would, in one call each: pandas.read_csv(sep="\\t") and
R's read.delim, and fails when a column that holds numbers is read as text
by either. A reader that is not installed is skipped, with a line saying so.
"""
import glob
import os
import shutil
import subprocess
import sys

REPOSITORY = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# The columns of each table that hold numbers only (results_wide.txt: every
# column after Name).
NUMERIC = {
    "concentrations.txt": ["Replicate", "Value", "Dilution", "Concentration", "Expected", "Recovery", "Low95", "High95"],
    "results.txt": ["Dilution", "Concentration", "CV", "n", "Low95", "High95"],
    "qc.txt": ["Value"],
    "curves.txt": ["A", "B", "C", "D", "F", "R2", "Standards", "LLOQ", "ULOQ", "Background"],
}

R_CHECK = r"""
args <- commandArgs(trailingOnly = TRUE)
bad <- character(0)
for (i in seq(1, length(args), by = 2)) {
  path <- args[i]
  wanted <- strsplit(args[i + 1], ",", fixed = TRUE)[[1]]
  t <- read.delim(path)
  if (wanted[1] == "*") wanted <- names(t)[-(1:3)] else wanted <- make.names(wanted)
  for (column in wanted) {
    x <- t[[column]]
    if (is.null(x)) { bad <- c(bad, paste(path, column, "missing")); next }
    if (!(is.numeric(x) || all(is.na(x)))) bad <- c(bad, paste(path, column, class(x)))
  }
}
if (length(bad) > 0) { writeLines(bad); quit(status = 1) }
"""


def tables(cases):
    for path in sorted(glob.glob(os.path.join(cases, "*", "expected", "files", "*.txt"))):
        name = os.path.basename(path)
        if name == "results_wide.txt":
            yield path, ["*"]
        elif name in NUMERIC:
            yield path, NUMERIC[name]


def main():
    cases = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPOSITORY, "tests", "e2e", "fit-cases")
    found = list(tables(cases))
    if not found:
        sys.exit("no fitter tables under " + cases)
    failures = []
    try:
        import pandas
    except ImportError:
        print("pandas is not installed: its check is skipped")
        pandas = None
    if pandas is not None:
        for path, columns in found:
            table = pandas.read_csv(path, sep="\t")
            # A table without rows has no types to judge.
            wanted = list(table.columns[3:]) if columns == ["*"] else columns
            for column in wanted:
                if column not in table.columns:
                    failures.append("pandas: %s: no column %s" % (path, column))
                elif len(table) != 0 and not pandas.api.types.is_numeric_dtype(table[column]):
                    failures.append("pandas: %s: %s is read as %s" % (path, column, table[column].dtype))
    if shutil.which("Rscript") is None:
        print("Rscript is not installed: its check is skipped")
    else:
        arguments = []
        for path, columns in found:
            arguments += [path, ",".join(columns)]
        run = subprocess.run(["Rscript", "-e", R_CHECK] + arguments, capture_output=True, text=True)
        if run.returncode != 0:
            failures += ["R: " + line for line in (run.stdout + run.stderr).splitlines()]
    for failure in failures:
        print(failure)
    print("%d tables checked, %d failures" % (len(found), len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

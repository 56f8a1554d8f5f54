#!/usr/bin/env python3
"""Times luminex-prep-study on a generated study against the three programs
run one after the other for each plate, as a shell loop would:

    python3 bench/study_cost.py BUILD_FOLDER [--plates 500] [--jobs 8] [--data FOLDER]

BUILD_FOLDER holds src/luminex-prep-import, src/luminex-prep,
src/luminex-prep-fit and src/luminex-prep-study. The plates are made from
the FLEXMAP 3D sample export (tests/e2e/exports/flexmap3d_quan_native.csv:
96 wells, 3 analytes, 10 standards), each with its Net MFI values moved by
a few percent so that no two plates are alike, into FOLDER (default
bench/data/study-cost, not part of the repository). Prints the seconds and
the peak memory (the largest process's resident set, from GNU time) of
the study on `--jobs` threads and on one, and the loop."""
import argparse
import csv
import io
import math
import os
import pathlib
import shutil
import subprocess
import time

REPO = pathlib.Path(__file__).resolve().parent.parent
SOURCE = REPO / "tests" / "e2e" / "exports" / "flexmap3d_quan_native.csv"


def make_plates(folder, plates):
    rows = list(csv.reader(io.StringIO(SOURCE.read_bytes().decode("utf-8"), newline="")))
    if folder.exists():
        shutil.rmtree(folder)
    folder.mkdir(parents=True)
    for plate in range(1, plates + 1):
        factor = 1 + 0.05 * math.sin(plate)
        block = None
        out = []
        for row in rows:
            if len(row) > 1 and row[0] == "DataType:":
                block = row[1]
            elif block == "Net MFI" and row and row[0].endswith(")"):
                row = row[:2] + [f"{float(v) * factor:.2f}" if v else v for v in row[2:5]] + row[5:]
            if row and row[0] == "Batch":
                row = [row[0], f"P{plate}"] + row[2:]
            out.append(row)
        buffer = io.StringIO(newline="")
        csv.writer(buffer, quoting=csv.QUOTE_ALL, lineterminator="\r\n").writerows(out)
        (folder / f"P{plate}.csv").write_bytes(buffer.getvalue().encode("utf-8"))


def timed(command, cwd):
    """Seconds and peak resident kilobytes of `command` (a list), by GNU time."""
    report = cwd / "time.txt"
    start = time.monotonic()
    run = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", str(report)] + command, cwd=cwd,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = time.monotonic() - start
    if run.returncode not in (0, 2):
        raise SystemExit(f"{command[0]} ended in {run.returncode}")
    return seconds, int(report.read_text().split()[-1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--plates", type=int, default=500)
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--data", default=str(REPO / "bench" / "data" / "study-cost"))
    arguments = parser.parse_args()
    programs = pathlib.Path(arguments.build).resolve() / "src"
    data = pathlib.Path(arguments.data).resolve()
    exports = data / "exports"
    make_plates(exports, arguments.plates)

    def run_study(jobs):
        study = data / f"study-run-{jobs}"
        shutil.rmtree(study, ignore_errors=True)
        study.mkdir()
        return timed([str(programs / "luminex-prep-study"), "--statistic", "Net MFI", "-j", str(jobs),
                      str(exports)], study)

    study_seconds, study_peak = run_study(arguments.jobs)
    one_seconds, one_peak = run_study(1)

    # The shell loop a lab runs today: each plate's three programs in its folder.
    loop = data / "loop-run"
    shutil.rmtree(loop, ignore_errors=True)
    loop.mkdir()
    script = ("for export in \"$1\"/*.csv; do name=$(basename \"$export\" .csv); mkdir \"$name\"; "
              "(cd \"$name\" && \"$2\"/luminex-prep-import --statistic 'Net MFI' \"$export\" && "
              "\"$2\"/luminex-prep && \"$2\"/luminex-prep-fit); done; true")
    loop_seconds, loop_peak = timed(["bash", "-c", script, "loop", str(exports), str(programs)], loop)

    print(f"{arguments.plates} plates (96 wells, 3 analytes each)")
    rows = [(f"study, -j {arguments.jobs}", study_seconds, study_peak), ("study, -j 1", one_seconds, one_peak),
            ("three programs a plate", loop_seconds, loop_peak)]
    for title, seconds, peak in rows:
        print(f"  {title:24} {seconds:8.2f} s   peak {peak / 1024:7.1f} MB")
    print(f"  the loop's time over the study's: {loop_seconds / study_seconds:.1f}; "
          f"-j 1 over -j {arguments.jobs}: {one_seconds / study_seconds:.1f}")


if __name__ == "__main__":
    main()

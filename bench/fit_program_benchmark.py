#!/usr/bin/env python3
"""Times the whole of luminex-prep-fit on a generated study.

The study: ANALYTES analytes, each with 10 standard levels (a 3-fold series)
in duplicate and TARGETS targets in duplicate, written as luminex-prep writes
its per-analyte files, with a dilutions.txt. The values come from rising
five-parameter curves with 5% noise, from a fixed seed, so every run of this
script makes the same bytes. The program runs RUNS times into an empty output
folder each time; the median wall time, its processor time, its peak
memory and the sizes of the report and of the curve pictures are printed.

  python3 bench/fit_program_benchmark.py build-bench [--analytes 1000]
      [--targets 100] [--runs 5] [--data DIR] [--option=--no-report]
      [--calibration-mb 50]

--calibration-mb N makes instead one analyte whose calibration file is N MB
(a 3-fold series of 10 levels repeated down the file, in duplicate, each row
an ID of its own), with a small target file: a run must answer, and bounded
(beyond 4 MB the file is refused, status 255).

The peak memory printed is the program's own (its process's maximum resident
size), not the peer's.

--option adds one argument to the program's command line (once per use);
the sizes of the tables and the report of the last run are printed.

--scipy runs a peer between the program's runs, on the same files: SciPy's
curve_fit fitting each analyte's five-parameter curve with the same 1/y2
weights (sigma = y) from a start read off the data, then every target value
read back through the curve's inverse and written to one table; its median
and the program's ratio to it are printed.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def curve(x, a, b, c, d, f):
    return a + b / (1 + (x / c) ** d) ** f


def write_study(folder, analytes, targets):
    rng = random.Random(20261223)
    os.makedirs(folder, exist_ok=True)
    levels = [10000 / 3 ** k for k in range(10)]
    for index in range(analytes):
        name = "analyte%04d" % (index + 1)
        p = dict(a=rng.uniform(10, 60), b=rng.uniform(15000, 30000), c=rng.uniform(100, 2000),
                 d=-rng.uniform(0.8, 1.5), f=rng.uniform(0.5, 2.0))
        lines = ["ID\tName\t%s\tMeasure1\tMeasure2\tMeasure3" % name]
        for level, conc in enumerate(levels, 1):
            values = ["%.1f" % (curve(conc, **p) * (1 + rng.gauss(0, 0.05))) for _ in range(2)]
            lines.append("S%d\tStandard%d\t%.10g\t%s" % (level, level, conc, "\t".join(values)))
        with open(os.path.join(folder, name + "_calibration.txt"), "w", newline="") as out:
            out.write("\r\n".join(lines) + "\r\n")
        lines = ["ID\tName\t%s\tMeasure1\tMeasure2\tMeasure3" % name]
        for target in range(1, targets + 1):
            conc = 10 ** rng.uniform(-0.5, 3.5)
            values = ["%.1f" % (curve(conc, **p) * (1 + rng.gauss(0, 0.05))) for _ in range(2)]
            lines.append("X%d\tSample%d\tdonor %d\t%s" % (target, target, target, "\t".join(values)))
        with open(os.path.join(folder, name + "_target.txt"), "w", newline="") as out:
            out.write("\r\n".join(lines) + "\r\n")
    with open(os.path.join(folder, "dilutions.txt"), "w", newline="") as out:
        out.write("ID\tDilution\r\n" + "".join("X%d\t%d\r\n" % (t, 1 + t % 4) for t in range(1, targets + 1)))


SCIPY_PEER = r"""
import os, sys
import numpy as np
from scipy.optimize import curve_fit

def curve(x, a, b, c, d, f):
    return a + b / (1 + (x / c) ** d) ** f

def rows(path):
    with open(path, newline="") as table:
        lines = table.read().split("\r\n")[1:]
    return [line.split("\t") for line in lines if line]

study, output = sys.argv[1], sys.argv[2]
with open(output, "w") as out:
    for name in sorted(os.listdir(study)):
        if not name.endswith("_calibration.txt"):
            continue
        analyte = name[:-len("_calibration.txt")]
        x, y = [], []
        for row in rows(os.path.join(study, name)):
            for value in row[3:]:
                x.append(float(row[2]))
                y.append(float(value))
        x, y = np.array(x), np.array(y)
        start = (y.min(), y.max() - y.min(), float(np.median(x)), -1.0, 1.0)
        try:
            with np.errstate(all="ignore"):
                p, _ = curve_fit(curve, x, y, p0=start, sigma=y, maxfev=20000)
        except (RuntimeError, ValueError):
            continue
        a, b, c, d, f = p
        for row in rows(os.path.join(study, analyte + "_target.txt")):
            for value in row[3:]:
                ratio = (b / (float(value) - a)) ** (1 / f) - 1
                concentration = c * ratio ** (1 / d) if ratio > 0 else float("nan")
                out.write("%s\t%s\t%r\n" % (analyte, row[0], concentration))
"""


def write_large_calibration(folder, megabytes):
    rng = random.Random(20270102)
    os.makedirs(folder, exist_ok=True)
    p = dict(a=30.0, b=20000.0, c=500.0, d=-1.1, f=1.2)
    levels = [10000 / 3 ** k for k in range(10)]
    name = "big"
    size = 0
    with open(os.path.join(folder, name + "_calibration.txt"), "w", newline="") as out:
        out.write("ID\tName\t%s\tMeasure1\tMeasure2\r\n" % name)
        row = 0
        while size < megabytes * 1e6:
            row += 1
            conc = levels[row % 10]
            values = ["%.1f" % (curve(conc, **p) * (1 + rng.gauss(0, 0.05))) for _ in range(2)]
            line = "S%d\tStandard%d\t%.10g\t%s\r\n" % (row, row, conc, "\t".join(values))
            out.write(line)
            size += len(line)
    with open(os.path.join(folder, name + "_target.txt"), "w", newline="") as out:
        out.write("ID\tName\t%s\tMeasure1\tMeasure2\r\n" % name)
        for target in range(1, 101):
            conc = 10 ** rng.uniform(-0.5, 3.5)
            values = ["%.1f" % (curve(conc, **p) * (1 + rng.gauss(0, 0.05))) for _ in range(2)]
            out.write("X%d\tSample%d\tdonor %d\t%s\r\n" % (target, target, target, "\t".join(values)))


def run_program(command):
    """Runs the program once; its wall time, processor time, peak MB and status."""
    start = time.perf_counter()
    with open(os.devnull, "w") as sink:
        child = subprocess.Popen(command, stdout=sink, stderr=sink)
        _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024, child.returncode


def run_scipy_peer(python, study, output):
    """Times the SciPy peer once under `python`; its wall time."""
    start = time.perf_counter()
    done = subprocess.run([python, "-c", SCIPY_PEER, study, output], stdout=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("the SciPy peer ended with status %d" % done.returncode)
    return wall


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--analytes", type=int, default=1000)
    parser.add_argument("--targets", type=int, default=100)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--data", default=None, help="where the study is written (default: a temporary folder)")
    parser.add_argument("--calibration-mb", type=float, default=0,
                        help="one analyte with a calibration file of this many MB instead of the study")
    parser.add_argument("--option", action="append", default=[], help="an argument for the program")
    parser.add_argument("--scipy", action="store_true", help="time SciPy's curve_fit doing the same job, interleaved")
    # Debian's python3-scipy is installed for the system's Python.
    parser.add_argument("--python", default="/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable,
                        help="the Python that has SciPy (default: /usr/bin/python3)")
    arguments = parser.parse_args()
    program = os.path.join(arguments.build, "src", "luminex-prep-fit")
    data = arguments.data or tempfile.mkdtemp(prefix="luminex-fit-bench-")
    study = os.path.join(data, "study")
    shutil.rmtree(study, ignore_errors=True)
    if arguments.calibration_mb:
        write_large_calibration(study, arguments.calibration_mb)
    else:
        write_study(study, arguments.analytes, arguments.targets)
    walls, cpus, peaks, peer_walls, statuses = [], [], [], [], []
    for run in range(arguments.runs):
        if arguments.scipy:
            peer_walls.append(run_scipy_peer(arguments.python, study, os.path.join(data, "scipy.txt")))
        output = os.path.join(data, "out%d" % run)
        shutil.rmtree(output, ignore_errors=True)
        os.makedirs(output)
        wall, cpu, peak, status = run_program([program, "-d", study, "-o", output] + arguments.option)
        walls.append(wall)
        cpus.append(cpu)
        peaks.append(peak)
        statuses.append(status)
        # A calibration file beyond what a plate holds is refused (255): an answer, with its reason.
        if status not in ((0, 2, 255) if arguments.calibration_mb else (0, 2)):
            sys.exit("luminex-prep-fit ended with status %d" % status)
        sizes = {name: os.path.getsize(os.path.join(output, name)) for name in os.listdir(output)
                 if not name.endswith(".svg")}
        pictures = sum(os.path.getsize(os.path.join(output, name)) for name in os.listdir(output)
                       if name.endswith("_curve.svg")) / 1e6
        shutil.rmtree(output)
    size = sum(os.path.getsize(os.path.join(study, name)) for name in os.listdir(study)) / 1e6
    if arguments.calibration_mb:
        print("one analyte, a calibration file of %.1f MB and 100 targets in duplicate" % size)
    else:
        print("%d analytes x (10 levels in duplicate, %d targets in duplicate), %.1f MB in" %
              (arguments.analytes, arguments.targets, size))
    print("wall s median %.3f (runs %s), status %s" % (statistics.median(walls), " ".join("%.3f" % w for w in walls),
                                                       " ".join(sorted(set(str(s) for s in statuses)))))
    print("CPU s median %.3f, peak MB %.1f" % (statistics.median(cpus), max(peaks)))
    if peer_walls:
        print("SciPy curve_fit doing the same job: wall s median %.3f (runs %s); the program %.2fx its time" %
              (statistics.median(peer_walls), " ".join("%.3f" % w for w in peer_walls),
               statistics.median(walls) / statistics.median(peer_walls)))
    print("written MB: " + ", ".join("%s %.1f" % (name, size / 1e6) for name, size in sorted(sizes.items())) +
          ", curve pictures %.1f together" % pictures)
    if arguments.data is None:
        shutil.rmtree(data)


if __name__ == "__main__":
    main()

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
      [--targets 100] [--runs 5] [--data DIR]
"""
import argparse
import os
import random
import resource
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


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--analytes", type=int, default=1000)
    parser.add_argument("--targets", type=int, default=100)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--data", default=None, help="where the study is written (default: a temporary folder)")
    arguments = parser.parse_args()
    program = os.path.join(arguments.build, "src", "luminex-prep-fit")
    data = arguments.data or tempfile.mkdtemp(prefix="luminex-fit-bench-")
    study = os.path.join(data, "study")
    shutil.rmtree(study, ignore_errors=True)
    write_study(study, arguments.analytes, arguments.targets)
    walls, cpus, peaks = [], [], []
    for run in range(arguments.runs):
        output = os.path.join(data, "out%d" % run)
        shutil.rmtree(output, ignore_errors=True)
        os.makedirs(output)
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.perf_counter()
        done = subprocess.run([program, "-d", study, "-o", output], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        walls.append(time.perf_counter() - start)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpus.append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
        peaks.append(after.ru_maxrss / 1024)
        if done.returncode not in (0, 2):
            sys.exit("luminex-prep-fit ended with status %d" % done.returncode)
        report = os.path.getsize(os.path.join(output, "report.html")) / 1e6
        pictures = sum(os.path.getsize(os.path.join(output, name)) for name in os.listdir(output)
                       if name.endswith("_curve.svg")) / 1e6
        shutil.rmtree(output)
    size = sum(os.path.getsize(os.path.join(study, name)) for name in os.listdir(study)) / 1e6
    print("%d analytes x (10 levels in duplicate, %d targets in duplicate), %.1f MB in" %
          (arguments.analytes, arguments.targets, size))
    print("wall s median %.3f (runs %s)" % (statistics.median(walls), " ".join("%.3f" % w for w in walls)))
    print("CPU s median %.3f, peak MB %.1f" % (statistics.median(cpus), max(peaks)))
    print("report.html %.1f MB, curve pictures %.1f MB together" % (report, pictures))
    if arguments.data is None:
        shutil.rmtree(data)


if __name__ == "__main__":
    main()

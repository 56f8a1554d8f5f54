#!/usr/bin/env python3
"""Times luminex-prep on generated studies against the time it takes just to
move the same bytes, and on inputs of unusual shapes at two sizes.

    python3 bench/run_benchmark.py BUILD_FOLDER [--runs 5] [--sizes 100000,...]
                                   [--data FOLDER] [--cores 0,1] [--no-shapes]

BUILD_FOLDER is a build configured with -DLUMINEX_PREP_BENCH=ON; it holds
src/luminex-prep, bench/generate_study and bench/generate_shape. Inputs are
generated once into FOLDER (default bench/data, not part of the repository):
studies of 96-well plates with 50 analytes and 2 replicates, and the shapes.
--cores runs the tool and the floor on those processors only (taskset), as
on a smaller machine.

Studies: each size is run --runs times in rounds over all sizes, so that a
slow spell of the machine slows every size alike, and each run of the tool
is followed by one of the floor: `cat` of both inputs to /dev/null plus `cat`
of all the output files into one file, the cost of reading and writing the
bytes and nothing else. The table gives medians: wall seconds, processor
seconds (user and system) of the tool, the floor, wall / floor, and the
tool's peak memory over its input. time(2N) / time(N) of 2 means linear.

Shapes: a standard listed many times (against the same output from as many
distinct standards), one ID with many wells, many distinct standards, 4,997
analytes, and IDs crafted to fill one probe run of an unseeded hash; each at
N and 2N, with the same columns and time(2N) / time(N)."""
import argparse
import os
import pathlib
import platform
import statistics
import subprocess
import time

ANALYTES = 50
REPLICATES = 2
SEED = 20261223
DEFAULT_SIZES = [100_000, 200_000, 400_000, 800_000, 1_600_000]
# name, half size, analytes: measured at the size and at twice the size.
SHAPES = [
    ("listed-repeatedly", 500, 4000),
    ("listed-distinctly", 500, 4000),
    ("one-id", 100_000, 50),
    ("distinct-standards", 50_000, 50),
    ("many-analytes", 2_498, 0),
    ("crafted-ids", 50_000, 5),
]


def timed(command, cwd, stdout=subprocess.DEVNULL):
    """Runs a command; returns (seconds, peak RSS in bytes, exit status,
    processor seconds in user and kernel mode). The command is started by
    /usr/bin/time: a child forked from this Python process would count the
    parent's memory in its own peak."""
    report = cwd / ".usage"
    start = time.perf_counter()
    status = subprocess.run(["/usr/bin/time", "-f", "%M %U %S", "-o", str(report)] + command, cwd=cwd,
                            stdout=stdout).returncode
    seconds = time.perf_counter() - start
    peak_kb, user, system = report.read_text().split()[-3:]
    report.unlink()
    return seconds, int(peak_kb) * 1024, status, float(user) + float(system)


def output_files(folder):
    return sorted(p for p in folder.iterdir() if p.name.endswith(("_calibration.txt", "_target.txt")))


def remove_outputs(folder):
    for path in output_files(folder):
        path.unlink()
    (folder / "floor.out").unlink(missing_ok=True)


def generated(command, folder):
    if not (folder / "fi.txt").exists():
        folder.mkdir(parents=True, exist_ok=True)
        subprocess.run(command + ["--out", str(folder)], check=True)
    return folder


class Input:
    """One generated input folder and the timings taken on it."""

    def __init__(self, tool, folder, pin, with_floor):
        self.tool, self.folder, self.pin, self.with_floor = tool, folder, pin, with_floor
        self.inputs = [folder / "fi.txt", folder / "exp_conc.txt"]
        self.tool_times, self.cpu_times, self.peaks, self.floor_times = [], [], [], []
        remove_outputs(folder)
        timed(pin + [str(tool)], folder)  # warms the page cache, lists the outputs
        self.outputs = output_files(folder)
        self.output_bytes = sum(p.stat().st_size for p in self.outputs)
        self.input_bytes = sum(p.stat().st_size for p in self.inputs)

    def run_once(self):
        """One tool run, then one floor run right after it, so that both see
        the same state of the machine (page cache, write-back)."""
        remove_outputs(self.folder)
        seconds, peak, status, cpu = timed(self.pin + [str(self.tool)], self.folder)
        if status != 0:
            raise SystemExit(f"luminex-prep ended with status {status} in {self.folder}")
        self.tool_times.append(seconds)
        self.cpu_times.append(cpu)
        self.peaks.append(peak)
        if self.with_floor:
            read_seconds = timed(self.pin + ["cat"] + [str(p) for p in self.inputs], self.folder)[0]
            with open(self.folder / "floor.out", "wb") as sink:
                write_seconds = timed(self.pin + ["cat"] + [p.name for p in self.outputs], self.folder,
                                      stdout=sink)[0]
            self.floor_times.append(read_seconds + write_seconds)
        remove_outputs(self.folder)

    def result(self):
        return {
            "input": self.input_bytes,
            "output": self.output_bytes,
            "seconds": statistics.median(self.tool_times),
            "cpu": statistics.median(self.cpu_times),
            "peak": max(self.peaks),
            "floor": statistics.median(self.floor_times) if self.floor_times else None,
        }


def machine():
    model = "unknown processor"
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    memory = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES") / 2**30
    return f"{model}, {os.cpu_count()} processors, {memory:.0f} GiB, Linux {platform.release()}"


def rounds(inputs, runs):
    # Rounds over all inputs: a slow spell of the machine then slows every
    # input alike instead of one, which keeps the ratios between sizes honest.
    for _ in range(runs):
        for item in inputs:
            item.run_once()
    return [item.result() for item in inputs]


def row(label, r):
    floor = f"{r['floor']:>8.3f} {r['seconds'] / r['floor']:>7.2f}" if r["floor"] else f"{'':>8} {'':>7}"
    return (f"{label:>20} {r['input'] / 1e6:>9.1f} {r['output'] / 1e6:>10.1f} {r['seconds']:>8.3f} "
            f"{r['cpu']:>7.3f} {floor} {r['peak'] / 1e6:>8.1f} {r['peak'] / r['input']:>7.2f}")


HEADER = (f"{'':>20} {'input MB':>9} {'output MB':>10} {'wall s':>8} {'CPU s':>7} {'floor s':>8} {'x floor':>7} "
          f"{'peak MB':>8} {'RSS/in':>7}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", type=pathlib.Path)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", default=",".join(map(str, DEFAULT_SIZES)))
    parser.add_argument("--data", type=pathlib.Path, default=pathlib.Path("bench/data"))
    parser.add_argument("--cores", help="processors to run on, as taskset takes them (0,1)")
    parser.add_argument("--no-shapes", action="store_true")
    arguments = parser.parse_args()
    # The tools run inside the data folders, so every path they are given
    # must hold from there.
    arguments.data = arguments.data.resolve()
    tool = (arguments.build / "src" / "luminex-prep").resolve()
    generate_study = str((arguments.build / "bench" / "generate_study").resolve())
    generate_shape = str((arguments.build / "bench" / "generate_shape").resolve())
    pin = ["taskset", "-c", arguments.cores] if arguments.cores else []
    sizes = [int(s) for s in arguments.sizes.split(",")]

    print(f"machine: {machine()}{', on processors ' + arguments.cores if arguments.cores else ''}")
    print(f"date: {time.strftime('%Y-%m-%d')}; inputs in {arguments.data}; medians of {arguments.runs} runs")
    print(f"\nstudies: {ANALYTES} analytes, {REPLICATES} replicates, wells:")
    print(HEADER)
    studies = [Input(tool, generated([generate_study, "--wells", str(wells), "--analytes", str(ANALYTES),
                                      "--replicates", str(REPLICATES), "--seed", str(SEED)],
                                     arguments.data / str(wells)), pin, True) for wells in sizes]
    results = dict(zip(sizes, rounds(studies, arguments.runs)))
    for wells, r in results.items():
        print(row(f"{wells:,}", r), flush=True)
    for wells in sizes:
        if wells * 2 in results:
            big, small = results[wells * 2], results[wells]
            print(f"time({wells * 2:,}) / time({wells:,}) = {big['seconds'] / small['seconds']:.2f} wall, "
                  f"{big['cpu'] / small['cpu']:.2f} processor")
    if arguments.no_shapes:
        return

    print("\nshapes, each at N and 2N:")
    print(HEADER)
    shapes = []
    for name, half, analytes in SHAPES:
        for size in (half, 2 * half):
            command = [generate_shape, "--shape", name, "--size", str(size)]
            if analytes:
                command += ["--analytes", str(analytes)]
            shapes.append(((name, size), Input(tool, generated(command, arguments.data / f"{name}-{size}"), pin,
                                               False)))
    shape_results = dict(zip([key for key, _ in shapes], rounds([item for _, item in shapes], arguments.runs)))
    for name, half, _ in SHAPES:
        for size in (half, 2 * half):
            print(row(f"{name} {size:,}", shape_results[(name, size)]))
        big, small = shape_results[(name, 2 * half)], shape_results[(name, half)]
        print(f"{'':>20} time(2N) / time(N) = {big['seconds'] / small['seconds']:.2f} wall, "
              f"{big['cpu'] / small['cpu']:.2f} processor", flush=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Times luminex-prep on generated studies as a user would, against the time
it takes just to move the same bytes, and measures its memory on inputs of
unusual shapes.

    python3 bench/run_benchmark.py BUILD_FOLDER [--runs 5] [--sizes 100000,...]
                                   [--data FOLDER] [--cores 0,1] [--no-shapes]
                                   [--stages [--stage-arguments ARGS]]

BUILD_FOLDER is a build configured with -DLUMINEX_PREP_BENCH=ON; it holds
src/luminex-prep, bench/generate_study and bench/generate_shape.

--data names the folder everything is written to, which decides the file
system measured (an ext4 disk, /dev/shm for tmpfs). Without it a new folder
in the system's temporary folder is used and removed at the end; a folder
given is kept, and the inputs generated into FOLDER/inputs are reused by the
next benchmark. Studies have 96-well plates, 50 analytes and 2 replicates.

Each run of the tool starts in a fresh, empty folder next to the inputs and
is given their paths. Right after it, in the finished run's folder, comes
one run of the floor, the cost of moving the bytes and nothing else:

    cat fi.txt exp_conc.txt > /dev/null
    cat *_calibration.txt *_target.txt > all.txt

both in one shell, timed as one command. The folder is then removed. Sizes
are run in rounds over all sizes, so that a slow spell of the machine slows
every size alike; one untimed run of each first warms the page cache. The
table gives medians of wall seconds, processor seconds (user and system) of
the tool and of the floor, the tool's median over the floor's, the lowest
and highest of the single runs' tool / floor, and the tool's peak resident
memory over its input. time(2N) / time(N) of 2 means linear.

Shapes (tool only): a standard listed many times (against the same output
from as many distinct standards), one ID with many wells, many distinct
standards, 4,997 analytes, IDs crafted to fill one probe run of an unseeded
hash, and a study of a single analyte; each at N and 2N.

--stages then runs the stage benchmarks (bench/stage_benchmarks.cpp) on the
smallest study, passing them --stage-arguments."""
import argparse
import os
import pathlib
import platform
import shlex
import shutil
import statistics
import subprocess
import tempfile
import time

ANALYTES = 50
REPLICATES = 2
SEED = 20261223
DEFAULT_SIZES = [100_000, 200_000, 400_000, 800_000, 1_600_000]
# The goals the benchmark reports against.
MAX_TIMES_FLOOR = 2.5
MAX_PER_DOUBLING = 2.05
MAX_ONE_ANALYTE_PEAK = 2.0
MAX_SHAPE_PEAK = 1.2
# name, half size, analytes: measured at the size and at twice the size.
# "one-analyte" is a study (generate_study) of a single analyte.
SHAPES = [
    ("listed-repeatedly", 500, 4000),
    ("listed-distinctly", 500, 4000),
    ("one-id", 100_000, 50),
    ("distinct-standards", 50_000, 50),
    ("many-analytes", 2_498, 0),
    ("crafted-ids", 50_000, 5),
    ("one-analyte", 1_000_000, 1),
]
FLOOR = 'cat "$0" "$1" > /dev/null && cat *_calibration.txt *_target.txt > all.txt'


class Runner:
    """Starts timed commands and hands out fresh run folders under `root`."""

    def __init__(self, root, pin):
        self.root, self.pin = root, pin
        self.report = root / "usage.txt"
        self.made = 0

    def fresh_folder(self):
        self.made += 1
        folder = self.root / f"run-{os.getpid()}-{self.made}"
        folder.mkdir()
        return folder

    def timed(self, command, cwd):
        """Runs a command; returns (seconds, peak RSS in bytes, exit status,
        processor seconds in user and kernel mode). The command is started by
        /usr/bin/time: a child forked from this Python process would count
        the parent's memory in its own peak."""
        start = time.perf_counter()
        status = subprocess.run(["/usr/bin/time", "-f", "%M %U %S", "-o", str(self.report)] + self.pin + command,
                                cwd=cwd, stdout=subprocess.DEVNULL).returncode
        seconds = time.perf_counter() - start
        peak_kb, user, system = self.report.read_text().split()[-3:]
        self.report.unlink()
        return seconds, int(peak_kb) * 1024, status, float(user) + float(system)


def output_files(folder):
    return sorted(p for p in folder.iterdir() if p.name.endswith(("_calibration.txt", "_target.txt")))


def generated(command, folder):
    if not (folder / "exp_conc.txt").exists():
        folder.mkdir(parents=True, exist_ok=True)
        subprocess.run(command + ["--out", str(folder)], check=True, stdout=subprocess.DEVNULL)
    return folder


class Input:
    """One generated input folder and the timings taken on it."""

    def __init__(self, runner, tool, folder, with_floor):
        self.runner, self.with_floor = runner, with_floor
        self.inputs = [str(folder / "fi.txt"), str(folder / "exp_conc.txt")]
        self.command = [str(tool), "-f", self.inputs[0], "-e", self.inputs[1]]
        self.tool_times, self.cpu_times, self.peaks, self.floor_times, self.floor_cpu = [], [], [], [], []
        self.input_bytes = sum(os.path.getsize(p) for p in self.inputs)
        # One untimed run warms the page cache and measures the output.
        run = runner.fresh_folder()
        runner.timed(self.command, run)
        self.output_bytes = sum(p.stat().st_size for p in output_files(run))
        if with_floor:
            runner.timed(["sh", "-c", FLOOR] + self.inputs, run)
        shutil.rmtree(run)

    def run_once(self):
        """One tool run in a fresh folder, then the floor in that folder, so
        that both see the same state of the machine."""
        run = self.runner.fresh_folder()
        seconds, peak, status, cpu = self.runner.timed(self.command, run)
        if status != 0:
            raise SystemExit(f"luminex-prep ended with status {status} in {run}")
        self.tool_times.append(seconds)
        self.cpu_times.append(cpu)
        self.peaks.append(peak)
        if self.with_floor:
            seconds, _, status, cpu = self.runner.timed(["sh", "-c", FLOOR] + self.inputs, run)
            if status != 0:
                raise SystemExit(f"the floor ended with status {status} in {run}")
            self.floor_times.append(seconds)
            self.floor_cpu.append(cpu)
        shutil.rmtree(run)

    def result(self):
        result = {
            "input": self.input_bytes,
            "output": self.output_bytes,
            "seconds": statistics.median(self.tool_times),
            "cpu": statistics.median(self.cpu_times),
            "peak": max(self.peaks),
            "floor": None,
        }
        if self.floor_times:
            paired = [tool / floor for tool, floor in zip(self.tool_times, self.floor_times)]
            result.update(floor=statistics.median(self.floor_times), floor_cpu=statistics.median(self.floor_cpu),
                          lowest=min(paired), highest=max(paired))
        return result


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


def file_system(folder):
    """The type of the file system holding `folder`, from /proc/mounts."""
    best, kind = "", "unknown"
    try:
        resolved = str(folder.resolve())
        for line in open("/proc/mounts"):
            fields = line.split()
            mount = fields[1].replace("\\040", " ")
            inside = resolved == mount or resolved.startswith(mount.rstrip("/") + "/")
            if inside and len(mount) >= len(best):
                best, kind = mount, fields[2]
    except OSError:
        pass
    return kind


def rounds(inputs, runs):
    # Rounds over all inputs: a slow spell of the machine then slows every
    # input alike instead of one, which keeps the ratios between sizes honest.
    for _ in range(runs):
        for item in inputs:
            item.run_once()
    return [item.result() for item in inputs]


STUDY_HEADER = (f"{'wells':>10} {'input MB':>9} {'output MB':>10} {'wall s':>7} {'CPU s':>6} {'floor s':>7} "
                f"{'fl CPU':>6} {'x floor':>7} {'runs':>11} {'peak MB':>8} {'RSS/in':>6}")
SHAPE_HEADER = f"{'':>24} {'input MB':>9} {'output MB':>10} {'wall s':>7} {'CPU s':>6} {'peak MB':>8} {'RSS/in':>6}"


def study_row(wells, r):
    return (f"{wells:>10,} {r['input'] / 1e6:>9.1f} {r['output'] / 1e6:>10.1f} {r['seconds']:>7.3f} {r['cpu']:>6.3f} "
            f"{r['floor']:>7.3f} {r['floor_cpu']:>6.3f} {r['seconds'] / r['floor']:>7.2f} "
            f"{r['lowest']:>5.2f}-{r['highest']:<5.2f} {r['peak'] / 1e6:>8.1f} {r['peak'] / r['input']:>6.2f}")


def shape_row(label, r):
    return (f"{label:>24} {r['input'] / 1e6:>9.1f} {r['output'] / 1e6:>10.1f} {r['seconds']:>7.3f} {r['cpu']:>6.3f} "
            f"{r['peak'] / 1e6:>8.1f} {r['peak'] / r['input']:>6.2f}")


def verdict(ok):
    return "meets" if ok else "MISSES"


def run_studies(runner, tool, generate_study, inputs, sizes, runs):
    print(f"\nstudies: {ANALYTES} analytes, {REPLICATES} replicates; medians of {runs} runs; "
          "runs = lowest-highest tool / floor of single runs")
    print(STUDY_HEADER)
    studies = [Input(runner, tool, generated([generate_study, "--wells", str(wells), "--analytes", str(ANALYTES),
                                              "--replicates", str(REPLICATES), "--seed", str(SEED)],
                                             inputs / f"study-{wells}"), True) for wells in sizes]
    results = dict(zip(sizes, rounds(studies, runs)))
    for wells, r in results.items():
        print(study_row(wells, r), flush=True)
    doublings = []
    for wells in sizes:
        if wells * 2 in results:
            big, small = results[wells * 2], results[wells]
            doublings.append(big["seconds"] / small["seconds"])
            print(f"time({wells * 2:,}) / time({wells:,}) = {doublings[-1]:.2f} wall, "
                  f"{big['cpu'] / small['cpu']:.2f} processor; floor {big['floor'] / small['floor']:.2f}")
    worst = max(r["seconds"] / r["floor"] for r in results.values())
    print(f"goal: at most {MAX_TIMES_FLOOR} x floor: {verdict(worst <= MAX_TIMES_FLOOR)} (worst {worst:.2f})")
    if doublings:
        print(f"goal: at most {MAX_PER_DOUBLING} per doubling: {verdict(max(doublings) <= MAX_PER_DOUBLING)} "
              f"(worst {max(doublings):.2f})")


def run_shapes(runner, tool, generate_study, generate_shape, inputs, runs):
    print(f"\nshapes, each at N and 2N; medians of {runs} runs:")
    print(SHAPE_HEADER)
    shapes = []
    for name, half, analytes in SHAPES:
        for size in (half, 2 * half):
            if name == "one-analyte":
                command = [generate_study, "--wells", str(size), "--analytes", str(analytes), "--replicates",
                           str(REPLICATES), "--seed", str(SEED)]
            else:
                command = [generate_shape, "--shape", name, "--size", str(size)]
                if analytes:
                    command += ["--analytes", str(analytes)]
            item = Input(runner, tool, generated(command, inputs / f"{name}-{size}"), False)
            shapes.append(((name, size), item))
    results = dict(zip([key for key, _ in shapes], rounds([item for _, item in shapes], runs)))
    for name, half, _ in SHAPES:
        for size in (half, 2 * half):
            print(shape_row(f"{name} {size:,}", results[(name, size)]))
        big, small = results[(name, 2 * half)], results[(name, half)]
        print(f"{'':>24} time(2N) / time(N) = {big['seconds'] / small['seconds']:.2f} wall, "
              f"{big['cpu'] / small['cpu']:.2f} processor", flush=True)
    for name, half, _ in SHAPES:
        peak = results[(name, 2 * half)]["peak"] / results[(name, 2 * half)]["input"]
        limit = MAX_ONE_ANALYTE_PEAK if name == "one-analyte" else MAX_SHAPE_PEAK
        print(f"goal: {name} at {2 * half:,} peaks at most {limit} x input: {verdict(peak <= limit)} ({peak:.2f})")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", type=pathlib.Path)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", default=",".join(map(str, DEFAULT_SIZES)))
    parser.add_argument("--data", type=pathlib.Path, help="folder for inputs and runs (default: a temporary one)")
    parser.add_argument("--cores", help="processors to run on, as taskset takes them (0,1)")
    parser.add_argument("--no-shapes", action="store_true")
    parser.add_argument("--stages", action="store_true", help="also run the stage benchmarks on the smallest study")
    parser.add_argument("--stage-arguments", default="", help="arguments for the stage benchmarks")
    arguments = parser.parse_args()
    tool = (arguments.build / "src" / "luminex-prep").resolve()
    generate_study = str((arguments.build / "bench" / "generate_study").resolve())
    generate_shape = str((arguments.build / "bench" / "generate_shape").resolve())
    stages = (arguments.build / "bench" / "luminex_prep_stage_benchmarks").resolve()
    pin = ["taskset", "-c", arguments.cores] if arguments.cores else []
    sizes = [int(s) for s in arguments.sizes.split(",")]

    temporary = arguments.data is None
    root = pathlib.Path(tempfile.mkdtemp(prefix="luminex-bench-")) if temporary else arguments.data.resolve()
    try:
        inputs = root / "inputs"
        inputs.mkdir(parents=True, exist_ok=True)
        runner = Runner(root, pin)
        print(f"machine: {machine()}{', on processors ' + arguments.cores if arguments.cores else ''}")
        print(f"date: {time.strftime('%Y-%m-%d %H:%M')}; data in {root} ({file_system(root)})")
        run_studies(runner, tool, generate_study, inputs, sizes, arguments.runs)
        if not arguments.no_shapes:
            run_shapes(runner, tool, generate_study, generate_shape, inputs, arguments.runs)
        if arguments.stages:
            study = inputs / f"study-{min(sizes)}"
            print(f"\nstage benchmarks on {study}:", flush=True)
            subprocess.run([str(stages)] + shlex.split(arguments.stage_arguments), check=True,
                           env=dict(os.environ, LUMINEX_PREP_BENCH_DATA=str(study)))
    finally:
        if temporary:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Times luminex-prep on generated studies and compares it with the time it
takes just to move the same bytes.

    python3 bench/run_benchmark.py BUILD_FOLDER [--runs 5] [--sizes 100000,...] [--data FOLDER]

BUILD_FOLDER is a build configured with -DLUMINEX_PREP_BENCH=ON; it holds
src/luminex-prep and bench/generate_study. Studies are generated once into
FOLDER/<wells>/ (default bench/data, not part of the repository) with 50
analytes, 2 replicates and a fixed seed; the runs read and write there. On a
disk, the write-back of earlier runs' gigabytes makes single timings vary
widely; a memory file system (--data /dev/shm/luminex-bench) takes the disk
out of both the tool's and the floor's times. Each run starts in a folder without output
files, as a fresh run in a new folder would; the median of the runs counts.

The floor is `cat` of both inputs to /dev/null plus `cat` of all the output
files into one file: the cost of reading and writing the bytes and nothing
else. It is measured between the tool's runs, and its fastest run counts.
"CPU s" is the tool's processor time (user and kernel), which waiting for the
disk does not blur.
A scaling ratio time(2N) / time(N) of 2 means linear time."""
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
DEFAULT_SIZES = [100_000, 200_000, 400_000, 500_000, 1_000_000]


def timed(command, cwd, stdout=subprocess.DEVNULL):
    """Runs a command; returns (seconds, peak RSS in bytes, exit status,
    processor seconds in user and kernel mode)."""
    start = time.perf_counter()
    process = subprocess.Popen(command, cwd=cwd, stdout=stdout)
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    return seconds, usage.ru_maxrss * 1024, process.returncode, usage.ru_utime + usage.ru_stime


def output_files(folder):
    return sorted(p for p in folder.iterdir() if p.name.endswith(("_calibration.txt", "_target.txt")))


def remove_outputs(folder):
    for path in output_files(folder):
        path.unlink()
    floor_file = folder / "floor.out"
    if floor_file.exists():
        floor_file.unlink()


def study_folder(build, data, wells):
    folder = data / str(wells)
    if not (folder / "fi.txt").exists():
        folder.mkdir(parents=True, exist_ok=True)
        subprocess.run([str(build / "bench" / "generate_study"), "--wells", str(wells), "--analytes", str(ANALYTES),
                        "--replicates", str(REPLICATES), "--seed", str(SEED), "--out", str(folder)], check=True)
    return folder


class Study:
    """One generated study and the timings taken on it."""

    def __init__(self, tool, folder):
        self.tool, self.folder = tool, folder
        self.inputs = [folder / "fi.txt", folder / "exp_conc.txt"]
        self.tool_times, self.peaks, self.floor_times, self.cpu_times = [], [], [], []
        # One untimed run warms the page cache and gives the output list.
        remove_outputs(folder)
        timed([str(tool)], folder)
        self.outputs = output_files(folder)
        self.output_bytes = sum(p.stat().st_size for p in self.outputs)
        self.input_bytes = sum(p.stat().st_size for p in self.inputs)

    def run_once(self):
        """One tool run, then one floor run right after it, so that both see
        the same state of the machine (page cache, write-back)."""
        remove_outputs(self.folder)
        os.sync()
        seconds, peak, status, cpu = timed([str(self.tool)], self.folder)
        if status != 0:
            raise SystemExit(f"luminex-prep ended with status {status} in {self.folder}")
        self.tool_times.append(seconds)
        self.cpu_times.append(cpu)
        self.peaks.append(peak)
        floor_file = self.folder / "floor.out"
        os.sync()
        read_seconds, _, _, _ = timed(["cat"] + [str(p.resolve()) for p in self.inputs], self.folder)
        with open(floor_file, "wb") as sink:
            write_seconds, _, _, _ = timed(["cat"] + [p.name for p in self.outputs], self.folder, stdout=sink)
        self.floor_times.append(read_seconds + write_seconds)
        floor_file.unlink()

    def result(self):
        remove_outputs(self.folder)
        return {
            "input": self.input_bytes,
            "output": self.output_bytes,
            "seconds": statistics.median(self.tool_times),
            "fastest": min(self.tool_times),
            "cpu": statistics.median(self.cpu_times),
            "peak": max(self.peaks),
            # The floor is the least the byte moving took: disk write-back
            # makes some runs of it much slower, and a slow floor would
            # flatter the tool.
            "floor": min(self.floor_times),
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
    return f"{model}, {os.cpu_count()} cores, {memory:.0f} GiB, Linux {platform.release()}"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", type=pathlib.Path)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", default=",".join(map(str, DEFAULT_SIZES)))
    parser.add_argument("--data", type=pathlib.Path, default=pathlib.Path("bench/data"))
    arguments = parser.parse_args()
    tool = (arguments.build / "src" / "luminex-prep").resolve()
    sizes = [int(s) for s in arguments.sizes.split(",")]

    print(f"machine: {machine()}")
    print(f"studies in {arguments.data}")
    print(f"{ANALYTES} analytes, {REPLICATES} replicates, median of {arguments.runs} runs")
    print(f"{'wells':>9} {'input MB':>9} {'output MB':>10} {'seconds':>8} {'fastest':>8} {'CPU s':>6} {'peak MB':>8} "
          f"{'RSS/in':>7} {'MB/s':>7} {'floor s':>8} {'x floor':>8}")
    studies = {wells: Study(tool, study_folder(arguments.build, arguments.data, wells)) for wells in sizes}
    # Rounds over all sizes: a slow spell of the machine then slows every
    # size alike instead of one, which keeps the scaling ratios honest.
    for _ in range(arguments.runs):
        for study in studies.values():
            study.run_once()
    results = {wells: study.result() for wells, study in studies.items()}
    for wells, r in results.items():
        print(f"{wells:>9} {r['input'] / 1e6:>9.1f} {r['output'] / 1e6:>10.1f} {r['seconds']:>8.3f} {r['fastest']:>8.3f} "
              f"{r['cpu']:>6.2f} {r['peak'] / 1e6:>8.1f} {r['peak'] / r['input']:>7.2f} {r['input'] / 1e6 / r['seconds']:>7.1f} "
              f"{r['floor']:>8.3f} {r['seconds'] / r['floor']:>8.2f}", flush=True)
    for wells in sizes:
        if wells * 2 in results:
            ratio = results[wells * 2]["seconds"] / results[wells]["seconds"]
            cpu_ratio = results[wells * 2]["cpu"] / results[wells]["cpu"]
            print(f"time({wells * 2}) / time({wells}) = {ratio:.2f}   (processor time: {cpu_ratio:.2f})")


if __name__ == "__main__":
    main()

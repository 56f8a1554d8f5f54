#!/usr/bin/env python3
"""Times luminex-prep-import against its floor, and on hostile exports.

    python3 bench/import_cost.py BUILD_FOLDER [--scale 1.0] [--data FOLDER] [--rounds 7]
                                              [--no-floor] [--no-shapes]

The floor: the importer's exports of bench/import_exports.py (an xPONENT
batch CSV of 1 and of 10 384-well plates with 500 analytes, 5.9 and 59 MB
at scale 1, and a Bio-Plex workbook of 200 analyte sheets), each imported
ROUNDS times, each import followed by its floor in the same fresh folder:
for a CSV, cat of the export and of the importer's own outputs into one
file; for a workbook, unzip -p of its parts plus cat of the outputs into
one file. The table gives the medians of both, the importer's over the
floor's, the range of the single runs' ratios, and the importer's peak
memory over its input (from one more run under /usr/bin/time). Steepness:
how much faster the importer's time grows from the small batch to the
large than the floor's does, (t(large) / t(small)) / (floor(large) /
floor(small)); 1 is as linear as the floor. The goals: at most 3 times the
floor on the large batch and on the workbook, steepness at most 1.3.

BUILD_FOLDER holds src/luminex-prep-import. The hostile shapes, each at a
size and at half that size, show that every shape costs time and memory in
proportion to its input (or is refused with a message naming the line). At
scale 1 the shapes are: an
export of 100 MB, a line of 50 MB, a quoted field of 10 MB, an unterminated
quote at the start of a 100 MB file, 10,000 DataType: blocks, and 100,000
distinct sample names. The exports are generated into FOLDER (default
bench/data/import-cost, not part of the repository). For each shape the
table gives input size, seconds, peak memory over input (the few
megabytes of any process weigh heavily on the smallest inputs), the exit status,
and time(full) / time(half): about 2 means linear."""
import argparse
import os
import pathlib
import subprocess
import shutil
import statistics
import time

import import_exports

HEADER = '"Program","xPONENT","","FLEXMAP 3D"\r\n"Build","4.2.1513.0"\r\n"SN","BENCH"\r\n\r\n"Results"\r\n\r\n'
ANALYTES = 30


def write_median_block(out, wells, names=None):
    """A Median block of `wells` wells; sample names from names(i) or Unknown<i>."""
    out.write('"DataType:","Median"\r\n"Location","Sample",' + ",".join(f'"A{a}"' for a in range(ANALYTES)) +
              ',"Total Events"\r\n')
    values = ",".join(f'"{1000 + a}.5"' for a in range(ANALYTES))
    for i in range(wells):
        plate, well = divmod(i, 384)
        location = f'"{i + 1}({plate + 1},{chr(65 + well // 24)}{well % 24 + 1})"'
        name = names(i) if names else f"Unknown{i + 1}"
        out.write(f'{location},"{name}",{values},"100"\r\n')
    out.write("\r\n")


def write_repeated(out, text, total):
    """`text` again and again, about `total` bytes, written in pieces, so that
    this process stays small: its memory would count in the child's peak."""
    piece = text * max(1, (1 << 20) // len(text))
    for _ in range(max(1, total // len(piece))):
        out.write(piece)


def shapes(scale):
    """(title, writer(file, fraction)) for each hostile shape."""
    mb = 1 << 20

    def big_export(out, fraction):
        out.write(HEADER)
        write_median_block(out, int(400_000 * scale * fraction))  # about 310 bytes a well

    def long_line(out, fraction):
        out.write('"Comment",')
        write_repeated(out, "x", int(50 * mb * scale * fraction))
        out.write("\r\n" + HEADER)
        write_median_block(out, 10)

    def quoted_field(out, fraction):
        out.write(HEADER + '"DataType:","Median"\r\n"Location","Sample","A0","Total Events"\r\n"1(1,A1)","')
        write_repeated(out, "n", int(10 * mb * scale * fraction))
        out.write('","1","100"\r\n"2(1,A2)","Unknown2","2","100"\r\n\r\n')

    def unterminated_quote(out, fraction):
        out.write('"')
        write_repeated(out, "Batch,plate,no quotes here at all\r\n", int(100 * mb * scale * fraction))

    def many_blocks(out, fraction):
        out.write(HEADER)
        for b in range(int(10_000 * scale * fraction)):
            out.write(f'"DataType:","Block {b}"\r\n"Location","Sample"\r\n"1(1,A1)","x"\r\n\r\n')
        write_median_block(out, 10)

    def many_samples(out, fraction):
        out.write(HEADER)
        write_median_block(out, int(100_000 * scale * fraction), lambda i: f"patient {i}")

    return [("export of 100 MB", big_export), ("line of 50 MB", long_line), ("quoted field of 10 MB", quoted_field),
            ("unterminated quote", unterminated_quote), ("10,000 blocks", many_blocks),
            ("100,000 sample names", many_samples)]


def run(tool, folder, export):
    """Seconds, peak memory, status and first message of one import, in a
    fresh, empty folder (the importer refuses to replace tables without
    --force). The tool is started by /usr/bin/time: a child forked from this
    Python process would count the parent's memory in its own peak."""
    out = folder / "shape-run"
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir()
    report = folder / ".usage"
    start = time.perf_counter()
    process = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", str(report), str(tool), str(export)], cwd=out,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    peak = int(report.read_text().split()[-1]) * 1024
    report.unlink()
    shutil.rmtree(out)
    message = process.stderr.decode(errors="replace").strip().splitlines()
    return seconds, peak, process.returncode, message[0] if message else ""


MAX_TIMES_FLOOR = 3.0
MAX_STEEPNESS = 1.3


def timed(command, folder, stdout=subprocess.DEVNULL):
    """Wall seconds of one command run in `folder`; exits on a failure."""
    start = time.perf_counter()
    process = subprocess.run(command, cwd=folder, stdout=stdout, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    if process.returncode not in (0, 2):
        raise SystemExit(f"{command[0]} ended with status {process.returncode}: {process.stderr.decode()[:300]}")
    return seconds


def floor_command(export, outputs):
    """The floor's command for `export` whose import wrote `outputs`."""
    names = " ".join(f"'{name}'" for name in outputs)
    if export.suffix == ".xlsx":
        return ["sh", "-c", f"unzip -p '{export}' > floor.out && cat {names} >> floor.out"]
    return ["sh", "-c", f"cat '{export}' {names} > floor.out"]


def against_floor(tool, folder, export, rounds):
    """Medians of the import and of its floor, the single runs' ratios and
    the peak memory, over `rounds` interleaved runs."""
    tool_times, floor_times = [], []
    for _ in range(rounds):
        out = folder / "round"
        shutil.rmtree(out, ignore_errors=True)
        out.mkdir()
        tool_times.append(timed([str(tool), "-o", ".", str(export)], out))
        outputs = sorted(path.name for path in out.iterdir())
        floor_times.append(timed(floor_command(export, outputs), out))
        shutil.rmtree(out)
    out = folder / "round"
    out.mkdir()
    report = folder / ".usage"
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", str(report), str(tool), "-o", ".", str(export)], cwd=out,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    peak = int(report.read_text().split()[-1]) * 1024
    report.unlink()
    shutil.rmtree(out)
    ratios = [t / f for t, f in zip(tool_times, floor_times)]
    return {"tool": statistics.median(tool_times), "floor": statistics.median(floor_times), "low": min(ratios),
            "high": max(ratios), "peak": peak, "size": export.stat().st_size}


def floor_benchmark(tool, folder, scale, rounds):
    """Prints the importer against its floor and whether the goals hold."""
    analytes = max(5, round(500 * scale))
    sheets = max(4, round(200 * scale))
    exports = [(f"batch CSV, 1 plate, {analytes} analytes", folder / "batch_1.csv",
                lambda path: import_exports.batch_csv(path, 1, analytes)),
               (f"batch CSV, 10 plates, {analytes} analytes", folder / "batch_10.csv",
                lambda path: import_exports.batch_csv(path, 10, analytes)),
               (f"Bio-Plex workbook, {sheets} sheets", folder / f"bioplex_{sheets}.xlsx",
                lambda path: import_exports.bioplex_workbook(path, sheets))]
    print(f"{'export':<36} {'input MB':>9} {'import s':>9} {'floor s':>8} {'x floor':>8} {'runs':>11} {'RSS/in':>7}")
    results = []
    for title, path, write in exports:
        write(path)
        r = against_floor(tool, folder, path, rounds)
        path.unlink()
        results.append(r)
        print(f"{title:<36} {r['size'] / 1e6:>9.1f} {r['tool']:>9.3f} {r['floor']:>8.3f} {r['tool'] / r['floor']:>8.2f} "
              f"{r['low']:>5.2f}-{r['high']:<5.2f} {r['peak'] / r['size']:>7.2f}", flush=True)
    small, large, workbook = results
    growth = large["tool"] / small["tool"]
    floor_growth = large["floor"] / small["floor"]
    steepness = growth / floor_growth
    print(f"from the small batch to the large: the importer {growth:.2f} times, the floor {floor_growth:.2f} times: "
          f"steepness {steepness:.2f}")
    verdict = lambda ok: "met" if ok else "NOT met"
    worst = max(large["tool"] / large["floor"], workbook["tool"] / workbook["floor"])
    print(f"goal: at most {MAX_TIMES_FLOOR} x floor on the large batch and the workbook: "
          f"{verdict(worst <= MAX_TIMES_FLOOR)} (worst {worst:.2f}); steepness at most {MAX_STEEPNESS}: "
          f"{verdict(steepness <= MAX_STEEPNESS)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", type=pathlib.Path)
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--data", type=pathlib.Path, default=pathlib.Path("bench/data/import-cost"))
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--no-floor", action="store_true", help="skip the comparison with the floor")
    parser.add_argument("--no-shapes", action="store_true", help="skip the hostile shapes")
    arguments = parser.parse_args()
    # The importer runs inside the data folder, so every path it is given
    # must hold from there.
    arguments.data = arguments.data.resolve()
    tool = (arguments.build / "src" / "luminex-prep-import").resolve()
    arguments.data.mkdir(parents=True, exist_ok=True)
    if not arguments.no_floor:
        floor_benchmark(tool, arguments.data, arguments.scale, arguments.rounds)
    if arguments.no_shapes:
        return
    print(f"{'shape':<24} {'input MB':>9} {'seconds':>8} {'RSS/in':>7} {'status':>6} {'t/t(half)':>10}  first message")
    for title, write in shapes(arguments.scale):
        timings = {}
        for fraction in (0.5, 1.0):
            export = arguments.data / f"{title.replace(' ', '_').replace(',', '')}_{fraction}.csv"
            with open(export, "w", newline="") as out:
                write(out, fraction)
            timings[fraction] = run(tool, arguments.data, export) + (export.stat().st_size,)
            export.unlink()
        seconds, peak, status, message, size = timings[1.0]
        ratio = seconds / max(timings[0.5][0], 1e-9)
        print(f"{title:<24} {size / 1e6:>9.1f} {seconds:>8.3f} {peak / size:>7.2f} {status:>6} {ratio:>10.2f}  "
              f"{message[:90]}", flush=True)


if __name__ == "__main__":
    main()

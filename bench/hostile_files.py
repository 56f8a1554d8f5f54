#!/usr/bin/env python3
"""Runs every program on crafted files, from outside, each under a time and
a memory limit, and prints one row per file and program: its status, its
seconds, its peak memory and a verdict.

    python3 bench/hostile_files.py BUILD [--asan ASAN_BUILD] [--data FOLDER]
        [--mutants N] [--skip-large] [--only WORD]

BUILD holds src/luminex-prep-import, src/luminex-prep, src/luminex-prep-fit
and src/luminex-prep-study. Each run goes through `/usr/bin/time -v` (the
peak resident memory) and `prlimit --as` (the memory limit, 512 MiB unless
--memory-mb says otherwise; 0 lifts it), and is stopped after --kill-after
seconds (60). An export is given to the importer and to the study; where
the importer wrote fi.txt, the converter and then the fitter run on what it
wrote. A fitter's case goes to the fitter alone.

A row's verdict is "ok" when the program ended by itself (no signal, no
kill) with status 0, 2 or 255, a status other than 0 came with a reason (on
standard error, or the study's plate line on standard output), it took at
most 10 s and 512 MiB, the sanitizers said nothing, and the importer's or
the fitter's standard error says what the class expects (for example that
an encrypted part is named as encrypted); else it names what failed. A run
that the memory limit stopped (out of memory) counts as over 512 MB.

--asan runs every crafted file also through a build with AddressSanitizer
and UndefinedBehaviorSanitizer (cmake -DLUMINEX_PREP_SANITIZE=ON), without
the memory limit (the sanitizer reserves its shadow memory), and a row's
verdict then counts their reports. --mutants makes N mutants of the real
.xls exports (two bytes changed, a sector chain or a record length bent,
from a fixed seed) and runs the importer on each: one row sums them.

The files are generated into FOLDER (default bench/data/hostile-files, not
part of the repository) and kept for the next run; --skip-large leaves out
the sheet of 500 MiB and the calibration file of 50 MB.
"""
import argparse
import concurrent.futures
import os
import pathlib
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import hostile_workbooks  # noqa: E402  (the workbook shapes it makes)

EXPORTS = HERE.parent / "tests/e2e/exports"
XLSX = EXPORTS / "bioplex_raw_and_summary.xlsx"
LIMIT_SECONDS = 10.0
LIMIT_MB = 512


# --- exports with numbers too large to hold ---------------------------------

def xlsx_overflow(path, text=b"1e999"):
    """Every 40th decimal value of the first sheet written as `text`."""
    def sheet(out):
        with zipfile.ZipFile(XLSX) as old:
            data = old.read("xl/worksheets/sheet1.xml")
        count = [0]

        def bend(match):
            count[0] += 1
            return b"<v>" + text + b"</v>" if count[0] % 40 == 1 else match.group(0)
        out.write(re.sub(rb"<v>-?[0-9]+\.[0-9]+</v>", bend, data))
    hostile_workbooks.with_sheet(path, sheet)


def xml_dilution_overflow(path):
    data = (EXPORTS / "bioplex_document_export.xml").read_bytes()
    path.write_bytes(re.sub(rb"<Dilution>[^<]*</Dilution>", b"<Dilution>1.0E+999</Dilution>", data, count=3))


def biff_records(data):
    """(offset, type, length) of the records of the workbook stream, walked
    from the first BOF for as long as they follow one another in the file."""
    start = data.find(b"\x09\x08\x10\x00")
    records = []
    at = start
    while 0 <= at and at + 4 <= len(data):
        kind, length = struct.unpack_from("<HH", data, at)
        if length > 8224 or at + 4 + length > len(data):
            break
        records.append((at, kind, length))
        at += 4 + length
    return records


def xls_non_finite(path, source, value):
    """`source` with its NUMBER and RK cells, one in ten, made `value`
    (inf or NaN): NUMBER holds the double, RK its upper 30 bits."""
    data = bytearray(source.read_bytes())
    bits = struct.unpack("<Q", struct.pack("<d", value))[0]
    changed = 0
    for index, (at, kind, length) in enumerate(biff_records(data)):
        if index % 10:
            continue
        if kind == 0x0203 and length == 14:
            struct.pack_into("<Q", data, at + 4 + 6, bits)
            changed += 1
        elif kind == 0x027E and length == 10:
            struct.pack_into("<I", data, at + 4 + 6, (bits >> 32) & 0xFFFFFFFC)
            changed += 1
    assert changed, "no number cell found in " + str(source)
    path.write_bytes(bytes(data))


# --- zip archives -------------------------------------------------------------

def zip_duplicate(path):
    """The sample with its first sheet's part named twice, the second copy
    different."""
    import warnings
    with zipfile.ZipFile(XLSX) as old, zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as new:
        for info in old.infolist():
            new.writestr(zipfile.ZipInfo(info.filename, info.date_time), old.read(info), zipfile.ZIP_DEFLATED)
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            new.writestr(zipfile.ZipInfo("xl/worksheets/sheet1.xml", (2020, 1, 1, 0, 0, 0)),
                         b"<worksheet %s><sheetData/></worksheet>" % hostile_workbooks.MAIN.encode(),
                         zipfile.ZIP_DEFLATED)


def zip_encrypted(path):
    """The sample with its first sheet's part marked encrypted (bit 0 of the
    flags, in its local header and in the central directory)."""
    shutil.copyfile(XLSX, path)
    data = bytearray(path.read_bytes())
    name = b"xl/worksheets/sheet1.xml"
    for signature, flags_at, name_at in ((b"PK\x03\x04", 6, 30), (b"PK\x01\x02", 8, 46)):
        at = data.find(signature)
        while at >= 0:
            length = struct.unpack_from("<H", data, at + name_at - (4 if signature == b"PK\x03\x04" else 18))[0]
            if data[at + name_at:at + name_at + length] == name:
                data[at + flags_at] |= 1
            at = data.find(signature, at + 4)
    path.write_bytes(bytes(data))


# --- INTELLIFLEX flat ---------------------------------------------------------

def intelliflex_well(path, well):
    lines = (EXPORTS / "intelliflex_flat_rp1_rp2.csv").read_bytes().split(b"\n")
    header = lines[0].split(b",")
    column = header.index(b"WELL LOCATION")
    fields = lines[1].split(b",")
    fields[column] = well
    lines[1] = b",".join(fields)
    path.write_bytes(b"\n".join(lines))


# --- the fitter's inputs ------------------------------------------------------

def curve(x):
    return 30 + 25000 / (1 + (x / 200) ** -1.1) ** 0.8


def calibration(name, extra=()):
    rows = ["ID\tName\t%s\tMeasure1\tMeasure2" % name]
    for level in range(8):
        conc = 10000 / 3 ** level
        rows.append("S%d\tStandard%d\t%.10g\t%.1f\t%.1f" % (level + 1, level + 1, conc, curve(conc) * 1.01,
                                                           curve(conc) * 0.99))
    rows.extend(extra)
    return "\r\n".join(rows) + "\r\n"


def target(name, value="1234.5"):
    return "ID\tName\t%s\tMeasure1\tMeasure2\r\nX1\tSample1\tdonor 1\t%s\t%s\r\n" % (name, value, value)


def fit_folder(folder, analytes):
    """A folder of per-analyte files; analytes maps a name to its
    (calibration, target) texts."""
    folder.mkdir(parents=True, exist_ok=True)
    for name, (cal, tgt) in analytes.items():
        (folder / (name + "_calibration.txt")).write_bytes(cal.encode())
        (folder / (name + "_target.txt")).write_bytes(tgt.encode())


def fit_colliding_case(folder):
    fit_folder(folder, {"IL-6": (calibration("IL-6"), target("IL-6")),
                        "il-6": (calibration("il-6"), target("il-6"))})


def fit_colliding_nfc(folder):
    composed, decomposed = "Caf\u00e9", "Cafe\u0301"
    fit_folder(folder, {composed: (calibration(composed), target(composed)),
                        decomposed: (calibration(decomposed), target(decomposed))})


def fit_overflow(folder):
    fit_folder(folder, {"IL-6": (calibration("IL-6", ["S9\tStandard9\t1e999\t100.0\t100.0"]),
                                 target("IL-6", "1e999"))})


def fit_fifty_megabytes(folder):
    """A calibration file of about 50 MB: 1.6 million rows, a third of them
    not numbers, one standard listed again and again."""
    folder.mkdir(parents=True, exist_ok=True)
    rng = random.Random(20270102)
    with open(folder / "Big_calibration.txt", "w", newline="") as out:
        out.write("ID\tName\tBig\tMeasure1\tMeasure2\r\n")
        for row in range(1600000):
            conc = 10000 / 3 ** (row % 8)
            if row % 3 == 2:
                out.write("S1\tStandard1\tn/a\t---\t***\r\n")
            else:
                value = curve(conc) * (1 + rng.gauss(0, 0.03))
                out.write("S%d\tStandard%d\t%.10g\t%.1f\t%.1f\r\n" % (row % 8 + 1, row % 8 + 1, conc, value, value))
    (folder / "Big_target.txt").write_bytes(target("Big").encode())


# --- mutated .xls ---------------------------------------------------------------

def xls_mutants(folder, count, seed=20270102):
    """count mutants of the real .xls exports: two bytes changed, a FAT
    entry (sector chain) bent, or a record length changed."""
    folder.mkdir(parents=True, exist_ok=True)
    sources = [EXPORTS / "bioplex_per_analyte_5plex.xls", EXPORTS / "bioplex_per_analyte_27plex.xls"]
    originals = [s.read_bytes() for s in sources]
    records = [biff_records(data) for data in originals]
    rng = random.Random(seed)
    paths = []
    for index in range(count):
        which = index % len(sources)
        data = bytearray(originals[which])
        kind = index % 3
        if kind == 0:
            for _ in range(2):
                data[rng.randrange(len(data))] = rng.randrange(256)
        elif kind == 1:
            # The FAT's sectors are listed in the header from offset 76.
            sector = struct.unpack_from("<I", data, 76)[0]
            at = 512 + 512 * sector + 4 * rng.randrange(128)
            struct.pack_into("<I", data, at, rng.choice([0xFFFFFFFE, 0xFFFFFFFF, 0, rng.randrange(1 << 32),
                                                         rng.randrange(len(data) // 512 + 4)]))
        else:
            at, _, _ = rng.choice(records[which])
            struct.pack_into("<H", data, at + 2, rng.choice([0, 1, 0xFFFF, 8224, rng.randrange(1 << 16)]))
        path = folder / ("mutant%05d.xls" % index)
        path.write_bytes(bytes(data))
        paths.append(path)
    return paths


# --- running ----------------------------------------------------------------------

class Run:
    def __init__(self, status, seconds, peak_mb, out, err, killed):
        self.status, self.seconds, self.peak_mb, self.killed = status, seconds, peak_mb, killed
        self.out, self.err = out, err

    def sanitizer_reports(self):
        return len(re.findall(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:", self.err))


def run(command, cwd, memory_mb, kill_after, environment=None):
    """command in cwd under /usr/bin/time -v and prlimit --as."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as timing:
        limit = ["prlimit", "--as=%d" % (memory_mb << 20), "--"] if memory_mb else []
        start = time.monotonic()
        child = subprocess.Popen(["/usr/bin/time", "-v", "-o", timing.name] + limit + command, cwd=cwd,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True,
                                 env=environment)
        killed = False
        try:
            out, err = child.communicate(timeout=kill_after)
        except subprocess.TimeoutExpired:
            os.killpg(child.pid, signal.SIGKILL)
            out, err = child.communicate()
            killed = True
        seconds = time.monotonic() - start
        report = timing.read()
    peak = re.search(r"Maximum resident set size \(kbytes\): (\d+)", report)
    by_signal = re.search(r"Command terminated by signal (\d+)", report)
    exited = re.search(r"Exit status: (\d+)", report)
    status = -int(by_signal.group(1)) if by_signal else int(exited.group(1)) if exited else child.returncode
    return Run(status, seconds, int(peak.group(1)) / 1024 if peak else float("nan"), out.decode(errors="replace"),
               err.decode(errors="replace"), killed)


def verdict(result, expect, asan, memory_mb):
    faults = []
    if result.killed:
        faults.append("no answer (killed)")
    elif result.status < 0:
        faults.append("signal %d" % -result.status)
    elif result.status not in (0, 2, 255):
        faults.append("status %d" % result.status)
    elif result.status != 0 and not (result.err + result.out).strip():
        faults.append("no reason given")
    if result.seconds > LIMIT_SECONDS:
        faults.append("over %g s" % LIMIT_SECONDS)
    if result.peak_mb > LIMIT_MB or (memory_mb and re.search(r"out of memory|bad_alloc", result.err)):
        faults.append("over %d MB" % LIMIT_MB)
    if expect and not re.search(expect, result.err):
        faults.append("stderr lacks /%s/" % expect)
    if asan is not None:
        if asan.sanitizer_reports() or asan.status < 0 and asan.status != -signal.SIGKILL:
            faults.append("sanitizer: %d reports, status %d" % (asan.sanitizer_reports(), asan.status))
        elif asan.killed:
            faults.append("sanitizer run killed")
    return "ok" if not faults else "FAIL: " + "; ".join(faults)


def last_reason(result):
    lines = [line for line in (result.err or result.out).splitlines() if line.strip()]
    return lines[-1][:110] if lines else ""


def sanitizer_environment():
    environment = dict(os.environ)
    environment["ASAN_OPTIONS"] = "detect_leaks=1:abort_on_error=0"
    environment["UBSAN_OPTIONS"] = "print_stacktrace=1"
    return environment


class Bench:
    def __init__(self, arguments):
        self.build = pathlib.Path(arguments.build).resolve() / "src"
        self.asan = pathlib.Path(arguments.asan).resolve() / "src" if arguments.asan else None
        self.memory_mb = arguments.memory_mb
        self.kill_after = arguments.kill_after
        self.work = pathlib.Path(tempfile.mkdtemp(prefix="hostile-files-"))
        self.rows = []
        self.failures = 0

    def program(self, build, name):
        return str(build / name)

    def one(self, title, name, arguments, cwd, expect=None):
        """Runs program `name` with `arguments` in cwd, and under the
        sanitizers in a copy of cwd as it was; prints the row."""
        asan = None
        if self.asan:
            shadow = self.work / "asan"
            shutil.rmtree(shadow, ignore_errors=True)
            shutil.copytree(cwd, shadow, symlinks=True)
            asan = run([self.program(self.asan, name)] + arguments, shadow, 0, max(self.kill_after, 120),
                       sanitizer_environment())
        result = run([self.program(self.build, name)] + arguments, cwd, self.memory_mb, self.kill_after)
        said = verdict(result, expect, asan, self.memory_mb)
        self.failures += said != "ok"
        status = "killed" if result.killed else str(result.status)
        print("%-40s %-20s %6s %8.2f %8.0f  %s" % (title[:40], name, status, result.seconds, result.peak_mb, said))
        if said != "ok" or result.status != 0:
            print("%-40s   %s" % ("", last_reason(result)))
        if asan is not None and asan.sanitizer_reports():
            print("\n".join("    | " + line for line in asan.err.splitlines()[:30]))
        sys.stdout.flush()
        return result

    def export(self, title, path, expect=None):
        """The importer on path, the converter and the fitter on what it
        wrote, and the study on path."""
        folder = self.work / "plate"
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir()
        os.symlink(path, folder / path.name)
        imported = self.one(title, "luminex-prep-import", [path.name], folder, expect)
        if not imported.killed and (folder / "fi.txt").exists():
            self.one(title, "luminex-prep", [], folder)
            self.one(title, "luminex-prep-fit", [], folder)
        # The study says a plate's reason on its standard output, and keeps
        # the importer's messages in the plate's import.log.
        self.one(title, "luminex-prep-study", ["-o", "study", path.name], folder)

    def fitter(self, title, folder, expect=None):
        self.one(title, "luminex-prep-fit", ["-o", str(self.work / "fit-output")], folder, expect)
        shutil.rmtree(self.work / "fit-output", ignore_errors=True)

    def mutants(self, paths, jobs):
        """The importer on every mutant (and under the sanitizers): one row."""
        def both(path):
            folder = pathlib.Path(tempfile.mkdtemp(dir=self.work))
            result = run([self.program(self.build, "luminex-prep-import"), str(path)], folder, self.memory_mb,
                         self.kill_after)
            asan = None
            if self.asan:
                shutil.rmtree(folder)
                folder.mkdir()
                asan = run([self.program(self.asan, "luminex-prep-import"), str(path)], folder, 0,
                           max(self.kill_after, 120), sanitizer_environment())
            shutil.rmtree(folder, ignore_errors=True)
            return path, result, asan
        worst = {"seconds": 0.0, "peak": 0.0}
        statuses = {}
        failed = []
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            for path, result, asan in pool.map(both, paths):
                said = verdict(result, None, asan, self.memory_mb)
                statuses[result.status] = statuses.get(result.status, 0) + 1
                worst["seconds"] = max(worst["seconds"], result.seconds)
                worst["peak"] = max(worst["peak"], result.peak_mb)
                if said != "ok":
                    failed.append((path, said, asan))
        title = "mutated .xls x%d%s" % (len(paths), " (+ASan)" if self.asan else "")
        said = "ok" if not failed else "FAIL: %d mutants" % len(failed)
        self.failures += bool(failed)
        print("%-40s %-20s %6s %8.2f %8.0f  %s" % (title, "luminex-prep-import", "/".join(
            "%s:%d" % (k, v) for k, v in sorted(statuses.items())), worst["seconds"], worst["peak"], said))
        print("%-40s   (status:count; the slowest run and the largest peak)" % "")
        for path, reason, asan in failed[:10]:
            print("    %s: %s" % (path.name, reason))
            if asan is not None and asan.sanitizer_reports():
                print("\n".join("    | " + line for line in asan.err.splitlines()[:20]))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--asan")
    parser.add_argument("--data", default=str(HERE / "data/hostile-files"))
    parser.add_argument("--mutants", type=int, default=3000)
    parser.add_argument("--jobs", type=int, default=4, help="mutants run at once")
    parser.add_argument("--memory-mb", type=int, default=LIMIT_MB)
    parser.add_argument("--kill-after", type=float, default=60)
    parser.add_argument("--skip-large", action="store_true")
    parser.add_argument("--only", help="only the classes whose title holds this word")
    arguments = parser.parse_args()
    data = pathlib.Path(arguments.data).resolve()
    data.mkdir(parents=True, exist_ok=True)
    bench = Bench(arguments)

    def made(name, make):
        path = data / name
        if not path.exists():
            partial = data / (name + ".partial")
            shutil.rmtree(partial, ignore_errors=True) if partial.is_dir() else partial.unlink(missing_ok=True)
            make(partial)
            os.replace(partial, path)
        return path

    wb = hostile_workbooks
    exports = [
        ("1e999 in .xlsx cells", "overflow.xlsx", xlsx_overflow, r"1e999|too large|not a number|infinite"),
        ("NaN text in .xlsx cells", "nan.xlsx", lambda p: xlsx_overflow(p, b"NaN"), None),
        ("1E+999 in XML <Dilution>", "overflow.xml", xml_dilution_overflow, r"Dilution"),
        ("inf doubles in .xls (5plex, NUMBER)", "inf5.xls",
         lambda p: xls_non_finite(p, EXPORTS / "bioplex_per_analyte_5plex.xls", float("inf")), r"not finite"),
        ("NaN doubles in .xls (5plex, NUMBER)", "nan5.xls",
         lambda p: xls_non_finite(p, EXPORTS / "bioplex_per_analyte_5plex.xls", float("nan")), r"not finite"),
        ("inf in .xls RK cells (27plex)", "inf27.xls",
         lambda p: xls_non_finite(p, EXPORTS / "bioplex_per_analyte_27plex.xls", float("inf")), r"not finite"),
        ("XML nested 50,000 deep", "deep50k.xml", lambda p: wb.deep_xml(p, 50000), r"deep|nest"),
        ("XML nested 100,000 deep", "deep100k.xml", lambda p: wb.deep_xml(p, 100000), r"deep|nest"),
        ("sparse .xlsx rows to column XFD", "sparse.xlsx", lambda p: wb.with_sheet(p, wb.sparse_rows), None),
        ("sparse .xlsx, 60,000 rows to XFD", "sparse60k.xlsx",
         lambda p: wb.with_sheet(p, lambda out: wb.sparse_rows(out, 60000)), None),
        ("nesting 90,000 deep in a sheet", "nesting.xlsx", lambda p: wb.with_sheet(p, wb.nesting), r"deep|nest"),
        ("one sheet listed 100,000 times", "listed.xlsx", wb.listed, r"sheet"),
        ("zip: a part named twice", "duplicate.xlsx", zip_duplicate, r"twice|more than once|duplicate"),
        ("zip: an encrypted part", "encrypted.xlsx", zip_encrypted, r"encrypted"),
        ("INTELLIFLEX flat: well Z99", "z99.csv", lambda p: intelliflex_well(p, b"Z99"), r"Z99"),
        ("INTELLIFLEX flat: well A0", "a0.csv", lambda p: intelliflex_well(p, b"A0"), r"A0"),
    ]
    if not arguments.skip_large:
        exports.append(("an honest sheet of 500 MiB", "honest.xlsx", lambda p: wb.with_sheet(p, wb.honest), None))
    fits = [
        ("fitter: names colliding in case", "fit-case", fit_colliding_case, r"IL-6.*il-6|il-6.*IL-6"),
        ("fitter: names colliding after NFC", "fit-nfc", fit_colliding_nfc, r"Caf"),
        ("fitter: 1e999 in its files", "fit-overflow", fit_overflow, r"1e999|too large|not a number"),
    ]
    if not arguments.skip_large:
        fits.append(("fitter: a calibration file of 50 MB", "fit-50mb", fit_fifty_megabytes, None))

    def wanted(title):
        return not arguments.only or arguments.only.lower() in title.lower()

    print("%-40s %-20s %6s %8s %8s  %s" % ("class", "program", "status", "seconds", "peak MB", "verdict"))
    for title, name, make, expect in exports:
        if wanted(title):
            bench.export(title, made(name, make), expect)
    for title, name, make, expect in fits:
        if wanted(title):
            bench.fitter(title, made(name, make), expect)
    if arguments.mutants and wanted("mutated .xls"):
        folder = data / ("mutants-%d" % arguments.mutants)
        paths = sorted(folder.glob("mutant*.xls")) if folder.exists() else []
        if len(paths) != arguments.mutants:
            shutil.rmtree(folder, ignore_errors=True)
            paths = xls_mutants(folder, arguments.mutants)
        bench.mutants(paths, arguments.jobs)
    shutil.rmtree(bench.work, ignore_errors=True)
    print("%d rows failed" % bench.failures)
    return 1 if bench.failures else 0


if __name__ == "__main__":
    sys.exit(main())

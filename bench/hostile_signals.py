#!/usr/bin/env python3
"""Interrupts every program while it replaces its files, from outside, and
checks what the folder holds after: all the earlier outputs or all the new
ones.

    python3 bench/hostile_signals.py BUILD [--random N] [--seed S] [--only PROGRAM]

BUILD holds src/luminex-prep-import, src/luminex-prep, src/luminex-prep-fit
and src/luminex-prep-study. Each program first runs on an earlier plate and
then, in a copy of that folder, on a later one (the same export with other
numbers); the two folders are the earlier and the new outputs. Then the
later run is repeated with a real signal at each step of its replacement,
where a step is a rename() or unlink() of the C library (a small library
preloaded with LD_PRELOAD counts them across threads and sends the process
the signal right after the step): SIGTERM, after which the folder must hold
the whole earlier set or the whole new one and no temporary file; and
SIGKILL, right after each step and right before it (while a file's
temporary file is there), after which the program's next run in that
folder (one that fails at once, so that it only mends; the study's is a
whole run) must leave the whole earlier or the whole new set and no
temporary file. Then N SIGTERMs (default 100, spread over the programs) at random
moments of the later run, from a fixed seed. And, where strace is
installed, that every temporary file's data is synced before it is renamed
onto its name and the folder after the last rename ("synced before
renames": the count of such renames).

After a SIGKILL that left a journal of a replacement, the next run must
also say on standard error what it mended (put back, removed or finished).
The study's whole output (its tables and plates/, every plate's folder in
it) is one set, as the importer's tables and the fitter's results are. A
program that replaces its files one by one rather than as a set (the
converter) gets the weaker check too, every file whole (its earlier bytes
or its new ones): the row says which held. One row per program and kind of
interruption.
"""
import argparse
import os
import pathlib
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
EXPORT = HERE.parent / "examples/xponent_export.csv"

SHIM = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int steps;
static int at;
static int signal_number = SIGTERM;
static int before;  /* the signal comes just before the step, not after it */

__attribute__((constructor)) static void load(void) {
    const char* step = getenv("HOSTILE_STEP");
    const char* number = getenv("HOSTILE_SIGNAL");
    at = step ? atoi(step) : 0;
    if (number) signal_number = atoi(number);
    before = getenv("HOSTILE_BEFORE") != NULL;
}

static void stepped(void) {
    if (__atomic_add_fetch(&steps, 1, __ATOMIC_SEQ_CST) == at) kill(getpid(), signal_number);
}

__attribute__((destructor)) static void unload(void) {
    const char* count = getenv("HOSTILE_COUNT");
    if (count) {
        int fd = open(count, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char text[32];
        int length = snprintf(text, sizeof text, "%d\n", steps);
        if (fd >= 0) { if (write(fd, text, length) < 0) {} close(fd); }
    }
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    if (before) stepped();
    int result = real(from, to);
    if (!before) stepped();
    return result;
}

int unlink(const char* path) {
    static int (*real)(const char*);
    if (!real) real = (int (*)(const char*))dlsym(RTLD_NEXT, "unlink");
    if (before) stepped();
    int result = real(path);
    if (!before) stepped();
    return result;
}
"""


def later_export(path):
    """The example export with every number of its wells' rows changed a
    little, so that every output of the later run differs from the
    earlier's."""
    def bend_number(match):
        digits = match.group(1)
        return b',"' + digits[:-1] + b"%d" % ((int(digits[-1:]) + 3) % 10) + b'"'

    def bend_row(match):
        return re.sub(rb',"([0-9]+(?:\.[0-9]+)?)"', bend_number, match.group(0))
    data = EXPORT.read_bytes()
    path.write_bytes(re.sub(rb'(?m)^"[0-9]+\(1,[A-P][0-9]+\)".*$', bend_row, data))


# What a run says in its logs of mending an earlier run's files: the
# study's next run after a kill is a whole run, and its import.log says so.
MENDING = re.compile(rb"(?m)^.*(mended the files|a run that ended).*\n")


def snapshot(folder):
    """Every file under folder (by relative path) with its bytes (a log's
    without its lines about mending)."""
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = pathlib.Path(root) / name
            data = path.read_bytes()
            found[str(path.relative_to(folder))] = MENDING.sub(b"", data) if name.endswith(".log") else data
    return found


def temporaries(found):
    return [name for name in found if os.path.basename(name).startswith(".luminex-prep-")]


class Program:
    """How one program's earlier and later runs are set up, what it writes
    and how its next run only mends."""

    def __init__(self, name, binary, inputs, command, mend, outputs, whole_set):
        self.name, self.binary, self.inputs, self.command, self.mend = name, binary, inputs, command, mend
        self.outputs, self.whole_set = outputs, whole_set


def run(command, cwd, environment=None, timeout=120):
    return subprocess.run(command, cwd=cwd, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          timeout=timeout)


class Bench:
    def __init__(self, build, work):
        self.src = pathlib.Path(build).resolve() / "src"
        self.work = work
        self.shim = work / "step_signal.so"
        subprocess.run(["cc", "-shared", "-fPIC", "-O1", "-o", str(self.shim), "-x", "c", "-", "-ldl"],
                       input=SHIM.encode(), check=True)
        self.earlier = work / "earlier" / "xponent_export.csv"
        self.later = work / "later" / "xponent_export.csv"
        self.earlier.parent.mkdir()
        self.later.parent.mkdir()
        shutil.copyfile(EXPORT, self.earlier)
        later_export(self.later)
        # The converter's and the fitter's inputs, as the chain makes them.
        self.inputs = {}
        for which, export in (("earlier", self.earlier), ("later", self.later)):
            folder = work / ("chain-" + which)
            folder.mkdir()
            shutil.copyfile(export, folder / export.name)
            for command in (["luminex-prep-import", export.name], ["luminex-prep"]):
                run([str(self.src / command[0])] + command[1:], folder)
            self.inputs[which] = folder

    def programs(self):
        src = self.src
        imports = ("fi.txt", "exp_conc.txt")
        return [
            Program("luminex-prep-import", src / "luminex-prep-import",
                    lambda folder, which: self.export_in(folder, which, "out"),
                    ["--force", "-o", "out", "xponent_export.csv"], ["-o", "out", "missing.csv"], "out", True),
            Program("luminex-prep", src / "luminex-prep",
                    lambda folder, which: [shutil.copyfile(self.inputs[which] / n, folder / n) for n in imports],
                    [], ["-f", "missing.txt"], ".", False),
            Program("luminex-prep-fit", src / "luminex-prep-fit",
                    lambda folder, which: self.fit_inputs(folder, which),
                    ["-d", "in", "-o", "out"], ["-d", "missing", "-o", "out"], "out", True),
            Program("luminex-prep-study", src / "luminex-prep-study",
                    lambda folder, which: shutil.copyfile(self.earlier if which == "earlier" else self.later,
                                                          folder / "xponent_export.csv"),
                    ["-f", "-j", "1", "-o", "study", "xponent_export.csv"], None, "study", True),
        ]

    def export_in(self, folder, which, output):
        shutil.copyfile(self.earlier if which == "earlier" else self.later, folder / "xponent_export.csv")
        (folder / output).mkdir(exist_ok=True)

    def fit_inputs(self, folder, which):
        shutil.rmtree(folder / "in", ignore_errors=True)
        (folder / "in").mkdir()
        (folder / "out").mkdir(exist_ok=True)
        for path in self.inputs[which].iterdir():
            if path.name.endswith(("_calibration.txt", "_target.txt")) or path.name in ("dilutions.txt",
                                                                                        "plate.txt"):
                shutil.copyfile(path, folder / "in" / path.name)

    def outputs_of(self, program, folder):
        found = snapshot(folder / program.outputs)
        if program.outputs == ".":
            found = {n: b for n, b in found.items() if not n.endswith((".csv",)) and n not in ("fi.txt",
                                                                                               "exp_conc.txt")}
        return found


def check_syncs(trace):
    """From an strace -f log of a run: each temporary file's data synced
    (fdatasync or fsync) before it is renamed onto a name, and the folder
    synced after the last such rename. Returns the renames checked and the
    faults found. The programs run as one process, whose threads share one
    table of descriptors (a file opened on one thread may be synced on
    another); strace -f names each thread, and splits a call that another
    thread's interrupts into its start and its end, which are joined here."""
    descriptors = {}  # fd -> path
    synced = set()
    unsynced_folder = []
    renames = 0
    faults = []
    call = re.compile(r'^(\d+) +(\w+)\((.*)\) += (-?\d+)')
    started = {}  # thread -> the start of a call not yet ended
    for line in trace.splitlines():
        unfinished = re.match(r'^(\d+) +(.*) <unfinished \.\.\.>$', line)
        if unfinished:
            started[unfinished.group(1)] = unfinished.group(2)
            continue
        resumed = re.match(r'^(\d+) +<\.\.\. \w+ resumed>(.*)$', line)
        if resumed and resumed.group(1) in started:
            line = resumed.group(1) + " " + started.pop(resumed.group(1)) + resumed.group(2)
        match = call.match(line)
        if not match:
            continue
        name, arguments, result = match.group(2), match.group(3), int(match.group(4))
        if name == "openat" and result >= 0:
            descriptors[result] = re.match(r'AT_FDCWD, "([^"]*)"', arguments).group(1)
        elif name in ("fdatasync", "fsync") and result == 0:
            path = descriptors.get(int(arguments), "")
            synced.add(path)
            if "O_DIRECTORY" in line or path in (".",) or not os.path.basename(path).startswith(".luminex-prep-"):
                unsynced_folder = []
        elif name == "rename" and result == 0:
            source, target = re.findall(r'"([^"]*)"', arguments)[:2]
            if source in synced:
                synced.add(target)  # the bytes synced move with the name
            if os.path.basename(source).startswith(".luminex-prep-") and not source.endswith(".earlier"):
                renames += 1
                if source not in synced:
                    faults.append("%s renamed onto %s unsynced" % (source, target))
                unsynced_folder.append(target)
    if unsynced_folder:
        faults.append("the folder not synced after %s" % unsynced_folder[-1])
    return renames, faults


def judge(program, left, earlier, later):
    """'set' when left is the whole earlier set or the whole new one, 'files'
    when every file is whole (earlier bytes or new), else what is wrong."""
    stray = temporaries(left)
    if stray:
        return "left " + ", ".join(stray[:3])
    if left == earlier or left == later:
        return "set"
    for name, data in left.items():
        if data != earlier.get(name) and data != later.get(name):
            return "%s is neither" % name
    missing = [name for name in set(earlier) & set(later) if name not in left]
    if missing:
        return "%s is missing" % missing[0]
    return "files"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--random", type=int, default=100)
    parser.add_argument("--seed", type=int, default=20270102)
    parser.add_argument("--only")
    arguments = parser.parse_args()
    work = pathlib.Path(tempfile.mkdtemp(prefix="hostile-signals-"))
    bench = Bench(arguments.build, work)
    programs = [p for p in bench.programs() if not arguments.only or arguments.only == p.name]
    rng = random.Random(arguments.seed)
    failures = 0
    print("%-20s %-22s %6s %6s %6s  %s" % ("program", "interruption", "runs", "set", "files", "verdict"))
    for program in programs:
        # Every run of a program is in one folder, `run`, so that no output
        # differs by the folder's name.
        folder = work / "run"
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir()
        program.inputs(folder, "earlier")
        run([str(program.binary)] + program.command, folder)
        earlier = bench.outputs_of(program, folder)
        base = work / ("base-" + program.name)
        shutil.copytree(folder, base)
        program.inputs(folder, "later")
        count_file = work / "count"
        environment = dict(os.environ, LD_PRELOAD=str(bench.shim), HOSTILE_COUNT=str(count_file))
        start = time.monotonic()
        run([str(program.binary)] + program.command, folder, environment)
        seconds = time.monotonic() - start
        later = bench.outputs_of(program, folder)
        steps = int(count_file.read_text())
        assert earlier != later, program.name + ": the later run changed nothing"

        def trial(prepare, after=None):
            folder = work / "run"
            shutil.rmtree(folder, ignore_errors=True)
            shutil.copytree(base, folder)
            program.inputs(folder, "later")
            status = prepare(folder)
            unsaid = after(folder) if after else None
            said = judge(program, bench.outputs_of(program, folder), earlier, later)
            return status, unsaid or said

        def at_step(step, signal_number, before=False):
            def prepare(folder):
                environment = dict(os.environ, LD_PRELOAD=str(bench.shim), HOSTILE_STEP=str(step),
                                   HOSTILE_SIGNAL=str(signal_number))
                if before:
                    environment["HOSTILE_BEFORE"] = "1"
                return run([str(program.binary)] + program.command, folder, environment).returncode
            return prepare

        def mend(folder):
            # The next run in that folder: one that fails at once, after
            # mending (the study's next run is a whole run). Where a journal
            # was left, it must say what it did about it.
            command = program.mend if program.mend is not None else program.command
            journal = any(re.search(r"\.luminex-prep-[0-9]+-\w+\.replac(ing|ed)$", name)
                          for name in bench.outputs_of(program, folder))
            stderr = run([str(program.binary)] + command, folder).stderr
            if journal and not re.search(rb"mended the files|a run that ended", stderr):
                return "the next run did not say what it mended"
            return None

        def random_term(folder):
            child = subprocess.Popen([str(program.binary)] + program.command, cwd=folder,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(rng.uniform(0, seconds * 1.1))
            child.send_signal(signal.SIGTERM)
            return child.wait()

        kinds = [("SIGTERM at each step", [(at_step(s, signal.SIGTERM), None) for s in range(1, steps + 1)],
                  -signal.SIGTERM),
                 ("SIGKILL at each step", [(at_step(s, signal.SIGKILL), mend) for s in range(1, steps + 1)],
                  -signal.SIGKILL),
                 ("SIGKILL before each", [(at_step(s, signal.SIGKILL, True), mend) for s in range(1, steps + 1)],
                  -signal.SIGKILL),
                 ("random SIGTERM", [(random_term, None)] * (arguments.random // len(programs)), None)]
        if shutil.which("strace"):
            folder = work / "run"
            shutil.rmtree(folder, ignore_errors=True)
            shutil.copytree(base, folder)
            program.inputs(folder, "later")
            trace = work / "trace"
            run(["strace", "-f", "-qq", "-o", str(trace), "-e", "trace=openat,fdatasync,fsync,rename"] +
                [str(program.binary)] + program.command, folder)
            renames, faults = check_syncs(trace.read_text())
            failures += bool(faults)
            print("%-20s %-22s %6d %6s %6s  %s" % (program.name, "synced before renames", renames, "", "",
                                                     "ok" if not faults else "FAIL"))
            for fault in faults[:5]:
                print("%-20s   %s" % ("", fault))
        for title, trials, expected_status in kinds:
            sets = files = 0
            faults = []
            for index, (prepare, after) in enumerate(trials, 1):
                status, said = trial(prepare, after)
                if expected_status is not None and status != expected_status:
                    faults.append("step %d: status %d" % (index, status))
                if said == "set":
                    sets += 1
                elif said == "files":
                    files += 1
                else:
                    faults.append("run %d: %s" % (index, said))
            held = sets == len(trials) if program.whole_set else sets + files == len(trials)
            verdict = "ok" if held and not faults else "FAIL"
            failures += verdict != "ok"
            label = title + (" (%d)" % steps if "each" in title else "")
            print("%-20s %-22s %6d %6d %6d  %s" % (program.name, label, len(trials), sets, files, verdict))
            for fault in faults[:5]:
                print("%-20s   %s" % ("", fault))
            if not held and not faults:
                print("%-20s   %d runs left every file whole but the set mixed" % ("", files))
            sys.stdout.flush()
    shutil.rmtree(work, ignore_errors=True)
    print("%d rows failed" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

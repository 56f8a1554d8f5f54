#!/usr/bin/env python3
"""Writes the expected/ folder of end-to-end fixture cases from a run of the
program, as tests/e2e/fixture_cases_test.cpp runs them:

  python3 tests/e2e/record_cases.py BUILD_FOLDER CASE_FOLDER...

Each CASE_FOLDER is a case under tests/e2e/cases/, import-cases/ or
fit-cases/ or study-cases/ (the folder it is in names the program). Its in/ files (and the
export it names) are copied into an empty folder, the program runs there
with the case's args, and expected/stdout, stderr, status and files/ (every
file the run created or changed) are written anew. Read the diff
(`git diff tests/e2e`) before committing it: a recorded case is a claim
that this output is right.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

E2E = pathlib.Path(__file__).resolve().parent
PROGRAMS = {"cases": "luminex-prep", "cases-windows": "luminex-prep",
            "import-cases": "luminex-prep-import", "fit-cases": "luminex-prep-fit",
            "study-cases": "luminex-prep-study"}


def inputs_of(case):
    files = {}
    if (case / "in").is_dir():
        for path in sorted((case / "in").rglob("*")):
            if path.is_file():
                files[path.relative_to(case / "in").as_posix()] = path.read_bytes()
    if (case / "export").is_file():
        name = (case / "export").read_text().strip("\r\n")
        files[name] = (E2E / "exports" / name).read_bytes()
    return files


def record(build, case):
    case = case.resolve()
    kind = case.parent.name
    if kind not in PROGRAMS:
        sys.exit(f"{case}: not in a folder of fixture cases ({', '.join(PROGRAMS)})")
    program = pathlib.Path(build).resolve() / "src" / PROGRAMS[kind]
    args = []
    if (case / "args").is_file():
        args = [line for line in (case / "args").read_text().split("\n")]
        while args and args[-1] == "":
            args.pop()
    inputs = inputs_of(case)
    with tempfile.TemporaryDirectory() as work:
        for name, data in inputs.items():
            (pathlib.Path(work) / name).parent.mkdir(parents=True, exist_ok=True)
            (pathlib.Path(work) / name).write_bytes(data)
        # argv[0] is the program's bare name, as the test runner gives it.
        run = subprocess.run([PROGRAMS[kind]] + args, executable=str(program), cwd=work, capture_output=True,
                             stdin=subprocess.DEVNULL)
        expected = case / "expected"
        shutil.rmtree(expected, ignore_errors=True)
        (expected / "files").mkdir(parents=True)
        (expected / "stdout").write_bytes(run.stdout)
        if run.stderr:
            (expected / "stderr").write_bytes(run.stderr)
        (expected / "status").write_text(f"{run.returncode}\n")
        for path in sorted(pathlib.Path(work).rglob("*")):
            if not path.is_file():
                continue
            name = path.relative_to(work).as_posix()
            data = path.read_bytes()
            if inputs.get(name) != data:
                (expected / "files" / name).parent.mkdir(parents=True, exist_ok=True)
                (expected / "files" / name).write_bytes(data)
        if not any((expected / "files").iterdir()):
            (expected / "files").rmdir()
    print(f"{case.relative_to(E2E)}: status {run.returncode}")


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    for case in sys.argv[2:]:
        record(sys.argv[1], pathlib.Path(case))


if __name__ == "__main__":
    main()

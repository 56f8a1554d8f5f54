#!/usr/bin/env python3
"""Rebuilds the fitter fuzzer's seed corpus in fuzz/fit-corpus from the
fitter's end-to-end cases in tests/e2e/fit-cases: for each case, its first
analyte's calibration and target files (as the analyte A), its
dilutions.txt, the curves file it names with --curves, its fi.txt,
counts.txt and controls.txt, and its other arguments, in the fuzz input
layout of fit_fuzz_input.h. Run from the repository's top folder."""
import hashlib
import pathlib

SEPARATOR = b"\n=====next=====\n"
cases = pathlib.Path("tests/e2e/fit-cases")
corpus = pathlib.Path("fuzz/fit-corpus")
corpus.mkdir(exist_ok=True)
for old in corpus.iterdir():
    old.unlink()
for case in sorted(cases.iterdir()):
    inputs = case / "in"
    arguments = (case / "args").read_text().split("\n")[:-1] if (case / "args").exists() else []
    options = 0
    curves = b""
    if "--curves" in arguments:
        at = arguments.index("--curves")
        curves = (inputs / arguments[at + 1]).read_bytes()
        del arguments[at:at + 2]
        options |= 8
    calibrations = sorted(inputs.glob("*_calibration.txt")) if inputs.is_dir() else []
    analyte = calibrations[0].name[: -len("_calibration.txt")] if calibrations else "A"

    def part(name):
        path = inputs / name
        return path.read_bytes() if path.is_file() else b""

    parts = [part(analyte + "_calibration.txt"), part(analyte + "_target.txt"), part("dilutions.txt"), curves,
             part("fi.txt"), part("counts.txt"), part("controls.txt")]
    seed = bytes([options]) + SEPARATOR.join(parts) + SEPARATOR + "\n".join(arguments).encode()
    (corpus / hashlib.sha256(seed).hexdigest()[:16]).write_bytes(seed)
print(len(list(corpus.iterdir())), "seeds, the largest", max(p.stat().st_size for p in corpus.iterdir()), "bytes")

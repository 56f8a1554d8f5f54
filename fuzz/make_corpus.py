#!/usr/bin/env python3
"""Rebuilds the seed corpus in fuzz/corpus from the end-to-end fixtures.

Each seed is the fuzz input layout of fuzz_input.h: a command-line selector
and two option bytes, the FI file, the separator, the expected concentration
file. Run from the repository's top folder."""
import hashlib
import pathlib

SEPARATOR = b"\n=====exp_conc=====\n"
cases = pathlib.Path("tests/e2e/cases")
corpus = pathlib.Path("fuzz/corpus")
corpus.mkdir(exist_ok=True)

seeds = [b"\x02hv", b"\x02b", b"\x02:x", b"\x03--", b"\x02f"]
for case in sorted(cases.iterdir()):
    fi, exp = case / "in" / "fi.txt", case / "in" / "exp_conc.txt"
    if fi.exists() and exp.exists() and fi.stat().st_size + exp.stat().st_size < 4096:
        seeds.append(b"\x00\x00\x00" + fi.read_bytes() + SEPARATOR + exp.read_bytes())
for seed in seeds:
    (corpus / hashlib.sha1(seed).hexdigest()[:16]).write_bytes(seed)

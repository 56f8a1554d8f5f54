#!/usr/bin/env python3
"""Rebuilds the workbook fuzzer's seed corpus in fuzz/workbook-corpus from
real workbooks: each .xls and .xlsx export in tests/e2e/exports whole, and
the small Bio-Plex XML export of the import cases (the sample XML is 2 MB),
with the options byte of import_fuzz_input.h (0: the default statistic;
128: "FI - Bkgd", a workbook's column), so that the fuzzer mutates real
sector chains, records, zip entries and XML. The CI fuzzing stage's
-max_len holds the largest. Run from the repository's top folder."""
import hashlib
import pathlib

exports = pathlib.Path("tests/e2e/exports")
corpus = pathlib.Path("fuzz/workbook-corpus")
corpus.mkdir(exist_ok=True)
for old in corpus.iterdir():
    old.unlink()
small_xml = pathlib.Path("tests/e2e/import-cases/bioplex_xml_units_and_excluded_standard/in/plate.xml")
seeds = [b"\x00" + path.read_bytes() for path in sorted(exports.glob("*.xls*"))]
seeds += [b"\x80" + (exports / "bioplex_raw_and_summary.xlsx").read_bytes(), b"\x00" + small_xml.read_bytes()]
for seed in seeds:
    (corpus / hashlib.sha256(seed).hexdigest()[:16]).write_bytes(seed)
largest = max(len(seed) for seed in seeds)
print("largest seed:", largest, "bytes")

#!/usr/bin/env python3
"""Rebuilds the import fuzzer's seed corpus in fuzz/import-corpus from small
cuts of the sample exports in tests/e2e/exports: a header, one block, a
re-saved block, a byte order mark, Windows-1252 bytes, a semicolon file,
and runs with a roles file and a concentrations file.

Each seed is the fuzz input layout of import_fuzz_input.h: an options byte,
the export, then optional roles and concentrations parts. Run from the
repository's top folder."""
import hashlib
import pathlib

ROLES = b"\n=====roles=====\n"
CONCENTRATIONS = b"\n=====concentrations=====\n"
exports = pathlib.Path("tests/e2e/exports")
corpus = pathlib.Path("fuzz/import-corpus")
corpus.mkdir(exist_ok=True)


def lines(name):
    return (exports / name).read_bytes().split(b"\n")


def cut(name, start, count):
    """Lines [start, start + count) of an export, 0-based."""
    return b"\n".join(lines(name)[start:start + count]) + b"\n"


def block(name, title, wells):
    """The Results row, then the named block with its first `wells` rows."""
    all_lines = lines(name)
    at = next(i for i, line in enumerate(all_lines) if title in line and b"DataType:" in line)
    return b"\n".join([b'"Results"', b""] + all_lines[at:at + 2 + wells]) + b"\n\n"


native = "flexmap3d_quan_native.csv"
resaved = "flexmap3d_quan_excel_resaved.csv"
header = cut(native, 0, 4)
median = block(native, b'"Median"', 6)
seeds = {
    "header": b"\x00" + cut(native, 0, 30),
    "median block": b"\x00" + header + median,
    "net mfi block": b"\x01" + header + block(native, b'"Net MFI"', 4),
    "resaved block": b"\x00" + cut(resaved, 0, 3) + block(resaved, b"Median", 6),
    "concentrations block": b"\x00" + header + median + block(native, b"Standard Expected", 4).split(b"\n", 2)[2],
    "byte order mark": b"\x00" + cut("intelliflex_xponent_compatible.csv", 0, 3)
    + block("intelliflex_xponent_compatible.csv", b'"Median"', 3),
    "no blank lines": b"\x00" + cut("lx200_30plex_damaged_concentrations.csv", 0, 2)
    + block("lx200_30plex_damaged_concentrations.csv", b"Median", 4).replace(b"\n\n", b"\n"),
    "384 wells": b"\x00" + header + block("flexmap3d_384well_unknowns.csv", b'"Median"', 3),
    "windows-1252": b"\x00" + (header + median).replace(b"Standard2", b"Patient M\xfcller \xb5g"),
    "semicolons": b"\x02" + (header + median).replace(b'","', b'";"'),
    "roles": b"\x04" + cut("magpix_named_standards_native.csv", 0, 3)
    + block("magpix_named_standards_native.csv", b'"Median"', 4)
    + ROLES + b"African-Mix-Standard01\tS1\nAfrican-Mix-Standard02\tS2\n",
    "concentrations": b"\x0c" + cut("magpix_named_standards_native.csv", 0, 3)
    + block("magpix_named_standards_native.csv", b'"Median"', 4)
    + ROLES + b"African-Mix-Standard01\tS1\n"
    + CONCENTRATIONS + b"ID\tAMA1\tPP28\tSchisto\tPP65\tBSA\tMSP1\tHRPII\tCelTos\tCSP\tPfGarp\nS1\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\n",
    # Inputs where the importer once wrote tables the converter reads
    # otherwise than the import meant.
    "blank header line": b"\x00" + b'"",""," "\n' + header + median,
    "one id for two names": b"\x00" + header + median.replace(b"Standard2", b"Standard01", 1),
    "numbers too large": b"\x00" + header
    + median.replace(b"Standard1", b"Unknown99999999999999999999", 1).replace(b"Standard2", b"Patient", 1),
    "stray cell": b"\x00" + header + median
    + block(native, b"Standard Expected", 2).split(b"\n", 2)[2].replace(b"\n\n", b',"STRAY"\n\n', 1),
    "mixed encodings": b"\x00" + (header + median).replace(b"Standard2", b"IFN-\xce\xb3 M\xfcller", 1),
    "decimal commas": b"\x22" + (header + median).replace(b'","', b'";"').replace(b".5", b",5"),
    "two dilutions": b"\x00" + header + median
    + b'"DataType:","Dilution Factor"\n"Location","Sample","Dilution Factor"\n"1(1,A1)","Standard1","1"\n'
    b'"2(1,B1)","Standard1","4"\n\n',
}
for title, seed in seeds.items():
    assert len(seed) < 4096, title
    (corpus / hashlib.sha1(seed).hexdigest()[:16]).write_bytes(seed)

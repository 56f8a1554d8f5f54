#!/usr/bin/env python3
"""Rebuilds the import fuzzer's seed corpus in fuzz/import-corpus from small
cuts of the sample exports in tests/e2e/exports: a header, one block, a
re-saved block, a byte order mark, Windows-1252 bytes, a semicolon file,
and runs with a roles file and a concentrations file.

Each seed is the fuzz input layout of import_fuzz_input.h: an options byte,
the export, then optional roles and concentrations parts. Run from the
repository's top folder."""
import hashlib
import io
import pathlib
import zipfile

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


def small_workbook():
    """A Bio-Plex Manager report workbook (.xlsx) of one analyte's sheet with
    a background, a standard in two wells, an excluded standard, a target
    and the curve's line."""
    rows = [["Analyte: IL-6 (12)"], [],
            ["Analyte", "Type", "Well", "Description", "FI", "FI - Bkgd", "Exp Conc", "Dilution", "Bead Count"],
            ["IL-6 (12)", "B", "A1", "", "12", "12", "", "1", "100"],
            ["IL-6 (12)", "S1", "B1", "Std", "20000", "19988", "1000", "1", "90"],
            ["IL-6 (12)", "S1", "C1", "Std", "***", "***", "1000", "1", "80"],
            ["IL-6 (12)", "ES2", "D1", "Std", "OOR >", "---", "250", "1", "70"],
            ["IL-6 (12)", "X1", "E1", "P1", "*55.5", "43.5", "", "4", "60"],
            [], ["Regression Type: Logistic - 5PL"],
            ["Std. Curve: FI = 1.5 + (32000 - 1.5) / ((1 + (Conc / 12.5)^-1.2))^0.8"]]
    cells = []
    for r, row in enumerate(rows, 1):
        cells.append('<row r="%d">' % r + "".join(
            '<c r="%s%d" t="inlineStr"><is><t>%s</t></is></c>' % (chr(65 + c), r, v)
            for c, v in enumerate(row)) + "</row>")
    main = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    rel = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
    parts = {
        "xl/workbook.xml": '<workbook %s %s><sheets><sheet name="IL-6 (12)" sheetId="1" r:id="rId1"/></sheets>'
                           "</workbook>" % (main, rel),
        "xl/_rels/workbook.xml.rels": '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
                                      'relationships"><Relationship Id="rId1" Target="worksheets/sheet1.xml"/>'
                                      "</Relationships>",
        "xl/worksheets/sheet1.xml": "<worksheet %s><sheetData>%s</sheetData></worksheet>" % (main, "".join(cells)),
    }
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in parts.items():
            archive.writestr(zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0)), text, zipfile.ZIP_DEFLATED)
    return out.getvalue()


flat = lines("intelliflex_flat_rp1_rp2.csv")
seeds.update({
    "intelliflex flat": b"\x00" + b"\n".join(flat[:2]) + b"\n",
    "intelliflex flat rp2 with footer": b"\x20" + b"\n".join(flat[:3])
    + b"\nInstrument Serial Number:,IFLEXP24099001\nData Signature:,0A1B\n",
    "bioplex workbook": b"\x00" + small_workbook(),
    "bioplex workbook fi - bkgd": b"\x40" + small_workbook(),
    "bioplex xls cut short": b"\x00" + (exports / "bioplex_per_analyte_5plex.xls").read_bytes()[:4000],
})
for title, seed in seeds.items():
    assert len(seed) < 4096, title
    (corpus / hashlib.sha1(seed).hexdigest()[:16]).write_bytes(seed)

#!/usr/bin/env python3
"""Makes the inputs of the import cases that need a damaged or edited
export, from the sample exports in exports/. Run it from tests/e2e/."""
import io
import re
import struct
import zipfile
from xml.sax.saxutils import escape
from pathlib import Path

here = Path(__file__).resolve().parent
exports = here / "exports"
cases = here / "import-cases"


def write(case, name, data):
    folder = cases / case / "in"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def rezip(source, edit):
    """The workbook `source` with each part passed through edit(name, bytes),
    which returns the new bytes or None to leave the part out."""
    out = io.BytesIO()
    with zipfile.ZipFile(source) as old, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as new:
        for info in old.infolist():
            data = edit(info.filename, old.read(info))
            if data is not None:
                # The part's own date, so that the output is the same at every run.
                new.writestr(zipfile.ZipInfo(info.filename, info.date_time), data, zipfile.ZIP_DEFLATED)
    return out.getvalue()


raw = exports / "bioplex_raw_and_summary.xlsx"

# A download cut short: the first half of the archive.
data = raw.read_bytes()
write("bad_bioplex_truncated_zip", "plate.xlsx", data[: len(data) // 2])

# A sheet the workbook lists whose part is missing.
write("bad_bioplex_sheet_missing", "plate.xlsx",
      rezip(raw, lambda name, part: None if name == "xl/worksheets/sheet2.xml" else part))

# The lab excluded standard 10: Bio-Plex writes its Type as ES10.
write("bioplex_excluded_standard", "plate.xlsx",
      rezip(raw, lambda name, part: part.replace(b"<t>S10</t>", b"<t>ES10</t>")
            if name == "xl/sharedStrings.xml" else part))

# INTELLIFLEX 2.2's flat export: WELL TYPE, DILUTION, two channels, and the
# document-signature footer.
header = ["INSTRUMENT TYPE", "SERIAL NUMBER", "SOFTWARE VERSION", "PLATE NAME", "PLATE START",
          "WELL LOCATION", "WELL TYPE", "WELL STATUS", "SAMPLE ID", "DILUTION", "TOTAL EVENTS"]
regions = [("25", "IL-6"), ("27", "TNF")]
for region, _ in regions:
    for reporter in ("RP1", "RP2"):
        for stat in ("ANALYTE NAME", "MEDIAN", "NET MEDIAN", "COUNT"):
            header.append(f"R{region}: {reporter} {stat}")
wells = [("A1", "Standard", "Cal 1", "1"), ("B1", "Standard", "Cal 2", "1"), ("C1", "Background", "Buffer", "1"),
         ("D1", "Control", "QC high", "2"), ("E1", "Unknown", "Patient 7", "10"),
         ("F1", "Unknown", "Patient 7", "10")]
lines = [",".join(header)]
for number, (well, kind, sample, dilution) in enumerate(wells):
    row = ["INTELLIFLEX DR-SE", "IFLEXDR2201", "2.2.0", "PLATE_A", "3/4/2025 09:15", well, kind, "Complete",
           sample, dilution, str(400 + number)]
    for index, (region, name) in enumerate(regions):
        for reporter, scale in (("RP1", 1), ("RP2", 7)):
            median = 1000 * (index + 1) * scale + 10 * number + 0.5
            row += [name, str(median), str(median - 20), str(50 + number)]
    lines.append(",".join(row))
lines.append("")
lines.append("Instrument Serial Number:,IFLEXDR2201")
lines.append("Data Signature:,3F9A0C51D2")
write("intelliflex_flat_footer_and_well_types", "plate.csv", ("\r\n".join(lines) + "\r\n").encode())

# The same plate with a dry well first, whose analyte-name cells are NaN, and
# a signature that wraps onto lines of its own.
dry = lines[1].split(",")
dry[5:11] = ["H12", "Unknown", "Dry", "Dry well", "1", "0"]
dry = [("NaN" if cell in ("IL-6", "TNF") else cell) for cell in dry]
wrapped = [lines[0], ",".join(dry)] + lines[1:-1] + ["Data Signature:,3F9A0C51D2", "77AB0E94C13F", "D2E5"]
write("intelliflex_flat_dry_well_and_wrapped_signature", "plate.csv", ("\r\n".join(wrapped) + "\r\n").encode())

# A well no plate has.
outside = lines[:]
outside[2] = outside[2].replace(",B1,", ",Z99,")
write("bad_intelliflex_flat_well_outside_the_plate", "plate.csv", ("\r\n".join(outside) + "\r\n").encode())

# Bio-Plex Manager's XML export cut short in the middle of a well.
xml = (exports / "bioplex_document_export.xml").read_bytes()
write("bad_bioplex_xml_cut_short", "plate.xml", xml[: len(xml) // 3])


def workbook(sheets):
    """An .xlsx of the given sheets, {name: rows}, every cell an inline
    string, as a spreadsheet other than Excel may write it."""
    main = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    rel = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
    listed = "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (name, at, at)
                     for at, name in enumerate(sheets, 1))
    relations = "".join('<Relationship Id="rId%d" Target="worksheets/sheet%d.xml"/>' % (at, at)
                        for at in range(1, len(sheets) + 1))
    parts = {
        "xl/workbook.xml": "<workbook %s %s><sheets>%s</sheets></workbook>" % (main, rel, listed),
        "xl/_rels/workbook.xml.rels": '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
                                      'relationships">%s</Relationships>' % relations,
    }
    for at, rows in enumerate(sheets.values(), 1):
        cells = []
        for r, row in enumerate(rows, 1):
            cells.append('<row r="%d">' % r + "".join(
                '<c r="%s%d" t="inlineStr"><is><t>%s</t></is></c>' % (chr(65 + c), r, escape(v))
                for c, v in enumerate(row) if v != "") + "</row>")
        parts["xl/worksheets/sheet%d.xml" % at] = "<worksheet %s><sheetData>%s</sheetData></worksheet>" % (
            main, "".join(cells))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in parts.items():
            archive.writestr(zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0)), text, zipfile.ZIP_DEFLATED)
    return out.getvalue()


# One sheet per data type: a short header, then Type, Well, Description and
# one column per analyte; a summary row of the replicates of S1 as well.
wells = [("B", "A1", ""), ("S1", "B1", "Std"), ("S1", "C1", "Std"), ("S1", "B1,C1", "Std"), ("S2", "D1", "Std"),
         ("X1", "E1", "P-01"), ("X1", "F1", "P-01")]
values = {"FI": [["31", "12"], ["20110", "9870.5"], ["19870", "10020"], ["19990", "9945.3"], ["5120", "2300"],
                 ["880.5", "***"], ["912", "OOR <"]]}
values["FI - Bkgd"] = [[str(float(v) - 31 if a == 0 else float(v) - 12).rstrip("0").rstrip(".")
                        if v[0].isdigit() else v for a, v in enumerate(row)] for row in values["FI"]]
values["Bead Count"] = [["101", "99"], ["87", "90"], ["93", "88"], ["", ""], ["95", "91"], ["77", "80"], ["82", "85"]]
values["Exp Conc"] = [["", ""], ["1000", "500"], ["1000", "500"], ["1000", "500"], ["250", "125"], ["", ""], ["", ""]]
sheets = {}
for kind, table in values.items():
    rows = [["File Name: plate7.rbx"], ["Data Type: " + kind], [],
            ["Type", "Well", "Description", "IL-6 (19)", "TNF-a (36)"]]
    rows += [[t, w, d] + cells for (t, w, d), cells in zip(wells, table)]
    sheets[kind] = rows
write("bioplex_per_data_type", "plate.xlsx", workbook(sheets))

# A well row after the signature is data that must not be skipped unseen.
footer = (cases / "intelliflex_flat_footer_and_well_types" / "in" / "plate.csv").read_bytes()
write("bad_intelliflex_flat_row_after_footer", "plate.csv",
      footer + footer.split(b"\r\n")[6] + b"\r\n")

# A small XML document export: units on the curves, a standard the lab
# excluded, an outlier reading, and the Wells part's bead counts.
def member(row, column, readings):
    analytes = "".join(
        '<MWAnalyte RegionNumber="%s"><AnalyteName>%s</AnalyteName>'
        '<Reading Valid="true" Code="0" OutlierType="%s">%s</Reading></MWAnalyte>' % (region, name, outlier, value)
        for (region, name), (value, outlier) in zip([("12", "IL-6"), ("36", "TNF")], readings))
    return ('<MemberWell RowNo="%d" ColNo="%d" WellNumber="%d"><MWAnalytes>%s</MWAnalytes></MemberWell>'
            % (row, column, (row - 1) * 12 + column, analytes))


def sample(kind, label, description, dilution, expected, members):
    conc = "".join('<Analyte RegionNumber="%s"><AnalyteName>%s</AnalyteName><ExpectedConc>%s</ExpectedConc>'
                   "</Analyte>" % (region, name, value)
                   for (region, name), value in zip([("12", "IL-6"), ("36", "TNF")], expected))
    return ("<%s><Description>%s</Description><Label>%s</Label><Dilution>%s</Dilution><Analytes>%s</Analytes>"
            "<MemberWells>%s</MemberWells></%s>" % (kind, description, label, dilution, conc, "".join(members), kind))


document = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<bpm:BioPlexManager xmlns:bpm="http://www.Bio-Rad.com/XMLschema/2010/Bio-Plex_5" '
            'BioPlexManagerVersion="6.2.0.175">\n'
            "<NativeDocumentName>plate 9</NativeDocumentName>\n"
            '<Wells><Well RowNo="1" ColNo="1" WellNo="1"><MachineInfo><SerialNumber>LX100</SerialNumber>'
            '</MachineInfo><BeadRegions><BeadRegion RegionNumber="12"><RegionCount>61</RegionCount></BeadRegion>'
            '<BeadRegion RegionNumber="36"><RegionCount>58</RegionCount></BeadRegion></BeadRegions></Well></Wells>\n'
            "<StandardCurves><Interpolators>"
            '<Interpolator RegionNumber="12"><AnalyteName>IL-6</AnalyteName>'
            "<ConcentrationUnits>pg/mL</ConcentrationUnits></Interpolator>"
            '<Interpolator RegionNumber="36"><AnalyteName>TNF</AnalyteName>'
            "<ConcentrationUnits>pg/mL</ConcentrationUnits></Interpolator>"
            "</Interpolators></StandardCurves>\n<Samples>\n"
            "<Blanks>" + sample("Blank", "B", "", "1", ["0", "0"], [member(1, 1, [("25", "None"), ("31", "None")])])
            + "</Blanks>\n<Standards>"
            + sample("Standard", "S1", "Cal", "1", ["1000", "800"],
                     [member(2, 1, [("15000", "None"), ("9000", "None")]),
                      member(3, 1, [("14800.5", "None"), ("9100", "Manual")])])
            + sample("Standard", "ES2", "Cal", "1", ["250", "200"], [member(4, 1, [("4100", "None"), ("2500", "None")])])
            + "</Standards>\n<Unknowns>"
            + sample("Unknown", "X1", "Patient 3", "2", ["", ""], [member(5, 1, [("800", "None"), ("610", "None")])])
            + "</Unknowns>\n</Samples>\n</bpm:BioPlexManager>\n")
write("bioplex_xml_units_and_excluded_standard", "plate.xml", document.encode())

# Numbers too large for a double, which once crashed the importer: an .xlsx
# number cell of 1e999, a Bio-Plex XML dilution of 1e999, and an .xls number
# record holding NaN.
write("bad_xlsx_number_too_large", "plate.xlsx",
      rezip(raw, lambda name, part: part.replace(b'<c r="G12" s="2"><v>2.12132</v>', b'<c r="G12" s="2"><v>1e999</v>')
            if name == "xl/worksheets/sheet1.xml" else part))
write("bad_bioplex_xml_dilution_too_large", "plate.xml",
      document.replace('<Dilution>2</Dilution>', '<Dilution>1e999</Dilution>').encode())
xls = bytearray((exports / "bioplex_per_analyte_5plex.xls").read_bytes())
number = xls.find(b"\x03\x02\x0e\x00")  # the first NUMBER record: row, column, format, then the double
xls[number + 10:number + 18] = b"\x00\x00\x00\x00\x00\x00\xf8\x7f"
write("bad_xls_number_not_finite", "plate.xls", bytes(xls))

# Hostile workbooks, each refused (or read) with the reason a person needs.
# Elements nested far deeper than any export's.
write("bad_bioplex_xml_nested_deep", "plate.xml",
      b'<?xml version="1.0"?>\n<BioPlexManager>\n' + b"<a>" * 1000 + b"</a>" * 1000 + b"\n</BioPlexManager>\n")


def parts_of(source):
    with zipfile.ZipFile(source) as old:
        return [(info.filename, old.read(info)) for info in old.infolist()]


def archive(parts):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as new:
        for name, data in parts:
            new.writestr(zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0)), data, zipfile.ZIP_DEFLATED)
    return out.getvalue()


# One sheet listed 100,000 times.
listed = b"".join(b'<sheet name="S%d" sheetId="1" r:id="rId1"/>' % at for at in range(100000))
write("bad_bioplex_sheet_listed_100000_times", "plate.xlsx", archive(
    [(name, re.sub(rb"<sheets>.*</sheets>", b"<sheets>" + listed + b"</sheets>", data, flags=re.S)
      if name == "xl/workbook.xml" else data) for name, data in parts_of(raw)]))

# Ten million shared strings: more cells than a plate's export holds.
write("bad_bioplex_too_many_cells", "plate.xlsx", archive(
    [(name, b'<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">' + b"<si/>" * 10000000
      + b"</sst>" if name == "xl/sharedStrings.xml" else data) for name, data in parts_of(raw)]))

# A part whose name the archive holds twice: read, with a warning.
parts = parts_of(raw)
write("bioplex_part_named_twice", "plate.xlsx",
      archive(parts + [(name, data) for name, data in parts if name == "[Content_Types].xml"]))


def encrypted(data, part):
    """The archive with the entry `part` marked encrypted (bit 0 of its flags,
    in its local header and in the central directory)."""
    data = bytearray(data)
    for signature, flags in ((b"PK\x03\x04", 6), (b"PK\x01\x02", 8)):
        at = data.find(signature)
        while at >= 0:
            name_at = at + (30 if signature == b"PK\x03\x04" else 46)
            length = int.from_bytes(data[at + (26 if signature == b"PK\x03\x04" else 28):][:2], "little")
            if bytes(data[name_at:name_at + length]) == part:
                data[at + flags] |= 1
            at = data.find(signature, at + 4)
    return bytes(data)


write("bad_bioplex_encrypted_part", "plate.xlsx", encrypted(archive(parts_of(raw)), b"xl/worksheets/sheet1.xml"))

#!/usr/bin/env python3
"""Makes the inputs of the import cases that need a damaged or edited
export, from the sample exports in exports/. Run it from tests/e2e/."""
import io
import zipfile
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
                new.writestr(info.filename, data)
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

# Bio-Plex Manager's XML export cut short in the middle of a well.
xml = (exports / "bioplex_document_export.xml").read_bytes()
write("bad_bioplex_xml_cut_short", "plate.xml", xml[: len(xml) // 3])

"""Generators of instrument exports of a chosen size, for timing the
importer against its floor (bench/import_cost.py). Each writes the same
bytes for the same arguments.

- batch_csv: an xPONENT CSV export of a batch of 384-well plates, with the
  blocks xPONENT writes (Median, Net MFI, Count, Result, the averages, Units,
  the standards' expected concentrations, Dilution Factor, the analysis and
  its R^2), two backgrounds, seven standards in duplicate and unknowns.
- bioplex_workbook: a Bio-Plex Manager 6 report workbook (.xlsx), one sheet
  per analyte, each a table of 96 raw wells with its numbers stored as
  doubles written with 17 significant digits, as Excel stores them."""
import zipfile

PLATE_WELLS = 384
STANDARDS = 7


def well_name(well, columns=24):
    return f"{chr(65 + well // columns)}{well % columns + 1}"


def sample_of(plate, well):
    """The sample name of a well: backgrounds, standards in duplicate, unknowns."""
    if well < 2:
        return "Background0"
    if well < 2 + 2 * STANDARDS:
        return f"Standard{(well - 2) // 2 + 1}"
    return f"Unknown{plate * 1000 + (well - 2 - 2 * STANDARDS) // 2 + 1}"


def batch_csv(path, plates, analytes):
    """Writes an xPONENT batch of `plates` 384-well plates and `analytes`
    analytes to `path`."""
    names = [f"analyte {a + 1}" for a in range(analytes)]
    wells = plates * PLATE_WELLS
    quoted_names = ",".join(f'"{name}"' for name in names)

    def per_well_rows(out, value_text, total_events=True):
        header = f'"Location","Sample",{quoted_names}' + (',"Total Events"' if total_events else "")
        out.write(header + "\r\n")
        # Rows repeat their values every 97 wells: Python's formatting would
        # otherwise take longer than the import being timed.
        cache = {}
        for i in range(wells):
            plate, well = divmod(i, PLATE_WELLS)
            key = i % 97
            if key not in cache:
                cache[key] = ",".join(f'"{value_text(i, a)}"' for a in range(analytes))
            events = f',"{150 + key}"' if total_events else ""
            out.write(f'"{i + 1}({plate + 1},{well_name(well)})","{sample_of(plate, well)}",{cache[key]}{events}\r\n')
        out.write("\r\n")

    with open(path, "w", newline="") as out:
        out.write('"Program","xPONENT","","FLEXMAP 3D"\r\n"Build","4.2.1513.0"\r\n"Date","01/02/2027","09:00 AM"\r\n'
                  '"SN","BENCH-1"\r\n"Batch","bench batch"\r\n'
                  f'"ProtocolPlate","Name","Generic","Type","384","Plates","{plates}"\r\n'
                  '"ProtocolAnalysis","Type","Quan","Mode","FitOfAllStandards"\r\n\r\n"Results"\r\n\r\n')
        blocks = [("Median", lambda i, a: f"{(i * 37 + a * 101) % 30000 + 20}.{(i + a) % 10}"),
                  ("Net MFI", lambda i, a: f"{(i * 37 + a * 101) % 30000 + 8}.{(i + a + 3) % 10}"),
                  ("Count", lambda i, a: f"{40 + (i + a) % 30}"),
                  ("Result", lambda i, a: f"{(i * 13 + a * 7) % 400 / 10:g}")]
        for name, value_text in blocks:
            out.write(f'"DataType:","{name}"\r\n')
            per_well_rows(out, value_text)
        out.write('"DataType:","Units"\r\n"Analyte:",' + quoted_names + "\r\n")
        out.write('"BeadID:",' + ",".join(f'"{a + 1}"' for a in range(analytes)) + "\r\n")
        out.write('"Units:",' + ",".join('"pg/mL"' for _ in range(analytes)) + "\r\n\r\n")
        out.write('"DataType:","Standard Expected Concentration"\r\n"Reagent",' + quoted_names + "\r\n")
        for level in range(1, STANDARDS + 1):
            out.write(f'"Standard{level}",' + ",".join(f'"{10000 / 4 ** (level - 1):.6g}"' for _ in range(analytes)) +
                      "\r\n")
        out.write("\r\n")
        out.write('"DataType:","Dilution Factor"\r\n')
        out.write('"Location","Sample","Dilution Factor"\r\n')
        for i in range(wells):
            plate, well = divmod(i, PLATE_WELLS)
            out.write(f'"{i + 1}({plate + 1},{well_name(well)})","{sample_of(plate, well)}","1"\r\n')
        out.write("\r\n")
        out.write('"DataType:","Analysis Types"\r\n"Analyte:",' + quoted_names + "\r\n")
        out.write('"AnalysisType",' + ",".join('"Logistic 5P Weighted"' for _ in range(analytes)) + "\r\n\r\n")
        out.write('"DataType:","Analysis Coefficients"\r\n"Analyte:",' + quoted_names + "\r\n")
        for letter, value in (("A", "12.5"), ("B", "1.25"), ("C", "350.5"), ("D", "28000.25"), ("F", "0.95")):
            out.write(f'"Coefficient {letter}",' + ",".join(f'"{value}"' for _ in range(analytes)) + "\r\n")
        out.write("\r\n")
        out.write('"DataType:","R^2"\r\n"Analyte:",' + quoted_names + "\r\n")
        out.write('"Value",' + ",".join('"0.998"' for _ in range(analytes)) + "\r\n\r\n")
        out.write('"DataType:","Warnings/Errors"\r\n"Location","Status","Message"\r\n\r\n')
        out.write('"-- CRC --"\r\n"CRC32: 00000000"\r\n')


def _cell_xml(reference, value, strings):
    """A cell: a number stored as its double's 17 digits, or a shared string."""
    if isinstance(value, float):
        return f'<c r="{reference}" s="1"><v>{value:.17g}</v></c>'
    if value not in strings:
        strings[value] = len(strings)
    return f'<c r="{reference}" t="s"><v>{strings[value]}</v></c>'


def _column_letter(column):
    return chr(65 + column)


TABLE_HEADER = ["Analyte", "Type", "Well", "Outlier", "Description", "FI", "FI - Bkgd", "Std Dev", "%CV", "Obs Conc",
                "Exp Conc", "(Obs/Exp) * 100", "Conc in Range", "Group", "Ratio", "Dilution", "Sampling Errors"]


def _analyte_sheet(analyte, strings):
    name = f"Analyte {analyte + 1} ({analyte + 1})"
    rows = [[f"File Name: C:\\bench\\plate {analyte}.rbx"], [f"Analyte: {name}"],
            ["Acquisition Date: 02-Jan-2027, 09:00 AM"], ["Reader Serial Number: BENCH1"], ["Plate ID: BENCH"],
            ["RP1 PMT (Volts): 555.80"], ["RP1 Target: NA"], [], TABLE_HEADER]
    for well in range(96):
        if well < 2:
            kind, expected = "B", None
        elif well < 2 + 2 * STANDARDS:
            level = (well - 2) // 2 + 1
            kind, expected = f"S{level}", 10000 / 4 ** (level - 1)
        else:
            kind, expected = f"X{(well - 2 - 2 * STANDARDS) // 2 + 1}", None
        fi = (well * 37 + analyte * 101) % 30000 / 10 + 20.1
        row = [name, kind, well_name(well, 12), 0.0, "", fi, fi - 20.1, fi / 17.3, 1.7 + well / 100, fi / 3.1,
               expected if expected is not None else "", (well + 80) * 1.01, fi / 3.1, "", "", 1.0, ""]
        rows.append(row)
    cells = []
    for r, row in enumerate(rows):
        parts = [_cell_xml(f"{_column_letter(c)}{r + 1}", value, strings) for c, value in enumerate(row)
                 if value != ""]
        cells.append(f'<row r="{r + 1}">{"".join(parts)}</row>')
    return name, ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                  '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                  f'<sheetData>{"".join(cells)}</sheetData></worksheet>')


def bioplex_workbook(path, sheets):
    """Writes a Bio-Plex Manager report workbook of `sheets` analyte sheets."""
    strings = {}
    parts = [_analyte_sheet(analyte, strings) for analyte in range(sheets)]
    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    package = "http://schemas.openxmlformats.org/package/2006/relationships"
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr(
            "[Content_Types].xml",
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/xl/workbook.xml" '
            'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>')
        archive.writestr("_rels/.rels", f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                         f'<Relationships xmlns="{package}"><Relationship Id="rId1" '
                         f'Type="{relationships}/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        sheet_list = "".join(f'<sheet name="{name}" sheetId="{i + 1}" r:id="rId{i + 1}"/>'
                             for i, (name, _) in enumerate(parts))
        archive.writestr("xl/workbook.xml", f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                         f'<workbook xmlns="{main}" xmlns:r="{relationships}"><sheets>{sheet_list}</sheets></workbook>')
        links = "".join(f'<Relationship Id="rId{i + 1}" Type="{relationships}/worksheet" '
                        f'Target="worksheets/sheet{i + 1}.xml"/>' for i in range(len(parts)))
        links += (f'<Relationship Id="rId{len(parts) + 1}" Type="{relationships}/sharedStrings" '
                  'Target="sharedStrings.xml"/>')
        archive.writestr("xl/_rels/workbook.xml.rels", f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                         f'<Relationships xmlns="{package}">{links}</Relationships>')
        for i, (_, xml) in enumerate(parts):
            archive.writestr(f"xl/worksheets/sheet{i + 1}.xml", xml)
        shared = "".join(f"<si><t>{text}</t></si>" for text in strings)
        archive.writestr("xl/sharedStrings.xml", f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                         f'<sst xmlns="{main}" count="{len(strings)}" uniqueCount="{len(strings)}">{shared}</sst>')

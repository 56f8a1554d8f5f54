#!/usr/bin/env python3
"""Makes the inputs of the study's end-to-end cases, tests/e2e/study-cases/,
from one real export, exports/flexmap3d_quan_native.csv (FLEXMAP 3D, three
analytes; see exports/SOURCES.md for its origin and licence):

  python3 tests/e2e/make_study_cases.py

Each generated plate keeps the export's standards, backgrounds, two
controls and two samples (the second on the first three plates only), so
that one sample is measured on every plate and another on some. The
controls' values are moved off a guide, written as an earlier study's
guide_set.txt, by chosen numbers of guide SDs, plate by plate, so that each
Westgard rule is broken by one plate:

  control 1: 1-2s on plate 2, 1-3s on plate 4, 2-2s on plate 7, R-4s on 8
  control 2: 4-1s on plate 7, 10-x on plate 10

A last file is no export at all, to be listed as not imported.

A second study scales each plate's values by a few percent and gives the
standards their dilutions (1, 3, 9, ...: the series of their expected
concentrations), for nMFI against the standard at 1:27, a guide from its
first plates, and two plates of one name in two folders.

A third study has two plates that the study accepts: one without antigen 3
(its fit ends 0) and one with it, whose standards fail the fit's checks (its
fit ends 2), so that the study ends 2 and names that plate. Then record the
cases' expected output with record_cases.py.
"""
import csv
import io
import pathlib
import shutil

E2E = pathlib.Path(__file__).resolve().parent
SOURCE = E2E / "exports" / "flexmap3d_quan_native.csv"
CASES = E2E / "study-cases"

# The guide's SD, as a fraction of a control's mean value.
SD_FRACTION = 0.05
# Each plate's distance from the guide mean, in guide SDs.
CONTROL_1 = [0, 2.5, 0.3, 3.5, 0.2, 2.5, 2.5, -2.5, 0.1, -0.2]
CONTROL_2 = [0.5, 0.5, 0.5, 1.5, 1.5, 1.5, 1.5, 0.5, 0.5, 0.5]
CONTROLS = {"control 1": CONTROL_1, "control 2": CONTROL_2}
KEPT_SAMPLES = {"sample 1"}
FIRST_PLATES_ONLY = {"sample 8"}
# The blocks whose rows hold a control's values as the study reads them.
MOVED_BLOCKS = {"Net MFI", "Median", "Avg Net MFI"}


def read_rows():
    text = SOURCE.read_bytes().decode("utf-8")
    return list(csv.reader(io.StringIO(text, newline="")))


def sample_of(row, block):
    """The sample a row of a per-well or per-sample block holds, or None."""
    if not row or block is None:
        return None
    if row[0].endswith(")") and "(" in row[0] and len(row) > 1:
        return row[1]
    if block.startswith("Avg") or block in ("%CV Replicates",):
        return row[0] if row[0] not in ("Sample", "") else None
    return None


def kept(sample, plate):
    if sample is None:
        return True
    if sample.startswith("Standard") or sample.startswith("Background") or sample in CONTROLS:
        return True
    return sample in KEPT_SAMPLES or (sample in FIRST_PLATES_ONLY and plate <= 3)


def plate_rows(rows, plate, scale=1.0, dilutions=False, batch=None, day=None):
    out = []
    block = None
    header = None
    for row in rows:
        if len(row) > 1 and row[0] == "DataType:":
            block = row[1]
            header = None
            out.append(row)
            continue
        if row and row[0] in ("Location", "Sample") and block is not None:
            header = row
            out.append(row)
            continue
        if row and row[0] == "Batch":
            row = [row[0], batch or f"plate{plate}"] + row[2:]
        if row and row[0] == "Date" and len(row) > 2:
            row = [row[0], f"04/{(day or plate) + 12}/2020"] + row[2:]
        if row and row[0] == "BatchStartTime":
            row = [row[0], f"4/{(day or plate) + 12}/2020 12:09:09 PM"] + row[2:]
        sample = sample_of(row, block)
        if not kept(sample, plate):
            continue
        if dilutions and block == "Dilution Factor" and sample and sample.startswith("Standard") and len(row) > 2:
            row = row[:2] + [str(3 ** (int(sample[len("Standard"):]) - 1))] + row[3:]
        if scale != 1.0 and block in MOVED_BLOCKS and header is not None and sample is not None:
            first = 2 if header[0] == "Location" else 1
            row = list(row)
            for at in range(first, len(row)):
                name = header[at] if at < len(header) else ""
                if name.startswith("antigen") and row[at] != "":
                    row[at] = f"{float(row[at]) * scale:.2f}"
        if sample in CONTROLS and block in MOVED_BLOCKS and header is not None:
            factor = 1 + SD_FRACTION * CONTROLS[sample][plate - 1]
            first = 2 if header[0] == "Location" else 1
            row = list(row)
            for at in range(first, len(row)):
                name = header[at] if at < len(header) else ""
                if name.startswith("antigen") and row[at] != "":
                    row[at] = f"{float(row[at]) * factor:.2f}"
        out.append(row)
    return out


def without_analyte(rows, analyte):
    """`rows` without the column of `analyte` in every block that names it."""
    out = []
    dropped = None
    for row in rows:
        if row and row[0] in ("Location", "Sample"):
            dropped = row.index(analyte) if analyte in row else None
        elif len(row) > 1 and row[0] == "DataType:":
            dropped = None
        out.append(row if dropped is None or dropped >= len(row) else row[:dropped] + row[dropped + 1:])
    return out


def write_csv(path, rows):
    buffer = io.StringIO(newline="")
    writer = csv.writer(buffer, quoting=csv.QUOTE_ALL, lineterminator="\r\n")
    writer.writerows(rows)
    path.write_bytes(buffer.getvalue().encode("utf-8"))


def guide_set(rows):
    """Each control's mean Net MFI per analyte on the source plate."""
    values = {}
    block = None
    header = None
    for row in rows:
        if len(row) > 1 and row[0] == "DataType:":
            block = row[1]
            continue
        if row and row[0] == "Location":
            header = row
            continue
        if block == "Net MFI" and row and row[0].endswith(")") and row[1] in CONTROLS:
            for at, name in enumerate(header):
                if name.startswith("antigen"):
                    values.setdefault((name, row[1]), []).append(float(row[at]))
    lines = ["Analyte\tMetric\tMean\tSD\tPlates"]
    for (analyte, control) in sorted(values):
        mean = sum(values[(analyte, control)]) / len(values[(analyte, control)])
        lines.append(f"{analyte}\t{control} value\t{mean!r}\t{mean * SD_FRACTION!r}\t20")
    return "\n".join(lines) + "\n"


def main():
    rows = read_rows()
    case = CASES / "study_every_rule_against_an_earlier_guide_set"
    shutil.rmtree(case / "in", ignore_errors=True)
    exports = case / "in" / "exports"
    exports.mkdir(parents=True)
    for plate in range(1, len(CONTROL_1) + 1):
        write_csv(exports / f"plate{plate}.csv", plate_rows(rows, plate))
    (exports / "plate11.csv").write_bytes(b"not an export\r\n")
    (case / "in" / "guide_set.txt").write_text(guide_set(rows))
    (case / "args").write_text("--statistic\nNet MFI\n--controls\ncontrol (\\d+)\n--guide-set\nguide_set.txt\n"
                               "-j\n3\nexports\n")
    print(f"wrote {case.relative_to(E2E)}/in and args")

    case = CASES / "study_guide_from_first_plates_with_nmfi"
    shutil.rmtree(case / "in", ignore_errors=True)
    plates = [("run-a", "P1", 1, 1.0), ("run-a", "P2", 2, 1.03), ("run-a", "P10", 3, 0.97), ("run-b", "P2", 4, 1.12)]
    for folder, name, number, scale in plates:
        (case / "in" / folder).mkdir(parents=True, exist_ok=True)
        # Each plate its own batch and day, as the importer's plate.txt gives
        # the study its name and run; the values are plate 1's, scaled.
        rows_of_plate = plate_rows(rows, 1, scale, dilutions=True, batch=name, day=number)
        write_csv(case / "in" / folder / f"{name}.csv", rows_of_plate)
    (case / "args").write_text("--statistic\nNet MFI\n--nmfi\n1:27\n--keep\nfirst\n--guide-plates\n3\n"
                               "--rules\n1-3s,2-2s\nrun-a\nrun-b\n")
    print(f"wrote {case.relative_to(E2E)}/in and args")

    case = CASES / "study_names_each_plate_whose_fit_needs_a_look"
    shutil.rmtree(case / "in", ignore_errors=True)
    (case / "in").mkdir(parents=True)
    write_csv(case / "in" / "clean.csv", without_analyte(plate_rows(rows, 1, batch="clean", day=1), "antigen 3"))
    write_csv(case / "in" / "looked.csv", plate_rows(rows, 1, 1.03, batch="looked", day=2))
    (case / "args").write_text("--statistic\nNet MFI\n--rules\n1-3s\nclean.csv\nlooked.csv\n")
    print(f"wrote {case.relative_to(E2E)}/in and args")


if __name__ == "__main__":
    main()

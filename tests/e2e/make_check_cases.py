#!/usr/bin/env python3
"""Writes the input folders of the fitter's plate-check cases (fit-cases/checks_*/in/).

One small plate, one analyte: two background wells, seven standards and two
targets and a control in duplicate, every value on a known curve. Each case
changes the plate so that it fails one check, and only that one. The expected
outputs are the fitter's own, recorded once and read by hand.

    python3 tests/e2e/make_check_cases.py
"""
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent / "fit-cases"
ANALYTE = "IL-6"
A, B, C, D, F = 20.0, 30000.0, 300.0, -1.1, 1.0


def value(x):
    return A + B / (1 + (x / C) ** D) ** F


LEVELS = [3000 / 3**n for n in range(7)]


def base():
    wells = [("B", "Background0", "A1", 12.0), ("B", "Background0", "A2", 14.0)]
    for n, x in enumerate(LEVELS):
        for column, spread in ((1, 1.005), (2, 0.995)):
            wells.append((f"S{n + 1}", f"Standard{n + 1}", f"{'BCDEFGH'[n]}{column}", value(x) * spread))
    for id_, name, x, rows in (("X1", "Donor 7", 100, "AB"), ("X2", "Donor 9", 2000, "CD"), ("C1", "Control1", 500, "EF")):
        for row, spread in zip(rows, (1.03, 0.97)):
            wells.append((id_, name, f"{row}3", value(x) * spread))
    return {
        "wells": wells,
        "counts": {well: 100 for _, _, well, _ in wells},
        "range": (400, 600),
        "args": [],
    }


def number(x):
    return f"{x:.1f}"


def write(name, plate):
    folder = ROOT / name / "in"
    folder.mkdir(parents=True, exist_ok=True)
    crlf = "\r\n"
    header = f"ID\tName\tDescription\t{ANALYTE}"
    samples = []
    for id_, sample, _, _ in plate["wells"]:
        if (id_, sample) not in samples:
            samples.append((id_, sample))
    fi = [f"Program\txPONENT", "", header] + [f"{i}\t{s}\t1\t" for i, s in samples] + ["", header]
    fi += [f"{i}\t{s}\t{w}\t{number(v)}" for i, s, w, v in plate["wells"]]
    (folder / "fi.txt").write_bytes((crlf.join(fi) + crlf).encode())
    counts = [f"ID\tName\tWell\t{ANALYTE}"] + [f"{i}\t{s}\t{w}\t{plate['counts'][w]}" for i, s, w, _ in plate["wells"]]
    (folder / "counts.txt").write_bytes((crlf.join(counts) + crlf).encode())
    low, high = plate["range"]
    controls = ["ID\tName\tAnalyte\tExpected\tLow\tHigh", f"C1\tControl1\t{ANALYTE}\t500\t{low}\t{high}"]
    (folder / "controls.txt").write_bytes((crlf.join(controls) + crlf).encode())
    replicates = {}
    for i, s, _, v in plate["wells"]:
        replicates.setdefault((i, s), []).append(number(v))
    head = f"ID\tName\t{ANALYTE}\tMeasure1\tMeasure2\tMeasure3"
    standard = plate.get("standard", lambda n: n + 1)
    calibration = [head] + [f"S{standard(n)}\tStandard{standard(n)}\t{LEVELS[n]:.10g}\t" +
                            "\t".join(replicates[(f"S{standard(n)}", f"Standard{standard(n)}")])
                            for n in range(len(LEVELS))]
    (folder / f"{ANALYTE}_calibration.txt").write_bytes((crlf.join(calibration) + crlf).encode())
    target = [head] + [f"{i}\t{s}\t1\t" + "\t".join(replicates[(i, s)]) for i, s in samples if i.startswith("X")]
    (folder / f"{ANALYTE}_target.txt").write_bytes((crlf.join(target) + crlf).encode())
    (ROOT / name / "args").write_text("".join(a + "\n" for a in plate["args"]))


def with_value(plate, well, new):
    plate["wells"] = [(i, s, w, new if w == well else v) for i, s, w, v in plate["wells"]]
    return plate


def cases():
    yield "checks_none", base()
    plate = base()
    plate["counts"]["A3"] = 20  # fails
    plate["counts"]["B3"] = 40  # warns
    yield "checks_low_beads", plate
    plate = base()
    plate["counts"]["A3"] = 20
    plate["counts"]["B3"] = 40
    plate["args"] = ["--beads-fail", "10", "--beads-warn", "25"]
    yield "checks_bead_thresholds_as_options", plate
    yield "checks_high_cv", with_value(base(), "C3", value(2000) * 1.4)
    yield "checks_background", with_value(base(), "A2", 150.0)
    plate = base()
    plate["range"] = (100, 200)
    yield "checks_control_out_of_range", plate
    # The fifth level's wells read above the fourth's: the series breaks
    # there, and its recovery is judged on a range wide enough to pass.
    plate = with_value(with_value(base(), "F1", value(LEVELS[3]) * 1.06), "F2", value(LEVELS[3]) * 1.04)
    plate["args"] = ["--recovery", "1:100000"]
    plate["range"] = (300, 900)
    yield "checks_standards_out_of_order", plate
    plate = base()
    for well in ("B1", "B2", "C1", "C2", "D1", "D2"):
        plate["counts"][well] = 30
    plate["counts"]["E1"] = 30
    yield "checks_plate_to_be_repeated", plate
    # A break at the sixth level (G wells) with the standards numbered from
    # the lowest level up (S1 the most dilute): the level judged is the
    # concentrations' neighbour, whatever the IDs' numbers say.
    plate = with_value(with_value(base(), "G1", value(LEVELS[4]) * 1.06), "G2", value(LEVELS[4]) * 1.04)
    plate["args"] = ["--recovery", "1:100000"]
    plate["range"] = (300, 900)
    plate["standard"] = lambda n: len(LEVELS) - n
    plate["wells"] = [(f"S{len(LEVELS) + 1 - int(i[1:])}", f"Standard{len(LEVELS) + 1 - int(i[1:])}", w, v)
                      if i.startswith("S") else (i, sn, w, v) for i, sn, w, v in plate["wells"]]
    yield "checks_standards_out_of_order_numbered_upwards", plate
    # A range with Low = High, as exports write where none was entered: no
    # range, a note, and the control is not judged (nor failed) by it.
    plate = base()
    plate["range"] = (500, 500)
    yield "checks_control_range_that_is_none", plate
    plate = with_value(base(), "B1", value(LEVELS[0]) * 1.15)
    yield "checks_recovery_with_qc_status_0", dict(plate, args=["--qc-status", "0"])


for name, plate in cases():
    write(name, plate)

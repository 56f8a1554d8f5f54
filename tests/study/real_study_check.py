#!/usr/bin/env python3
"""Checks the study's tables against the exports themselves, by its own
reading of the exports and its own arithmetic, on two studies:

  python3 tests/study/real_study_check.py STUDY

1. The real study in tests/study/real_study/ (three MAGPIX plates, each with
   its layout workbook beside it; analysis off, so --relative-units; nMFI
   against the standard at 1/400): study.txt must hold every well x analyte
   of every plate's Median block with the export's own text as its Value,
   the plates in the order of their BatchStartTime (read with the day and
   month order the export's other dates show) with that time as Run, every
   curve fitted; nMFI must be exactly 1 at 1/400 and every other value over
   that well's; the between-plate spread of the other standards is measured
   raw and as nMFI (printed, not judged). levey_jennings.txt's EC50, AUC and top standard must be
   what the standards' values and the curves give, with the guide of every
   plate and the rules' flags computed here.
2. The recorded ten-plate study with two controls
   (tests/e2e/study-cases/study_every_rule_against_an_earlier_guide_set):
   each control's value on each plate must be the mean of its wells' Net
   MFI in the export, and every Rule and Verdict what the Westgard rules
   give against the earlier guide_set.txt.

Prints the figures; exits 1 on any difference.
"""
import csv
import datetime
import io
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

REPOSITORY = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
REAL = os.path.join(REPOSITORY, "tests", "study", "real_study")
RULE_CASE = os.path.join(REPOSITORY, "tests", "e2e", "study-cases", "study_every_rule_against_an_earlier_guide_set")
RULE_ORDER = ["1-2s", "1-3s", "2-2s", "R-4s", "4-1s", "10-x"]
failures = []


def fail(text):
    if len(failures) < 40:
        print("  DIFFERS: " + text)
    failures.append(text)


def close(a, b, rel=1e-12):
    return a == b or abs(a - b) <= rel * max(abs(a), abs(b))


def read_export(path, block):
    """The header's fields by key, the analytes and, per well, its sample and values (as text) of `block`."""
    rows = list(csv.reader(io.StringIO(open(path, encoding="utf-8-sig", newline="").read())))
    header = {}
    for row in rows:
        if row and row[0] == "Results":
            break
        if row and row[0]:
            header.setdefault(row[0], row[1:])
    wells = {}
    analytes = []
    inside = False
    for row in rows:
        if len(row) > 1 and row[0] == "DataType:":
            inside = row[1] == block
            columns = None
            continue
        if not inside:
            continue
        if row and row[0] == "Location":
            columns = row
            analytes = [c for c in row[2:] if c and c != "Total Events"]
            continue
        if not row or not row[0]:
            if wells:
                inside = False
            continue
        well = re.match(r"\d+\(\d+,([A-P]\d+)\)", row[0]).group(1)
        wells[well] = (row[1], {columns[k]: row[k] for k in range(2, len(columns)) if columns[k] in analytes})
    return header, analytes, wells


def run_start(header):
    """BatchStartTime as ISO, day and month told apart by the header's dates that read one way only."""
    dates = re.findall(r"(?<!\d)(\d{1,2})/(\d{1,2})/\d{4}", " ".join(",".join(v) for v in header.values()))
    month_first = any(int(b) > 12 for a, b in dates)
    day_first = any(int(a) > 12 for a, b in dates)
    assert month_first != day_first, "the export's dates read both ways or neither"
    text = header["BatchStartTime"][0]
    form = "%m/%d/%Y %I:%M:%S %p" if month_first else "%d/%m/%Y %I:%M:%S %p"
    return datetime.datetime.strptime(text, form).isoformat()


def read_table(path):
    with open(path, encoding="utf-8", newline="") as f:
        lines = [line.rstrip("\r\n").split("\t") for line in f if line.strip("\r\n")]
    return [dict(zip(lines[0], line)) for line in lines[1:]]


def westgard(zs, rules):
    """The rules each point breaks, looking back over the points before it; a missing point is no point."""
    out, seen = [], []
    for z in zs:
        if z is None or not math.isfinite(z):
            out.append([])
            continue
        seen.append(z)
        broken = set()
        if abs(z) > 2:
            broken.add("1-2s")
        if abs(z) > 3:
            broken.add("1-3s")
        if len(seen) >= 2:
            a, b = seen[-2], seen[-1]
            if (a > 2 and b > 2) or (a < -2 and b < -2):
                broken.add("2-2s")
            if (a > 2 and b < -2) or (a < -2 and b > 2):
                broken.add("R-4s")
        if len(seen) >= 4 and (all(p > 1 for p in seen[-4:]) or all(p < -1 for p in seen[-4:])):
            broken.add("4-1s")
        if len(seen) >= 10 and (all(p > 0 for p in seen[-10:]) or all(p < 0 for p in seen[-10:])):
            broken.add("10-x")
        out.append([r for r in RULE_ORDER if r in broken and r in rules])
    return out


def check_rules(lj, guides, rules, what):
    """Every Rule and Verdict of levey_jennings.txt against the rules computed from its values and `guides`."""
    series = {}
    for row in lj:
        series.setdefault((row["Analyte"], row["Metric"]), []).append(row)
    counts = {"ok": 0, "warn": 0, "fail": 0, "no guide": 0}
    for key, rows in series.items():
        guide = guides.get(key)
        guided = guide is not None and guide[1] > 0
        if guided:
            zs = [(float(r["Value"]) - guide[0]) / guide[1] if r["Value"] else None for r in rows]
            flags = westgard(zs, rules)
        else:
            flags = [[] for _ in rows]
        for row, broken in zip(rows, flags):
            verdict = "no guide" if not guided else ("fail" if any(r != "1-2s" for r in broken) else
                                                    "warn" if broken else "ok")
            counts[verdict] += 1
            if row["Rule"] != ", ".join(broken) or row["Verdict"] != verdict:
                fail("%s: %s %s on %s: Rule %r Verdict %r, the rules give %r %r" % (
                    what, key[0], key[1], row["Plate"], row["Rule"], row["Verdict"], ", ".join(broken), verdict))
            if guided and (not close(float(row["Mean"]), guide[0]) or not close(float(row["SD"]), guide[1])):
                fail("%s: %s %s: guide %s %s, computed %r %r" % (what, key[0], key[1], row["Mean"], row["SD"],
                                                                  guide[0], guide[1]))
    return counts


def real_study(study, work):
    folder = os.path.join(work, "real")
    shutil.copytree(REAL, os.path.join(folder, "exports"))
    ran = subprocess.run([study, "--relative-units", "--nmfi", "1/400", "-o", "study", "exports"], cwd=folder,
                         capture_output=True, text=True)
    print("real study: status %d" % ran.returncode)
    if "so 1-3s cannot break on them" not in ran.stderr:
        fail("the study does not say that its guide of three plates cannot break 1-3s on them")
    out = os.path.join(folder, "study")
    long = read_table(os.path.join(out, "study.txt"))
    plates_table = read_table(os.path.join(out, "plates.txt"))
    lj = read_table(os.path.join(out, "levey_jennings.txt"))

    exports = {}
    for name in sorted(os.listdir(REAL)):
        if name.endswith("_xponent.csv"):
            header, analytes, wells = read_export(os.path.join(REAL, name), "Median")
            plate = header["Batch"][0]
            import openpyxl
            sheet = openpyxl.load_workbook(os.path.join(REAL, name[:-4] + "_layout.xlsx")).active
            layout = {}
            for row in list(sheet.iter_rows(values_only=True))[1:]:
                for column, label in enumerate(row[1:], 1):
                    layout["%s%d" % (row[0], column)] = str(label)
            exports[plate] = {"run": run_start(header), "analytes": analytes, "wells": wells, "layout": layout}

    # Every well x analyte, the export's own text, in run order, with its Run.
    order = sorted(exports, key=lambda p: exports[p]["run"])
    seen_order = []
    for row in long:
        if not seen_order or seen_order[-1] != row["Plate"]:
            seen_order.append(row["Plate"])
    if seen_order != order:
        fail("study.txt's plates are in the order %r, their run times give %r" % (seen_order, order))
    rows_by = {}
    for row in long:
        key = (row["Plate"], row["Well"], row["Analyte"])
        if key in rows_by:
            fail("study.txt holds %r twice" % (key,))
        rows_by[key] = row
        if row["Run"] != exports.get(row["Plate"], {}).get("run"):
            fail("%r: Run %r, the export's BatchStartTime %r" % (key, row["Run"], exports[row["Plate"]]["run"]))
    expected = 0
    for plate, e in exports.items():
        for well, (sample, values) in e["wells"].items():
            for analyte in e["analytes"]:
                expected += 1
                row = rows_by.get((plate, well, analyte))
                if row is None:
                    fail("study.txt has no row for %s %s %s" % (plate, well, analyte))
                elif row["Value"] != values[analyte]:
                    fail("%s %s %s: Value %r, the export's %r" % (plate, well, analyte, row["Value"], values[analyte]))
    if len(long) != expected:
        fail("study.txt holds %d rows, the exports %d wells x analytes" % (len(long), expected))
    print("  study.txt: %d rows; the exports' Median blocks: %d wells x analytes over %d plates (%s analytes)" % (
        len(long), expected, len(exports), ", ".join(str(len(e["analytes"])) for e in exports.values())))
    print("  run order: %s" % ", ".join("%s %s" % (p, exports[p]["run"]) for p in order))

    # Every curve fitted.
    fitted = sum(1 for r in plates_table if r["Outcome"] == "fitted")
    wanted = sum(len(e["analytes"]) for e in exports.values())
    if fitted != wanted or len(plates_table) != wanted:
        fail("plates.txt: %d of %d rows fitted, the exports hold %d plate x analytes" % (
            fitted, len(plates_table), wanted))
    print("  curves: %d of %d plate x analytes fitted" % (fitted, wanted))

    # nMFI: each value over the same plate's 1/400 standard; exactly 1 there.
    reference = {}
    for plate, e in exports.items():
        wells_at = [w for w, label in e["layout"].items() if label == "1/400"]
        for analyte in e["analytes"]:
            values = [float(e["wells"][w][1][analyte]) for w in wells_at]
            reference[(plate, analyte)] = sum(values) / len(values)
    ones = 0
    for (plate, well, analyte), row in rows_by.items():
        if exports[plate]["layout"].get(well) == "1/400":
            ones += row["nMFI"] == "1"
            if row["nMFI"] != "1":
                fail("%s %s %s: nMFI %r at the reference standard" % (plate, well, analyte, row["nMFI"]))
        elif float(row["nMFI"]) != float(row["Value"]) / reference[(plate, analyte)]:
            fail("%s %s %s: nMFI %r, the value over the reference %r" % (
                plate, well, analyte, row["nMFI"], float(row["Value"]) / reference[(plate, analyte)]))
    print("  nMFI: exactly 1 on all %d reference wells (every plate x analyte); every other value over its "
          "plate's reference" % ones)

    # The between-plate spread of the other standards, raw and as nMFI.
    raw_cv, nmfi_cv, raw_ratio, nmfi_ratio = [], [], [], []
    shared = set.intersection(*(set(e["analytes"]) for e in exports.values()))
    dilutions = sorted({label for e in exports.values() for label in e["layout"].values()
                        if label.startswith("1/") and label != "1/400"}, key=lambda d: int(d[2:]))
    falls = 0
    by_dilution = {}
    for analyte in sorted(shared):
        for dilution in dilutions:
            raw, nmfi = [], []
            for plate, e in exports.items():
                wells_at = [w for w, label in e["layout"].items() if label == dilution]
                for w in wells_at:
                    row = rows_by[(plate, w, analyte)]
                    raw.append(float(row["Value"]))
                    nmfi.append(float(row["nMFI"]))
            if len(raw) < 2:
                continue
            raw_cv.append(statistics.stdev(raw) / statistics.mean(raw))
            nmfi_cv.append(statistics.stdev(nmfi) / statistics.mean(nmfi))
            raw_ratio.append(max(raw) / min(raw))
            nmfi_ratio.append(max(nmfi) / min(nmfi))
            falls += nmfi_cv[-1] < raw_cv[-1]
            by_dilution.setdefault(dilution, []).append((raw_cv[-1], nmfi_cv[-1]))
    print("  between-plate spread of the other %d standards x %d analytes: CV median %.1f%% raw, %.1f%% as nMFI "
          "(mean %.1f%% and %.1f%%); highest/lowest plate median %.3fx raw, %.3fx as nMFI; the spread falls for "
          "%d of %d" % (len(dilutions), len(shared), 100 * statistics.median(raw_cv),
                        100 * statistics.median(nmfi_cv), 100 * statistics.mean(raw_cv),
                        100 * statistics.mean(nmfi_cv), statistics.median(raw_ratio),
                        statistics.median(nmfi_ratio), falls, len(raw_cv)))
    print("  by dilution, CV median raw -> nMFI: " + ", ".join(
        "%s %.1f%% -> %.1f%%" % (d, 100 * statistics.median(r for r, n in v), 100 * statistics.median(n for r, n in v))
        for d, v in by_dilution.items()))
    # A measurement, not a claim: whether one well's normalisation lowers the
    # spread depends on how much of it is the plates' and how much the wells'.

    # The standards' metrics from the values and the curves, the guide of
    # every plate, and the rules.
    curves = {(r["Plate"], r["Analyte"]): r for r in plates_table}
    computed = {}
    for plate, e in exports.items():
        standards = sorted(((int(label[2:]), w) for w, label in e["layout"].items() if label.startswith("1/")),
                           reverse=True)
        for analyte in e["analytes"]:
            levels = [(math.log10(1 / d), float(e["wells"][w][1][analyte])) for d, w in standards]
            auc = sum((levels[k][0] - levels[k - 1][0]) * (levels[k][1] + levels[k - 1][1]) / 2
                      for k in range(1, len(levels)))
            c, d, f = (float(curves[(plate, analyte)][p] or 1) for p in ("C", "D", "F"))
            computed[(analyte, "EC50", plate)] = c * (2 ** (1 / f) - 1) ** (1 / d)
            computed[(analyte, "AUC", plate)] = auc
            computed[(analyte, "top standard", plate)] = levels[-1][1]
    metrics = 0
    for row in lj:
        key = (row["Analyte"], row["Metric"], row["Plate"])
        if key not in computed:
            fail("levey_jennings.txt has %r, which the exports do not give" % (key,))
        elif not close(float(row["Value"]), computed[key]):
            fail("%r: %s, computed %r" % (key, row["Value"], computed[key]))
        metrics += 1
    if metrics != len(computed):
        fail("levey_jennings.txt holds %d metrics, the exports give %d" % (metrics, len(computed)))
    guides = {}
    for (analyte, metric, plate), value in computed.items():
        guides.setdefault((analyte, metric), []).append(value)
    guides = {k: (statistics.mean(v), statistics.stdev(v) if len(v) > 1 else 0.0) for k, v in guides.items()}
    counts = check_rules(lj, guides, RULE_ORDER, "real study")
    print("  levey_jennings.txt: %d metrics (EC50, AUC, top standard per plate x analyte; the plates have no "
          "controls), each within 1e-12 of this script's; verdicts %r" % (metrics, counts))


def rule_case(study, work):
    folder = os.path.join(work, "rules")
    shutil.copytree(os.path.join(RULE_CASE, "in"), folder)
    args = open(os.path.join(RULE_CASE, "args")).read().split("\n")[:-1]
    ran = subprocess.run([study] + args, cwd=folder, capture_output=True, text=True)
    print("ten plates with two controls (%s): status %d" % (os.path.basename(RULE_CASE), ran.returncode))
    lj = read_table(os.path.join(folder, "study", "levey_jennings.txt"))
    guides = {(r["Analyte"], r["Metric"]): (float(r["Mean"]), float(r["SD"]))
              for r in read_table(os.path.join(folder, "guide_set.txt"))}
    controls = {}
    for name in os.listdir(os.path.join(folder, "exports")):
        header, analytes, wells = read_export(os.path.join(folder, "exports", name), "Net MFI")
        if "Batch" not in header:
            continue  # the file that is no export
        plate = header["Batch"][0]
        for well, (sample, values) in wells.items():
            if re.fullmatch(r"control (\d+)", sample):
                for analyte in analytes:
                    controls.setdefault((analyte, sample + " value", plate), []).append(float(values[analyte]))
    checked = 0
    for row in lj:
        key = (row["Analyte"], row["Metric"], row["Plate"])
        if key in controls:
            mean = sum(controls[key]) / len(controls[key])
            checked += 1
            if float(row["Value"]) != mean:
                fail("%r: %s, the export's wells give %r" % (key, row["Value"], mean))
    if checked != len(controls):
        fail("levey_jennings.txt holds %d control values, the exports give %d" % (checked, len(controls)))
    counts = check_rules(lj, guides, RULE_ORDER, "ten plates")
    print("  %d control values exactly the mean of their wells in the exports; %d rows' rules and verdicts as "
          "computed here: %r" % (checked, len(lj), counts))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    study = os.path.abspath(sys.argv[1])
    try:
        import openpyxl  # noqa: F401  the layouts are read with it
    except ImportError:
        print("openpyxl is not installed: the real study's check is skipped")
        return
    with tempfile.TemporaryDirectory() as work:
        real_study(study, work)
        rule_case(study, work)
    print("%d differences" % len(failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

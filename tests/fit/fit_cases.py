#!/usr/bin/env python3
"""The fitter's end-to-end cases in tests/e2e/fit-cases/.

  python3 tests/fit/fit_cases.py inputs             writes every case's in/ and args
                                                    anew (and removes expected/)
  python3 tests/fit/fit_cases.py expected FITTER    writes every case's expected/ from
                                                    a run of the fitter at FITTER

The inputs come from known curves with noise from a fixed seed, so they are
the same bytes on every run. The expected files are what the program wrote:
after a change to the fit, write them again and read the diff (`git diff
tests/e2e/fit-cases`) before committing it; a change beyond the last digits
of the numbers is a change of behaviour.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

REPOSITORY = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CASES = os.path.join(REPOSITORY, "tests", "e2e", "fit-cases")


def inputs(root):
    def curve(x, a, b, c, d, f): return a + b / (1 + (x / c) ** d) ** f
    def write(path, text):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', newline='') as fh: fh.write(text)
    def cal(analyte, rows):
        t = "ID\tName\t%s\tMeasure1\tMeasure2\tMeasure3\r\n" % analyte
        for i, (conc, vals) in enumerate(rows):
            t += "S%d\tStandard%d\t%s\t%s\r\n" % (i + 1, i + 1, conc, "\t".join(vals))
        return t
    def tgt(analyte, rows):
        t = "ID\tName\t%s\tMeasure1\tMeasure2\tMeasure3\r\n" % analyte
        for i, (desc, vals) in enumerate(rows):
            t += "X%d\tSample%d\t%s\t%s\r\n" % (i + 1, i + 1, desc, "\t".join(vals))
        return t
    def fmt(v): return ("%.1f" % v)
    rng = random.Random(20261223)
    def series(top, n=8, step=3.0): return [top / step ** i for i in range(n)]
    def noisy(v, cv=0.03): return v * (1 + rng.gauss(0, cv))
    P = dict(a=30.0, b=25000.0, c=200.0, d=-1.1, f=0.8)   # rising curve
    def standards(p, concs, reps=2, cv=0.03):
        return [(repr(c) if c != int(c) else str(int(c)), [fmt(noisy(curve(c, **p), cv)) for _ in range(reps)]) for c in concs]
    def targets(p, concs, reps=2):
        return [("donor %d" % (i + 1), [fmt(noisy(curve(c, **p))) for _ in range(reps)]) for i, c in enumerate(concs)]
    def case(name, files, args=""):
        for fn, text in files.items(): write(os.path.join(root, name, "in", fn), text)
        if args: write(os.path.join(root, name, "args"), args)
    concs = [4000, 1333.3, 444.4, 148.1, 49.4, 16.5, 5.5, 1.8]
    # a normal plate: two analytes, one rising and one falling, and dilutions
    Q = dict(a=21000.0, b=-20800.0, c=80.0, d=-1.3, f=1.0)  # a competitive, falling curve
    tconcs = [2.5, 30.0, 300.0, 2500.0, 9000.0, 0.3]
    case("normal_plate", {
        "IL-6_calibration.txt": cal("IL-6", standards(P, concs)),
        "IL-6_target.txt": tgt("IL-6", targets(P, tconcs)),
        "Cortisol_calibration.txt": cal("Cortisol", standards(Q, concs)),
        "Cortisol_target.txt": tgt("Cortisol", targets(Q, tconcs)),
        "dilutions.txt": "ID\tDilution\r\nB\t\r\nS1\t1\r\nX1\t1\r\nX2\t2\r\nX3\t4\r\nX4\t10\r\nX5\t100\r\nX6\t1\r\n",
    })
    # flat: the standards hold no curve
    case("edge_flat", {
        "Flat_calibration.txt": cal("Flat", [(str(c), [fmt(noisy(100.0)), fmt(noisy(100.0))]) for c in concs]),
        "Flat_target.txt": tgt("Flat", [("donor 1", ["101.0", "99.0"])]),
    })
    # too few levels for a 5PL
    case("edge_too_few_levels", {
        "Few_calibration.txt": cal("Few", standards(P, concs[:3])),
        "Few_target.txt": tgt("Few", targets(P, [500.0])),
    })
    # every value missing
    case("edge_all_values_missing", {
        "Lost_calibration.txt": cal("Lost", [(str(c), ["---", "***"]) for c in concs[:4]] + [(str(c), ["NaN", ""]) for c in concs[4:]]),
        "Lost_target.txt": tgt("Lost", [("donor 1", ["---", "NaN"])]),
    })
    # a high-dose hook: the top standards fall back
    hook = standards(P, concs)
    hook[0] = (hook[0][0], [fmt(curve(concs[2], **P) * 0.8), fmt(curve(concs[2], **P) * 0.82)])
    hook[1] = (hook[1][0], [fmt(curve(concs[2], **P) * 0.95), fmt(curve(concs[2], **P) * 0.97)])
    case("edge_high_dose_hook", {
        "Hook_calibration.txt": cal("Hook", hook),
        # donor 3 reads as the hooked top standard does (its truth far above it)
        "Hook_target.txt": tgt("Hook", targets(P, [20.0, 1500.0]) + [("donor 3", hook[0][1])]),
    })
    # values beyond the asymptotes: above the top, below the bottom
    case("edge_beyond_asymptotes", {
        "Edge_calibration.txt": cal("Edge", standards(P, concs)),
        "Edge_target.txt": tgt("Edge", [("donor 1", ["5.0", "12.0"]), ("donor 2", ["90000.0", "30000.0"]), ("donor 3", [fmt(curve(0.5, **P)), fmt(curve(9000, **P))])]),
    })
    # values at or below 0
    zero = standards(P, concs)
    zero[6] = (zero[6][0], ["0", zero[6][1][1]])
    zero[7] = (zero[7][0], ["-3.5", "-0.0"])
    case("edge_values_at_or_below_zero", {
        "Zero_calibration.txt": cal("Zero", zero),
        "Zero_target.txt": tgt("Zero", [("donor 1", ["-2.0", "0"]), ("donor 2", [fmt(curve(100, **P)), "-1"])]),
    })
    # a target file without its calibration file, beside a complete analyte
    case("edge_target_without_calibration", {
        "Full_calibration.txt": cal("Full", standards(P, concs)),
        "Full_target.txt": tgt("Full", targets(P, [30.0])),
        "Orphan_target.txt": tgt("Orphan", targets(P, [30.0])),
    })
    # options: 4PL, no weights, a narrower recovery range, one analyte of two, a dilutions file named
    four = dict(a=40.0, b=30000.0, c=150.0, d=-1.0, f=1.0)
    case("options_4pl_unweighted_recovery_analyte", {
        "A_calibration.txt": cal("A", standards(four, concs, cv=0.06)),
        "A_target.txt": tgt("A", targets(four, [10.0, 100.0, 1000.0])),
        "B_calibration.txt": cal("B", standards(four, concs)),
        "B_target.txt": tgt("B", targets(four, [10.0])),
        "plate2_dilutions.txt": "ID\tDilution\r\nX1\t2\r\nX2\t2\r\nX3\t5\r\n",
    }, "--model=4pl\n-w\nnone\n--recovery\n80:120\n--dilutions\nplate2_dilutions.txt\nA\n")
    # the instrument's curves instead of the fit
    case("options_curves_given", {
        "IL-6_calibration.txt": cal("IL-6", standards(P, concs)),
        "IL-6_target.txt": tgt("IL-6", targets(P, [2.5, 30.0, 300.0])),
        "Orphan_target.txt": tgt("Orphan", targets(P, [30.0])),
        "instrument_curves.txt": "Analyte\tModel\tWeights\tA\tB\tC\tD\tF\tR2\tStandards\tLLOQ\tULOQ\tOutcome\r\nIL-6\t5pl\t1/y2\t30\t25000\t200\t-1.1\t0.8\t\t\t\t\tgiven\r\nOrphan\t5pl\t1/y2\t30\t25000\t200\t-1.1\t0.8\t\t\t\t\tgiven\r\nTNF\t5pl\t1/y2\t10\t9000\t50\t-1\t1\t\t\t\t\tfitted\r\nIL-10\t5pl\t1/y2\t\t\t\t\t\t\t3\t\t\ttoo few levels\r\n",
    }, "--curves\ninstrument_curves.txt\n")
    case("options_bad_model", {"A_calibration.txt": cal("A", standards(four, concs))}, "--model\n6pl\n")
    case("refused_no_calibration_files", {"A_target.txt": tgt("A", targets(four, [10.0]))})
    case("refused_unknown_analyte", {"A_calibration.txt": cal("A", standards(four, concs))}, "Nope\n")
    case("refused_bad_dilution", {"A_calibration.txt": cal("A", standards(four, concs)), "A_target.txt": tgt("A", targets(four, [10.0])),
          "dilutions.txt": "ID\tDilution\r\nX1\t1:10\r\n"})
    os.makedirs(os.path.join(root, "options_help"), exist_ok=True); write(os.path.join(root, "options_help", "args"), "--help\n")
    os.makedirs(os.path.join(root, "options_version_short"), exist_ok=True); write(os.path.join(root, "options_version_short", "args"), "-V\n")
    # the converter's own output for repeated and odd rows (its assembly case)
    conv = os.path.join(REPOSITORY, "tests/e2e/cases/assembly_replicates_and_ids/expected/files")
    case("converter_output_repeated_standard", {n: open(os.path.join(conv, n), newline="").read() for n in sorted(os.listdir(conv))})
    # an expected concentration file whose units row makes one analyte of two relative
    case("units_relative_for_one_analyte_of_two", {
        "IgG_calibration.txt": cal("IgG", standards(P, concs)),
        "IgG_target.txt": tgt("IgG", targets(P, [30.0])),
        "IL-6_calibration.txt": cal("IL-6", standards(P, concs)),
        "IL-6_target.txt": tgt("IL-6", targets(P, [30.0])),
        "exp_conc.txt": "Program\txPONENT\r\n\r\nID\tName\tDescription\tIgG\tIL-6\r\nunits\t\t\t1/dilution\tpg/mL\r\n"
                        "S1\tStandard1\t\t4000\t4000\r\n\r\nID\tName\tDescription\tIgG\tIL-6\r\n",
    })
    # as many points as the 5PL's parameters, and four levels for five parameters
    case("edge_too_few_points", {
        "Five_calibration.txt": cal("Five", standards(P, concs[:5], reps=1)),
        "Four_calibration.txt": cal("Four", standards(P, concs[:4])),
    })
    # no standard has an expected concentration
    case("edge_no_expected_concentrations", {
        "Blank_calibration.txt": cal("Blank", [("", ["100.0", "110.0"]), ("n/a", ["900.0", "950.0"])]),
    })
    # the report's heading from plate.txt (rows in another order, a field it
    # does not know, one left empty), its axes from the statistic and the
    # units row, a standard at 0 and targets flagged below the LLOQ and beyond
    zero2 = standards(P, concs)
    zero2[7] = (zero2[7][0], ["0", zero2[7][1][1]])
    case("report_plate_and_units", {
        "IL-6_calibration.txt": cal("IL-6", zero2),
        "IL-6_target.txt": tgt("IL-6", targets(P, [30.0, 300.0]) + [("donor 3", [fmt(curve(1.0, **P)), "5.0"])]),
        "exp_conc.txt": "Program\txPONENT\r\n\r\nID\tName\tDescription\tIL-6\r\nunits\t\t\tpg/mL\r\n"
                        "S1\tStandard1\t\t4000\r\n",
        "plate.txt": "Field\tValue\r\nPlate\tPlate 7 & <friends>\r\nExport\tplate7.csv\r\nFormat\txPONENT CSV\r\n"
                     "Statistic\tNet MFI\r\nInstrument\tFLEXMAP 3D\r\nSerial\tFM3DD12345\r\nSoftware\txPONENT 4.3\r\n"
                     "Run\t2026-11-03T09:41:00\r\nOperator\t\r\nLocation\tlab 2\r\nWells\t22\r\nAnalytes\t1\r\n",
    })


def expected(exe, root):
    for case in sorted(os.listdir(root)):
        c = os.path.join(root, case)
        work = tempfile.mkdtemp()
        inputs = {}
        for fn in os.listdir(os.path.join(c, "in")) if os.path.isdir(os.path.join(c, "in")) else []:
            shutil.copy(os.path.join(c, "in", fn), work); inputs[fn] = open(os.path.join(c, "in", fn), 'rb').read()
        args = []
        if os.path.exists(os.path.join(c, "args")):
            t = open(os.path.join(c, "args")).read()
            args = t.split("\n")
            if args and args[-1] == "": args = args[:-1]
        r = subprocess.run(["luminex-prep-fit"] + args, cwd=work, capture_output=True, executable=exe)
        exp = os.path.join(c, "expected"); shutil.rmtree(exp, ignore_errors=True); os.makedirs(os.path.join(exp, "files"))
        open(os.path.join(exp, "stdout"), 'wb').write(r.stdout)
        if r.stderr: open(os.path.join(exp, "stderr"), 'wb').write(r.stderr)
        open(os.path.join(exp, "status"), 'w').write("%d\n" % r.returncode)
        for fn in os.listdir(work):
            b = open(os.path.join(work, fn), 'rb').read()
            if inputs.get(fn) != b: open(os.path.join(exp, "files", fn), 'wb').write(b)
        if not os.listdir(os.path.join(exp, "files")): os.rmdir(os.path.join(exp, "files"))
        print(case, r.returncode)
        shutil.rmtree(work)


if __name__ == "__main__":
    if len(sys.argv) == 2 and sys.argv[1] == "inputs":
        shutil.rmtree(CASES, ignore_errors=True)
        inputs(CASES)
    elif len(sys.argv) == 3 and sys.argv[1] == "expected":
        expected(os.path.abspath(sys.argv[2]), CASES)
    else:
        sys.exit(__doc__)

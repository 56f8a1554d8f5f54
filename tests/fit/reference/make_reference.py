#!/usr/bin/env python3
"""Writes tests/fit/reference_fits.h: synthetic standard curves and their
weighted least-squares optima found by SciPy, an implementation independent
of the fit under test.

    python3 tests/fit/reference/make_reference.py > tests/fit/reference_fits.h

The curve is y = a + b / (1 + (x/c)^d)^f with b > 0, c > 0, f > 0 (f = 1 for
four parameters). Weights are 1/y^2 of each measured value, or none. Every
case is fitted from a dense grid of starting points with
scipy.optimize.least_squares (trust region reflective, b, c and f on log
scales so that they stay positive), and the lowest sum of squares is kept.
Needs numpy and scipy; the tests need only the header it writes.
"""
import itertools
import math

import numpy as np
from scipy.optimize import least_squares


def curve(p, x):
    a, b, c, d, f = p
    with np.errstate(all="ignore"):
        return a + b / (1.0 + (x / c) ** d) ** f


def weights_of(y, weighting):
    if weighting == "none":
        return np.ones_like(y)
    return np.where(y == 0, 1.0, 1.0 / y**2)


def wss(p, x, y, weighting):
    return float(np.sum(weights_of(y, weighting) * (y - curve(p, x)) ** 2))


def fit(x, y, model, weighting):
    root_w = np.sqrt(weights_of(y, weighting))
    five = model == "5pl"

    def unpack(q):
        return [q[0], math.exp(q[1]), math.exp(q[2]), q[3], math.exp(q[4]) if five else 1.0]

    def residuals(q):
        with np.errstate(all="ignore"):
            r = root_w * (y - curve(unpack(q), x))
        return np.where(np.isfinite(r), r, 1e150)

    lx = np.log(x)
    low, high = lx.min(), lx.max()
    best = None
    for mid, slope, asym in itertools.product(
        np.linspace(low, high, 9),
        [-4, -2, -1.2, -0.7, -0.4, 0.4, 0.7, 1.2, 2, 4],
        [0.1, 0.3, 1, 3, 10] if five else [1],
    ):
        # a and b by linear least squares for this shape, as a start.
        h = 1.0 / (1.0 + np.exp(slope * (lx - mid))) ** asym
        design = np.stack([np.ones_like(h), h], axis=1) * root_w[:, None]
        (a0, b0), *_ = np.linalg.lstsq(design, root_w * y, rcond=None)
        if not b0 > 0:
            continue
        q0 = [a0, math.log(b0), mid, slope] + ([math.log(asym)] if five else [])
        try:
            sol = least_squares(residuals, q0, method="trf", x_scale="jac", xtol=1e-15, ftol=1e-15,
                                gtol=1e-15, max_nfev=4000)
        except ValueError:
            continue
        p = unpack(sol.x)
        s = wss(p, x, y, weighting)
        if np.isfinite(s) and (best is None or s < best[0]):
            best = (s, p)
    return best


def intervals(p, x, y, model, weighting, values):
    """95% intervals of the concentration at `values`: the delta method on
    log concentration, with numerical derivatives, s^2 (J'WJ)^-1 in
    (a, b, c, d, f) and Student's t for the residual degrees of freedom."""
    from scipy.stats import t as student

    k = 5 if model == "5pl" else 4
    root_w = np.sqrt(weights_of(y, weighting))

    def model_at(q):
        full = list(q) + ([] if k == 5 else [1.0])
        return curve(full, x)

    def log_inverse(q, v):
        a, b, c, d, f = list(q) + ([] if k == 5 else [1.0])
        u = (v - a) / b
        return math.log(c) + math.log(u ** (-1.0 / f) - 1.0) / d

    q = np.array(p[:k], dtype=float)
    jac = np.empty((len(x), k))
    for j in range(k):
        step = 1e-6 * max(abs(q[j]), 1e-12)
        up, down = q.copy(), q.copy()
        up[j] += step
        down[j] -= step
        jac[:, j] = root_w * (model_at(up) - model_at(down)) / (2 * step)
    s2 = wss(p, x, y, weighting) / (len(x) - k)
    cov = s2 * np.linalg.inv(jac.T @ jac)
    quantile = student.ppf(0.975, len(x) - k)
    out = []
    for v in values:
        grad = np.empty(k)
        for j in range(k):
            step = 1e-6 * max(abs(q[j]), 1e-12)
            up, down = q.copy(), q.copy()
            up[j] += step
            down[j] -= step
            grad[j] = (log_inverse(up, v) - log_inverse(down, v)) / (2 * step)
        half = quantile * math.sqrt(grad @ cov @ grad)
        if half > 20:  # an interval too wide to compare usefully
            continue
        centre = math.exp(log_inverse(q, v))
        out.append((v, centre * math.exp(-half), centre * math.exp(half)))
    return out


def series(top, levels, factor, replicates):
    return np.repeat(top / factor ** np.arange(levels), replicates)


def case(name, truth, model, weighting, x, noise, rng, hook=0):
    y = curve(truth, x)
    y = y * (1.0 + noise * rng.standard_normal(len(x)))
    if hook:
        # The top standards fall back (a high-dose hook).
        top = x >= np.sort(np.unique(x))[-hook]
        y[top] = y[top] * np.linspace(0.55, 0.6, top.sum())
    return name, truth, model, weighting, x, y


def main():
    rng = np.random.default_rng(20261223)
    cases = [
        case("rising 5PL, 1/y2", [20, 20000, 300, -1.3, 0.6], "5pl", "1/y2", series(20000, 10, 3, 2), 0.05, rng),
        case("falling 5PL, 1/y2", [50, 15000, 100, 1.1, 1.8], "5pl", "1/y2", series(5000, 10, 3, 2), 0.05, rng),
        case("rising 5PL, none", [5, 30000, 1500, -0.9, 2.5], "5pl", "none", series(50000, 8, 4, 3), 0.03, rng),
        case("rising 4PL, 1/y2", [10, 25000, 800, -1.0, 1.0], "4pl", "1/y2", series(30000, 10, 3, 2), 0.05, rng),
        case("falling 4PL, none", [100, 8000, 50, 1.4, 1.0], "4pl", "none", series(2000, 9, 2.5, 2), 0.04, rng),
        case("rising 5PL, no noise", [15, 18000, 250, -1.7, 0.8], "5pl", "1/y2", series(10000, 10, 3, 1), 0.0, rng),
        case("high-dose hook, 5PL", [30, 22000, 400, -1.2, 1.0], "5pl", "1/y2", series(40000, 10, 3, 2), 0.04, rng,
             hook=2),
    ]
    print("// Written by tests/fit/reference/make_reference.py from SciPy's fits; do not edit.")
    print("#ifndef LUMINEX_PREP_TESTS_FIT_REFERENCE_FITS_H")
    print("#define LUMINEX_PREP_TESTS_FIT_REFERENCE_FITS_H")
    print()
    print("#include <array>")
    print("#include <vector>")
    print()
    print('#include "fit/curve_fit.h"')
    print('#include "fit/logistic_curve.h"')
    print()
    print("namespace luminex::reference {")
    print()
    print("struct ReferenceFit {")
    print("    const char* name;")
    print("    CurveModel model;")
    print("    CurveWeights weights;")
    print("    LogisticCurve truth;")
    print("    std::vector<CurvePoint> points;")
    print("    double weightedSumOfSquares;  // SciPy's optimum")
    print("    LogisticCurve optimum;")
    print("    // Values with the 95% interval of their concentration at SciPy's optimum.")
    print("    std::vector<std::array<double, 3>> intervals;")
    print("};")
    print()
    print("inline const std::vector<ReferenceFit>& referenceFits() {")
    print("    static const std::vector<ReferenceFit> fits = {")
    for name, truth, model, weighting, x, y in cases:
        s, p = fit(x, y, model, weighting)
        m = "CurveModel::FiveParameter" if model == "5pl" else "CurveModel::FourParameter"
        w = "CurveWeights::InverseSquare" if weighting == "1/y2" else "CurveWeights::None"
        print(f'        {{"{name}", {m}, {w},')
        print("         {" + ", ".join(repr(float(v)) for v in truth) + "},")
        print("         {")
        for xi, yi in zip(x, y):
            print(f"             {{{float(xi)!r}, {float(yi)!r}}},")
        print("         },")
        print(f"         {s!r},")
        print("         {" + ", ".join(repr(float(v)) for v in p) + "},")
        values = [curve(p, np.array([level]))[0] for level in np.unique(x)[1:-1:3]] if s > 1e-20 else []
        print("         {")
        for v, low, high in intervals(p, x, y, model, weighting, values):
            print(f"             {{{float(v)!r}, {low!r}, {high!r}}},")
        print("         }},")
    print("    };")
    print("    return fits;")
    print("}")
    print()
    print("}  // namespace luminex::reference")
    print()
    print("#endif")


if __name__ == "__main__":
    main()

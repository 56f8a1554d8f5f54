// Reading the fitter's files for drawing: the curves (one row per analyte),
// a value's place on its curve, the points a fitted curve is drawn through
// and the bead counts, by their column names, so that a column added later
// does not move the others. The concentrations and the QC findings are read
// as they are (readHeaded).
import { readCalibration } from './calibration.js';
import { readHeaded } from './tables.js';

const number = (text) => (text === undefined || text === '' ? NaN : Number(text));
// The points a curve is drawn through.
const CURVE_STEPS = 160;

// The analytes' curves by analyte name: the parameters, limits and outcome.
export function readCurves(text) {
  const curves = new Map();
  const { columns, rows } = readHeaded(text);
  for (const row of rows) {
    curves.set(row.Analyte, {
      ...Object.fromEntries(columns.map((column) => [column, row[column]])),
      A: number(row.A), B: number(row.B), C: number(row.C), D: number(row.D), F: number(row.F),
      LLOQ: number(row.LLOQ), ULOQ: number(row.ULOQ), fitted: row.Outcome === 'fitted',
    });
  }
  return curves;
}

// A value's place on its curve: the measured value, at the concentration
// before dilution.
export function placeOnCurve(row) {
  const value = number(row.Value);
  const concentration = number(row.Concentration);
  const dilution = row.Dilution === undefined || row.Dilution === '' ? 1 : number(row.Dilution);
  const x = concentration / dilution;
  return Number.isFinite(value) && value > 0 && Number.isFinite(x) && x > 0 ? { x, y: value } : null;
}

// The concentrations a fitted curve is drawn at: evenly spaced on the log
// axis from half the least to twice the greatest concentration the chart
// shows (the standards of the calibration file's text `calibration`, the
// targets of the analyte's concentrations rows `rows` placed on the curve);
// none when the chart shows no value.
export function curveConcentrations(calibration, rows) {
  const xs = [...readCalibration(calibration).standards.flatMap((s) => s.points.map((p) => p.x)),
    ...rows.filter((row) => row.Role !== 'standard').map(placeOnCurve).filter(Boolean).map((p) => p.x)]
    .filter((x) => Number.isFinite(x) && x > 0);
  if (xs.length === 0) return [];
  const low = Math.min(...xs) / 2;
  const high = Math.max(...xs) * 2;
  return Array.from({ length: CURVE_STEPS + 1 }, (_, i) => low * (high / low) ** (i / CURVE_STEPS));
}

// The points each fitted curve of curves.txt's text is drawn through, by
// analyte: { analyte: [{ x, y }] }, those whose value is a number above zero
// (the axes are logarithmic); no entry for an analyte without a fitted curve
// or without a value to draw. `calibrationOf(analyte)` is its calibration
// file's text; `valuesAt(curve, xs)` the curve's values at `xs` as the
// fitter computes them (the page holds no rule of the curve's form).
export function fittedCurvePoints(curvesText, concentrationsText, calibrationOf, valuesAt) {
  const rowsOf = new Map();
  for (const row of readHeaded(concentrationsText).rows) {
    if (!rowsOf.has(row.Analyte)) rowsOf.set(row.Analyte, []);
    rowsOf.get(row.Analyte).push(row);
  }
  const points = {};
  for (const [analyte, curve] of readCurves(curvesText)) {
    if (!curve.fitted) continue;
    const xs = curveConcentrations(calibrationOf(analyte), rowsOf.get(analyte) ?? []);
    if (xs.length === 0) continue;
    const ys = valuesAt(curve, xs);
    points[analyte] = xs.map((x, i) => ({ x, y: ys[i] })).filter(({ y }) => Number.isFinite(y) && y > 0);
  }
  return points;
}

// Bead counts by well, by analyte, from counts.txt (ID, Name, Well, then one
// column per analyte).
export function readCounts(text) {
  const byAnalyte = new Map();
  const { columns, rows } = readHeaded(text);
  for (const analyte of columns.slice(3)) byAnalyte.set(analyte, new Map());
  for (const row of rows) {
    for (const analyte of columns.slice(3)) byAnalyte.get(analyte).set(row.Well, number(row[analyte]));
  }
  return byAnalyte;
}

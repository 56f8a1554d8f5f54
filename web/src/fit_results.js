// Reading the fitter's files for drawing: the curves (one row per analyte),
// a value's place on its curve and the bead counts, by their column names, so
// that a column added later does not move the others. The concentrations and
// the QC findings are read as they are (readHeaded).
import { readHeaded } from './tables.js';

const number = (text) => (text === undefined || text === '' ? NaN : Number(text));

// The fitted curve y = A + B / (1 + (x/C)^D)^F at x > 0.
export function curveValue(curve, x) {
  return curve.A + curve.B / (1 + (x / curve.C) ** curve.D) ** curve.F;
}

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

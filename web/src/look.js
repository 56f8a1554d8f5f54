// The look at one analyte: its standards with the fitted curve, its targets
// placed on the curve with the limits of quantification, its flags and QC
// findings, a plate map, and the concentrations table sorted and filtered.
import {
  Chart, Legend, LinearScale, LineController, LineElement, LogarithmicScale, PointElement, ScatterController, Tooltip,
} from 'chart.js';
import { readCalibration } from './calibration.js';
import { placeOnCurve } from './fit_results.js';
import { roleOf } from './tables.js';

Chart.register(ScatterController, LineController, LinearScale, LogarithmicScale, PointElement, LineElement, Tooltip,
  Legend);

const TABLE_ROWS = 500;
// The concentrations table's columns of measured and computed numbers, shown
// short (the others, as IDs and wells, as they are).
const NUMERIC_COLUMNS = new Set(['Value', 'Concentration', 'Expected', 'Recovery', 'Low95', 'High95', 'CV', 'Mean', 'SD']);
const COLOURS = { standard: '#1a5fb4', curve: '#1c1c1c', target: '#2e7d32', flagged: '#e66100', limit: '#a51d2d' };
let chart = null;
// One formatter for every tick: making one is slower than formatting.
const GROUPED = new Intl.NumberFormat('en');
const NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

// A number of the programs' files as the page shows it: 4 significant
// digits (the integer part whole), so that a table reads at a glance; the
// files keep every digit. Any other text as it is.
export function shownNumber(text) {
  const value = typeof text === 'number' ? text : NUMBER.test(text ?? '') ? Number(text) : NaN;
  if (!Number.isFinite(value)) return typeof text === 'number' ? String(text) : text ?? '';
  if (Math.abs(value) >= 1e4 && Math.abs(value) < 1e21) return String(Math.round(value));
  return String(Number(value.toPrecision(4)));
}

// A power of ten as a log axis's tick: 0.0001, never 0.
const powerOfTen = (value) => (value >= 1 ? GROUPED.format(value) : String(Number(value.toPrecision(1))));

// Chart.js compiles its drawing code and measures its fonts on its first
// chart: one drawn off the page while the programs load spares the first
// real curve that wait.
export function warmUpDrawing() {
  const canvas = document.createElement('canvas');
  canvas.width = 640;
  canvas.height = 400;
  const points = [{ x: 0.1, y: 10 }, { x: 10, y: 1000 }, { x: 1000, y: 20000 }];
  const warm = new Chart(canvas, {
    type: 'scatter',
    data: { datasets: [{ label: 'standards', data: points }, { label: 'curve', data: points, showLine: true }] },
    options: {
      animation: false,
      responsive: false,
      scales: { x: { type: 'logarithmic', title: { display: true, text: 'x' }, ticks: { callback: (v) => GROUPED.format(v) } },
        y: { type: 'logarithmic', title: { display: true, text: 'y' } } },
    },
  });
  warm.destroy();
}

const logRange = (values) => {
  const finite = values.filter((v) => Number.isFinite(v) && v > 0);
  return finite.length === 0 ? null : [Math.min(...finite), Math.max(...finite)];
};

// Draws `analyte`: `calibration` is its calibration file's text, `curve` its
// row of curves.txt (or undefined), `rows` its rows of concentrations.txt,
// `curvePoints` the points its fitted curve is drawn through, as the module
// computed them (fittedCurvePoints; undefined when there are none). Returns
// { chart: whether anything was drawn, note: the values not drawn }. The
// canvas's `drawnCurve` holds the curve's points as drawn (none: empty), for
// whoever reads the page's state, as its tests do.
export function drawAnalyte(canvas, analyte, calibration, curve, rows, statistic, curvePoints) {
  if (chart) chart.destroy();
  chart = null;
  const { standards, undrawn } = readCalibration(calibration);
  const standardPoints = standards.flatMap((s) => s.points.map((p) => ({ ...p, label: `${s.id} ${s.name}` })));
  const targets = rows.filter((row) => row.Role !== 'standard')
    .map((row) => ({ row, point: placeOnCurve(row) })).filter(({ point }) => point);
  const datasets = [{
    label: 'standards', data: standardPoints, backgroundColor: COLOURS.standard, borderColor: COLOURS.standard,
    pointRadius: 3.5,
  }];
  const ys = [...standardPoints.map((p) => p.y), ...targets.map((t) => t.point.y)];
  canvas.drawnCurve = [];
  if (curve?.fitted && curvePoints) {
    const line = curvePoints.map(({ x, y }) => ({ x, y, label: 'fitted curve' }));
    canvas.drawnCurve = curvePoints;
    datasets.push({ label: `fitted ${curve.Model ?? ''} curve`.replace('  ', ' '), data: line, showLine: true,
      pointRadius: 0, borderColor: COLOURS.curve, borderWidth: 1.5 });
  }
  const plain = targets.filter((t) => !t.row.Flag);
  const flagged = targets.filter((t) => t.row.Flag);
  const targetPoint = ({ row, point }) => ({
    ...point,
    label: `${row.ID} ${row.Name}${row.Flag ? ` (${row.Flag})` : ''}`,
    at: row.Dilution && Number(row.Dilution) !== 1
      ? `${shownNumber(point.x)} in the well, diluted 1:${shownNumber(row.Dilution)} (${shownNumber(row.Concentration)} in the sample, as the table gives it)`
      : `${shownNumber(point.x)}`,
  });
  if (plain.length) {
    datasets.push({ label: 'targets', data: plain.map(targetPoint), backgroundColor: COLOURS.target,
      borderColor: COLOURS.target, pointStyle: 'triangle', pointRadius: 4 });
  }
  if (flagged.length) {
    datasets.push({ label: 'targets with a flag', data: flagged.map(targetPoint), backgroundColor: COLOURS.flagged,
      borderColor: COLOURS.flagged, pointStyle: 'crossRot', pointRadius: 5, borderWidth: 2 });
  }
  const yRange = logRange(ys);
  for (const [name, value] of [['LLOQ', curve?.LLOQ], ['ULOQ', curve?.ULOQ]]) {
    if (Number.isFinite(value) && value > 0 && yRange) {
      datasets.push({ label: `${name} ${shownNumber(value)}`, data: [{ x: value, y: yRange[0] / 1.5, label: name },
        { x: value, y: yRange[1] * 1.5, label: name }], showLine: true, pointRadius: 0, borderColor: COLOURS.limit,
      borderDash: name === 'LLOQ' ? [6, 4] : [2, 3], borderWidth: 1.5 });
    }
  }
  canvas.setAttribute('aria-label', `${analyte}: ${standardPoints.length} standard values`
    + `${curve?.fitted ? ', the fitted curve' : ''}, ${targets.length} target values on it; measured value against `
    + 'concentration, both on logarithmic axes');
  const undrawnNote = () => {
    const counts = [...undrawn].map(([reason, count]) => `${count} ${reason}`);
    return counts.length === 0 ? '' : `Standard values not drawn (not a number above zero): ${counts.join(', ')}.`;
  };
  if (standardPoints.length === 0 && targets.length === 0) return { chart: false, note: undrawnNote() };
  const tick = (value) => {
    const exponent = Math.log10(value);
    return Math.abs(exponent - Math.round(exponent)) < 1e-9 ? powerOfTen(value) : '';
  };
  const tooltip = (item) => {
    const { raw } = item;
    if (raw.label === 'fitted curve' || raw.label === 'LLOQ' || raw.label === 'ULOQ') {
      return `${raw.label}: concentration ${shownNumber(raw.x)}`;
    }
    const at = raw.at ?? `${shownNumber(raw.x)} expected`;
    return `${raw.label}: concentration ${at}; ${statistic || 'value'} ${shownNumber(raw.y)}`;
  };
  chart = new Chart(canvas, {
    type: 'scatter',
    data: { datasets },
    options: {
      animation: false,
      responsive: true,
      maintainAspectRatio: false,
      scales: {
        x: { type: 'logarithmic', title: { display: true, text: `concentration of ${analyte}`, font: { size: 13 } },
          ticks: { callback: tick, maxRotation: 0 } },
        y: { type: 'logarithmic', title: { display: true, text: `measured value (${statistic || 'FI'})`, font: { size: 13 } },
          ticks: { callback: tick } },
      },
      plugins: {
        legend: { position: 'top', labels: { boxWidth: 14, font: { size: 12 } } },
        tooltip: { callbacks: { label: tooltip } },
      },
    },
  });
  return { chart: true, note: undrawnNote() };
}

const WELL = /^([A-Pa-p])(\d{1,2})$/;
const ROLE_MARKS = { standard: 'S', control: 'C', background: 'B', target: '', other: '?' };
const BEAD_COLOURS = { none: '#eee', fail: '#f29b8f', warn: '#f8d57e', pass: '#9fd78f' };
const BEAD_MARKS = { none: '–', fail: '✕', warn: '!', pass: '' };

// A plate map of the wells, coloured by bead count when `counts` (well →
// count) is known, else by role; `failing` wells are outlined. A grid a
// keyboard can walk: every place of the plate a cell (its number of columns
// in the container's data-columns), each labelled with its well, sample and
// bead count, so that nothing is told by colour or by pointing alone.
export function drawPlate(container, wells, counts, failing, thresholds) {
  container.replaceChildren();
  delete container.dataset.columns;
  const placed = wells.map((w) => ({ ...w, at: WELL.exec(w.well) })).filter((w) => w.at);
  if (placed.length === 0) return 'The wells are not named as a plate\'s (A1 to P24), so no plate map is drawn.';
  const big = placed.some((w) => w.at[1].toUpperCase() > 'H' || Number(w.at[2]) > 12);
  const [rows, columns] = big ? [16, 24] : [8, 12];
  container.style.gridTemplateColumns = `1.2em repeat(${columns}, 1fr)`;
  container.dataset.columns = String(columns);
  const byWell = new Map(placed.map((w) => [`${w.at[1].toUpperCase()}${Number(w.at[2])}`, w]));
  const line = () => {
    const row = document.createElement('div');
    row.setAttribute('role', 'row');
    row.className = 'plate-row';
    container.appendChild(row);
    return row;
  };
  const cell = (row, className, text, role) => {
    const div = document.createElement('div');
    div.className = className;
    div.textContent = text;
    div.setAttribute('role', role);
    row.appendChild(div);
    return div;
  };
  const heads = line();
  cell(heads, 'label', '', 'columnheader');
  for (let c = 1; c <= columns; c += 1) cell(heads, 'label', String(c), 'columnheader');
  const roleColours = { standard: '#9cc3f0', control: '#d4b8f0', background: '#cfcfcf', target: '#bfe3b4', other: '#eee' };
  const fareWords = { none: 'no bead count', fail: 'fails', warn: 'warns', pass: '' };
  for (let r = 0; r < rows; r += 1) {
    const letter = String.fromCharCode(65 + r);
    const row = line();
    cell(row, 'label', letter, 'rowheader');
    for (let c = 1; c <= columns; c += 1) {
      const name = `${letter}${c}`;
      const well = byWell.get(name);
      if (!well) {
        cell(row, 'well empty', '', 'gridcell').setAttribute('aria-label', `${name}: no well`);
        continue;
      }
      const count = counts?.get(well.well);
      const role = roleOf(well.id);
      let colour = roleColours[role];
      // A mark as well as a colour: the role's letter, or how the bead
      // count fares.
      let mark = ROLE_MARKS[role];
      let label = `${name}: ${well.id} ${well.name} (${role})`;
      if (counts) {
        const fares = !Number.isFinite(count) ? 'none' : count < thresholds.fail ? 'fail' : count < thresholds.warn ? 'warn' : 'pass';
        colour = BEAD_COLOURS[fares];
        mark = BEAD_MARKS[fares];
        label += `, ${Number.isFinite(count) ? `${count} beads` : 'no beads counted'}${fares === 'fail' || fares === 'warn'
          ? ` (${fareWords[fares]}: below ${fares === 'fail' ? thresholds.fail : thresholds.warn})` : ''}`;
      }
      if (failing.has(well.well)) label += ', a QC finding';
      const div = cell(row, `well${failing.has(well.well) ? ' failing' : ''}`, mark, 'gridcell');
      div.setAttribute('aria-label', label);
      div.style.background = colour;
    }
  }
  return counts
    ? `Bead counts: ✕ red below ${thresholds.fail}, ! yellow below ${thresholds.warn}, plain green from ${thresholds.warn}, – none; wells with a QC finding are outlined.`
    : 'Wells by role: S blue standards, C purple controls, B grey backgrounds, plain green targets. (Bead counts show when the import wrote counts.txt.)';
}

// The concentrations table: `rows` filtered by `keep`, sorted by `sort`
// ({ column, descending }), the first 500 shown; the numbers of the columns
// in `numeric` (default: the measured and computed ones of
// concentrations.txt and results.txt) shown short. Returns the note to show.
export function fillTable(table, columns, rows, keep, sort, onSort, numeric = null) {
  const chosen = rows.filter(keep);
  const shortened = numeric ?? NUMERIC_COLUMNS;
  if (sort.column && columns.includes(sort.column)) {
    const numeric = chosen.every((row) => row[sort.column] === '' || Number.isFinite(Number(row[sort.column])));
    const compare = numeric
      ? (a, b) => (a[sort.column] === '' ? Infinity : Number(a[sort.column])) - (b[sort.column] === '' ? Infinity : Number(b[sort.column]))
      : (a, b) => a[sort.column].localeCompare(b[sort.column]);
    chosen.sort((a, b) => (sort.descending ? -compare(a, b) : compare(a, b)));
  }
  const head = document.createElement('tr');
  for (const column of columns) {
    const th = document.createElement('th');
    th.textContent = column;
    th.dataset.column = column;
    th.tabIndex = 0;
    th.setAttribute('aria-sort', sort.column === column ? (sort.descending ? 'descending' : 'ascending') : 'none');
    th.addEventListener('click', () => onSort(column));
    th.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' || event.key === ' ') {
        event.preventDefault();
        onSort(column);
      }
    });
    head.appendChild(th);
  }
  const body = document.createDocumentFragment();
  for (const row of chosen.slice(0, TABLE_ROWS)) {
    const tr = document.createElement('tr');
    for (const column of columns) {
      const td = document.createElement('td');
      const text = row[column];
      const shown = shortened.has(column) ? shownNumber(text) : text;
      td.textContent = shown;
      if (shown !== text) td.title = text;
      if ((column === 'Flag' || column === 'QC') && row[column]) td.className = 'flagged';
      tr.appendChild(td);
    }
    body.appendChild(tr);
  }
  table.replaceChildren(head, body);
  return chosen.length > TABLE_ROWS ? `The first ${TABLE_ROWS} of ${chosen.length} values; the zip holds them all.`
    : `${chosen.length} values.`;
}

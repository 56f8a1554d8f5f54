// The look at one analyte: its standards with the fitted curve, its targets
// placed on the curve with the limits of quantification, its flags and QC
// findings, a plate map, and the concentrations table sorted and filtered.
import {
  Chart, Legend, LinearScale, LineController, LineElement, LogarithmicScale, PointElement, ScatterController, Tooltip,
} from 'chart.js';
import { readCalibration } from './calibration.js';
import { curveValue, placeOnCurve } from './fit_results.js';
import { roleOf } from './tables.js';

Chart.register(ScatterController, LineController, LinearScale, LogarithmicScale, PointElement, LineElement, Tooltip,
  Legend);

const TABLE_ROWS = 500;
const COLOURS = { standard: '#1a5fb4', curve: '#1c1c1c', target: '#2e7d32', flagged: '#e66100', limit: '#a51d2d' };
let chart = null;
// One formatter for every tick: making one is slower than formatting.
const GROUPED = new Intl.NumberFormat('en');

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
// row of curves.txt (or undefined), `rows` its rows of concentrations.txt.
export function drawAnalyte(canvas, analyte, calibration, curve, rows, statistic) {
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
  const xs = [...standardPoints.map((p) => p.x), ...targets.map((t) => t.point.x)];
  const ys = [...standardPoints.map((p) => p.y), ...targets.map((t) => t.point.y)];
  const xRange = logRange(xs);
  if (curve?.fitted && xRange) {
    const [low, high] = [xRange[0] / 2, xRange[1] * 2];
    const line = [];
    for (let i = 0; i <= 160; i += 1) {
      const x = low * (high / low) ** (i / 160);
      const y = curveValue(curve, x);
      if (Number.isFinite(y) && y > 0) line.push({ x, y, label: 'fitted curve' });
    }
    datasets.push({ label: `fitted ${curve.Model ?? ''} curve`.replace('  ', ' '), data: line, showLine: true,
      pointRadius: 0, borderColor: COLOURS.curve, borderWidth: 1.5 });
  }
  const plain = targets.filter((t) => !t.row.Flag);
  const flagged = targets.filter((t) => t.row.Flag);
  const targetPoint = ({ row, point }) => ({ ...point, label: `${row.ID} ${row.Name}${row.Flag ? ` (${row.Flag})` : ''}` });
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
      datasets.push({ label: `${name} ${value.toPrecision(4)}`, data: [{ x: value, y: yRange[0] / 1.5, label: name },
        { x: value, y: yRange[1] * 1.5, label: name }], showLine: true, pointRadius: 0, borderColor: COLOURS.limit,
      borderDash: name === 'LLOQ' ? [6, 4] : [2, 3], borderWidth: 1.5 });
    }
  }
  canvas.setAttribute('aria-label', `${analyte}: ${standardPoints.length} standard values`
    + `${curve?.fitted ? ', the fitted curve' : ''}, ${targets.length} target values on it; measured value against `
    + 'concentration, both on logarithmic axes');
  const tick = (value) => {
    const exponent = Math.log10(value);
    return Math.abs(exponent - Math.round(exponent)) < 1e-9 ? GROUPED.format(value) : '';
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
        tooltip: { callbacks: { label: (item) => `${item.raw.label}: ${item.raw.x.toPrecision(5)}, ${item.raw.y}` } },
      },
    },
  });
  const counts = [...undrawn].map(([reason, count]) => `${count} ${reason}`);
  return counts.length === 0 ? 'Every standard value is drawn.'
    : `Standard values not drawn (not a number above zero): ${counts.join(', ')}.`;
}

const WELL = /^([A-Pa-p])(\d{1,2})$/;

// A plate map of the wells, coloured by bead count when `counts` (well →
// count) is known, else by role; `failing` wells are outlined.
export function drawPlate(container, wells, counts, failing, thresholds) {
  container.replaceChildren();
  const placed = wells.map((w) => ({ ...w, at: WELL.exec(w.well) })).filter((w) => w.at);
  if (placed.length === 0) return 'The wells are not named as a plate\'s (A1 to P24), so no plate map is drawn.';
  const big = placed.some((w) => w.at[1].toUpperCase() > 'H' || Number(w.at[2]) > 12);
  const [rows, columns] = big ? [16, 24] : [8, 12];
  container.style.gridTemplateColumns = `1.2em repeat(${columns}, 1fr)`;
  const byWell = new Map(placed.map((w) => [`${w.at[1].toUpperCase()}${Number(w.at[2])}`, w]));
  const cell = (className, text, title) => {
    const div = document.createElement('div');
    div.className = className;
    div.textContent = text;
    if (title) div.title = title;
    container.appendChild(div);
    return div;
  };
  cell('label', '');
  for (let c = 1; c <= columns; c += 1) cell('label', String(c));
  const roleColours = { standard: '#9cc3f0', control: '#d4b8f0', background: '#cfcfcf', target: '#bfe3b4', other: '#eee' };
  for (let r = 0; r < rows; r += 1) {
    const letter = String.fromCharCode(65 + r);
    cell('label', letter);
    for (let c = 1; c <= columns; c += 1) {
      const name = `${letter}${c}`;
      const well = byWell.get(name);
      if (!well) {
        cell('well empty', '', `${name}: no well`);
        continue;
      }
      const count = counts?.get(well.well);
      let colour = roleColours[roleOf(well.id)];
      let title = `${name}: ${well.id} ${well.name}`;
      if (counts) {
        colour = !Number.isFinite(count) ? '#eee' : count < thresholds.fail ? '#f29b8f' : count < thresholds.warn ? '#f8d57e' : '#9fd78f';
        title += `, ${Number.isFinite(count) ? count : 'no'} beads`;
      }
      const div = cell(`well${failing.has(well.well) ? ' failing' : ''}`, '', title);
      div.style.background = colour;
    }
  }
  return counts
    ? `Bead counts: red below ${thresholds.fail}, yellow below ${thresholds.warn}, green from ${thresholds.warn}; wells with a QC finding are outlined.`
    : 'Wells by role: blue standards, purple controls, grey backgrounds, green targets. (Bead counts show when the import wrote counts.txt.)';
}

// The concentrations table: `rows` filtered by `keep`, sorted by `sort`
// ({ column, descending }), the first 500 shown. Returns the note to show.
export function fillTable(table, columns, rows, keep, sort, onSort) {
  const chosen = rows.filter(keep);
  if (sort.column) {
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
    th.tabIndex = 0;
    th.setAttribute('aria-sort', sort.column === column ? (sort.descending ? 'descending' : 'ascending') : 'none');
    th.addEventListener('click', () => onSort(column));
    th.addEventListener('keydown', (event) => { if (event.key === 'Enter') onSort(column); });
    head.appendChild(th);
  }
  const body = document.createDocumentFragment();
  for (const row of chosen.slice(0, TABLE_ROWS)) {
    const tr = document.createElement('tr');
    for (const column of columns) {
      const td = document.createElement('td');
      td.textContent = row[column];
      if ((column === 'Flag' || column === 'QC') && row[column]) td.className = 'flagged';
      tr.appendChild(td);
    }
    body.appendChild(tr);
  }
  table.replaceChildren(head, body);
  return chosen.length > TABLE_ROWS ? `The first ${TABLE_ROWS} of ${chosen.length} values; the zip holds them all.`
    : `${chosen.length} values.`;
}

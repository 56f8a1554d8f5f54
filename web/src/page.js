// The page: choose or drop the two input files, convert them in a worker with
// the converter itself, read its console, download its files, and look at
// each analyte's standards before anyone fits a curve.
import {
  Chart, Legend, LinearScale, LineController, LineElement, LogarithmicScale, PointElement, ScatterController, Tooltip,
} from 'chart.js';
import { zipSync } from 'fflate';
import workerSource from 'worker-source';
import { readCalibration } from './calibration.js';

Chart.register(ScatterController, LineController, LinearScale, LogarithmicScale, PointElement, LineElement, Tooltip,
  Legend);

const DEFAULT_NAMES = { fi: 'fi.txt', exp: 'exp_conc.txt' };
// Above this many standards one colour serves them all, so that a study of
// many plates still draws at once.
const GROUPED_STANDARDS = 50;
const PREVIEW_LINES = 200;

const element = (id) => document.getElementById(id);
const chosen = { fi: null, exp: null };
let produced = [];
let chart = null;

const workerUrl = URL.createObjectURL(new Blob([workerSource], { type: 'text/javascript' }));

function formatSize(bytes) {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KiB`;
  return `${(bytes / 1024 / 1024).toFixed(1)} MiB`;
}

function choose(kind, file) {
  chosen[kind] = file;
  element(`${kind}-chosen`).textContent = file ? `${file.name} (${formatSize(file.size)})` : 'none chosen';
  element('convert').disabled = !(chosen.fi && chosen.exp);
}

function setUpInput(kind) {
  const input = element(`${kind}-file`);
  const zone = element(`${kind}-zone`);
  input.addEventListener('change', () => choose(kind, input.files[0] || null));
  zone.addEventListener('dragover', (event) => {
    event.preventDefault();
    zone.classList.add('dragging');
  });
  zone.addEventListener('dragleave', () => zone.classList.remove('dragging'));
  zone.addEventListener('drop', (event) => {
    event.preventDefault();
    zone.classList.remove('dragging');
    if (event.dataTransfer.files.length > 0) choose(kind, event.dataTransfer.files[0]);
  });
}

// The command line that the page runs, as a user would type it: the default
// names need no options.
function commandLineFor(fiName, expName) {
  if (fiName === DEFAULT_NAMES.fi && expName === DEFAULT_NAMES.exp) return ['luminex-prep'];
  return ['luminex-prep', '-f', fiName, '-e', expName];
}

function isProblem(stream, text) {
  return stream === 'err' || /^\*{6,7}(ERROR|WARNING)/.test(text);
}

function appendLine(stream, text) {
  const line = document.createElement('span');
  line.className = `line ${stream}${isProblem(stream, text) ? ' problem' : ''}`;
  line.dataset.stream = stream;
  line.textContent = `${text}\n`;
  element('console').appendChild(line);
}

const OUTCOMES = {
  0: ['complete', 'Complete: every file was written and nothing was reported.'],
  1: ['usage', 'Usage error (status 1): the command line was not understood.'],
  2: ['problems', 'Complete with problems (status 2): the files were written, but the messages name problems to '
    + 'look at before fitting curves (missing wells, skipped wells, files that could not be made).'],
  255: ['refused', 'Refused (status 255): no file was written. The messages say why: an input could not be read, '
    + 'or its tables do not agree. Correct the files and convert again.'],
};

function showOutcome(status, seconds) {
  const [kind, words] = OUTCOMES[status] || ['refused', `Ended with status ${status}.`];
  const outcome = element('outcome');
  outcome.className = `outcome ${kind}`;
  outcome.dataset.status = String(status);
  outcome.textContent = `${words} (${seconds.toFixed(2)} s)`;
}

function download(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function showFiles() {
  const list = element('files');
  list.replaceChildren();
  for (const file of produced) {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'file';
    button.textContent = file.name;
    button.setAttribute('aria-label', `Download ${file.name}, ${formatSize(file.bytes.length)}`);
    button.addEventListener('click', () => download(file.name, file.bytes));
    const size = document.createElement('span');
    size.className = 'size';
    size.textContent = formatSize(file.bytes.length);
    item.append(button, ' ', size);
    list.appendChild(item);
  }
  element('download-all').disabled = produced.length === 0;
  element('results').hidden = produced.length === 0;
  const analytes = produced.filter((file) => file.name.endsWith('_calibration.txt'))
    .map((file) => file.name.slice(0, -'_calibration.txt'.length));
  fillSelect(element('analyte'), analytes);
  fillSelect(element('preview-file'), produced.map((file) => file.name));
  drawChart();
  showPreview();
}

function fillSelect(select, values) {
  select.replaceChildren(...values.map((value) => new Option(value, value)));
}

function textOf(name) {
  const file = produced.find((candidate) => candidate.name === name);
  return file ? new TextDecoder().decode(file.bytes) : '';
}

function drawChart() {
  const analyte = element('analyte').value;
  if (chart) chart.destroy();
  chart = null;
  if (!analyte) return;
  const { standards, undrawn } = readCalibration(textOf(`${analyte}_calibration.txt`));
  const grouped = standards.length <= GROUPED_STANDARDS;
  const datasets = grouped
    ? standards.map((standard, index) => ({
      label: standard.id,
      data: standard.points.map((point) => ({ ...point, id: standard.id })),
      showLine: true,
      borderColor: `hsl(${(index * 47) % 360} 65% 42%)`,
      backgroundColor: `hsl(${(index * 47) % 360} 65% 42%)`,
    }))
    : [{ label: 'standards', data: standards.flatMap((s) => s.points.map((p) => ({ ...p, id: s.id }))) }];
  const canvas = element('chart');
  const pointCount = datasets.reduce((sum, set) => sum + set.data.length, 0);
  canvas.setAttribute('aria-label', `${analyte}: ${pointCount} replicate values of ${standards.length} standards, `
    + 'expected concentration against measured value, both on logarithmic axes');
  chart = new Chart(canvas, {
    type: 'scatter',
    data: { datasets },
    options: {
      animation: false,
      responsive: true,
      maintainAspectRatio: false,
      scales: {
        x: { type: 'logarithmic', title: { display: true, text: `expected concentration of ${analyte}` } },
        y: { type: 'logarithmic', title: { display: true, text: 'measured value (FI)' } },
      },
      plugins: {
        legend: { display: grouped && standards.length <= 20 },
        tooltip: { callbacks: { label: (item) => `${item.raw.id}: ${item.raw.x}, ${item.raw.y}` } },
      },
    },
  });
  const counts = [...undrawn].map(([reason, count]) => `${count} ${reason}`);
  element('undrawn').textContent = counts.length === 0 ? 'Every value is drawn.'
    : `Not drawn (not a number above zero): ${counts.join(', ')}.`;
}

function showPreview() {
  const name = element('preview-file').value;
  const table = element('preview');
  table.replaceChildren();
  if (!name) return;
  const lines = textOf(name).split('\r\n').filter((line) => line !== '');
  lines.slice(0, PREVIEW_LINES).forEach((line, index) => {
    const row = table.insertRow();
    for (const field of line.split('\t')) {
      const cell = document.createElement(index === 0 ? 'th' : 'td');
      cell.textContent = field;
      row.appendChild(cell);
    }
  });
  element('preview-note').textContent = lines.length > PREVIEW_LINES
    ? `The first ${PREVIEW_LINES} of ${lines.length} lines.` : `All ${lines.length} lines.`;
}

async function convert() {
  const button = element('convert');
  button.disabled = true;
  element('console').replaceChildren();
  element('results').hidden = true;
  produced = [];
  const outcome = element('outcome');
  outcome.className = 'outcome running';
  delete outcome.dataset.status;
  outcome.textContent = 'Converting…';
  let names = [chosen.fi.name, chosen.exp.name];
  // Two inputs of one name cannot share a folder: then they take the
  // default names.
  if (names[0] === names[1]) names = [DEFAULT_NAMES.fi, DEFAULT_NAMES.exp];
  const args = commandLineFor(names[0], names[1]);
  appendLine('command', `$ ${args.join(' ')}`);
  const inputs = [
    { name: names[0], bytes: await chosen.fi.arrayBuffer() },
    { name: names[1], bytes: await chosen.exp.arrayBuffer() },
  ];
  const worker = new Worker(workerUrl);
  worker.onmessage = ({ data }) => {
    if (data.type === 'line') {
      appendLine(data.stream, data.text);
      return;
    }
    worker.terminate();
    button.disabled = false;
    if (data.type === 'failed') {
      outcome.className = 'outcome refused';
      outcome.textContent = `The page could not run the converter: ${data.message}`;
      return;
    }
    produced = data.files;
    showOutcome(data.status, data.seconds);
    showFiles();
  };
  worker.postMessage({ arguments: args, inputs }, inputs.map((input) => input.bytes));
}

function downloadAll() {
  const entries = Object.fromEntries(produced.map((file) => [file.name, file.bytes]));
  download('luminex-prep-output.zip', zipSync(entries, { level: 6 }));
}

setUpInput('fi');
setUpInput('exp');
element('convert').addEventListener('click', convert);
element('download-all').addEventListener('click', downloadAll);
element('analyte').addEventListener('change', drawChart);
element('preview-file').addEventListener('change', showPreview);

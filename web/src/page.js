// The page: take the instrument's export (or the two prepared tables), run the
// importer, the converter and the fitter on it in a worker, as the three
// commands in one folder do, show what each says, let a person fix the roles
// and concentrations and run again, look at each analyte, and take every file
// away with the command lines that redo the run.
import workerSource from 'worker-source';
import { commandText, isProblemLine, outcomeOf } from './commands.js';
import { download, formatSize, zipAndDownload } from './downloads.js';
import { wireDropZone } from './drop_zone.js';
import { readCounts, readCurves } from './fit_results.js';
import { drawAnalyte, drawPlate, fillTable, shownNumber, warmUpDrawing } from './look.js';
import { rove } from './roving.js';
import { mergedTable, SHARED_TABLES, SharePool } from './shares.js';
import { LARGEST_INPUT, sniff } from './sniff.js';
import { setUpStudy } from './study.js';
import {
  concentrationsFileText, levelOf, readExpected, readHeaded, readSamples, readWells, ROLE_LETTERS,
  roleOf, rolesFileText, setIdRoles, splitDelimited, suggestedRoles,
} from './tables.js';

const DEFAULT_NAMES = { fi: 'fi.txt', exp: 'exp_conc.txt', layout: 'layout.csv' };
// The importer's choices for finding the standards, each an option of its
// command line, in the order the page passes them.
const PATTERNS = [['pattern-standards', '--standards'], ['pattern-controls', '--controls'],
  ['pattern-backgrounds', '--backgrounds'], ['pattern-targets', '--targets']];
// The files the page writes for the importer, named apart from every file
// the programs write.
const ROLES_FILE = 'roles.txt';
const CONCENTRATIONS_FILE = 'standard_concentrations.txt';
const COMMANDS_FILE = 'luminex-prep-commands.txt';
const FIT_FILES = { curves: 'curves.txt', concentrations: 'concentrations.txt', qc: 'qc.txt', counts: 'counts.txt',
  samples: 'results.txt', wide: 'results_wide.txt', workbook: 'results.xlsx', report: 'report.html' };
const PLATE_FILE = 'plate.txt';
const PROGRAMS = { import: 'luminex-prep-import', convert: 'luminex-prep', fit: 'luminex-prep-fit' };
const STEP_TITLES = { import: 'Importing', convert: 'Converting', fit: 'Fitting and checking' };
const PREVIEW_LINES = 100;

const element = (id) => document.getElementById(id);
const workerUrl = URL.createObjectURL(new Blob([workerSource], { type: 'text/javascript' }));

const state = {
  capabilities: null,
  chosen: { export: null, fi: null, exp: null, layout: null },
  sniffed: null,
  // The IDs the importer gave each name by itself, and those a person gave
  // (typed, loaded or applied from the importer's suggestion): a roles file
  // lists the latter.
  importerIds: null,
  roleEdits: new Map(),
  // The roles lines the importer's summary suggested, and the block it read.
  suggested: [],
  blockRead: '',
  samples: [],
  analytes: [],
  expected: new Map(),
  concentrations: { edited: false, cells: new Map() },
  produced: [],
  made: [],
  ran: [],
  stale: false,
  running: false,
  sort: { column: '', descending: false },
  takenAt: null,
  refusals: {},
  curvePoints: {},  // the fitted curves' points of the last run, by analyte (the worker's)
};

// Files by name, as text: a run's, or a folder's with its shares' tables.
function sourceOf(files) {
  const byName = new Map(files.map((file) => [file.name, file]));
  return {
    text: (name) => (byName.has(name) ? new TextDecoder().decode(byName.get(name).bytes) : ''),
    has: (name) => byName.has(name),
  };
}
const textOf = (name) => sourceOf(state.produced).text(name);

function setNext(text, { busy = false, action = null } = {}) {
  element('next-text').textContent = text;
  element('progress').hidden = !busy;
  const button = element('run');
  button.disabled = busy || !action;
  button.textContent = action ?? 'Run';
}

function note(id, text, kind = '') {
  const at = element(id);
  at.textContent = text;
  at.classList.toggle('info', kind === 'info');
}

// ---- the worker ----------------------------------------------------------

let worker = null;
let handlers = null;
// The workers that fit shares of a plate's analytes, and judge the fitter's
// command line, made once the programs are ready.
let pool = null;
function ensureWorker() {
  if (worker) return worker;
  worker = new Worker(workerUrl);
  worker.onmessage = ({ data }) => {
    if (data.type === 'warmed') warmed();
    handlers?.[data.type]?.(data);
  };
  // A worker that dies (out of memory, a crash of the module) must not leave
  // the page waiting.
  worker.onerror = (event) => {
    event.preventDefault();
    worker.terminate();
    worker = null;
    const failed = handlers?.failed;
    handlers = null;
    failed?.({ message: event.message || 'the worker stopped without a word (out of memory?)' });
  };
  return worker;
}

let warmed = () => {};
const mainWarmed = new Promise((resolve) => { warmed = resolve; });
function probe() {
  handlers = {
    capabilities: (data) => {
      state.capabilities = data;
      setIdRoles(data.idRoles);
      handlers = null;
      warmUpDrawing();
      element('statistic-hint').textContent = data.defaultStatistic
        ? `The command line's default is ${data.defaultStatistic}.`
        : 'By default the importer takes the block the instrument\'s curves were fitted on (Net MFI where xPONENT analysed the plate, FI - Bkgd in a Bio-Plex workbook that has it), else Median.';
      pool = new SharePool(workerUrl);
      // For the benchmark: when every worker has run its programs once.
      Promise.all([pool.ready, mainWarmed]).then(([size]) => { document.body.dataset.workers = String(size); });
      const [model, weights, recovery] = data.fitDefaults;
      element('model').value = model;
      element('weights').value = weights;
      element('recovery').value = recovery;
      refreshRunButton();
      // A file dropped before the programs were ready runs now.
      if ((state.chosen.export || (state.chosen.fi && state.chosen.exp)) && state.ran.length === 0) run();
    },
    failed: ({ message }) => setNext(`The page could not start its programs: ${message}`),
  };
  ensureWorker().postMessage({ type: 'probe' });
}

// ---- choosing the files ---------------------------------------------------

function clearResults() {
  state.produced = [];
  state.made = [];
  state.ran = [];
  state.stale = false;
  for (const step of ['convert', 'fit', 'look', 'take']) element(`${step}-step`).hidden = true;
  for (const step of ['import', 'convert', 'fit']) {
    element(`console-${step}`).replaceChildren();
    showOutcome(step, null);
  }
  document.body.removeAttribute('data-state');
  element('next-download').hidden = true;
  for (const link of document.querySelectorAll('.steps a')) link.className = '';
}

// Marks every result as coming from inputs that have changed since.
function markStale(what) {
  if (state.ran.length === 0 || state.running) return;
  state.stale = true;
  document.body.dataset.state = 'stale';
  for (const step of ['import', 'convert', 'fit']) {
    const outcome = element(`outcome-${step}`);
    if (outcome.textContent && !outcome.querySelector('.stale-mark')) {
      const mark = document.createElement('span');
      mark.className = 'stale-mark';
      mark.textContent = 'Out of date: ';
      outcome.prepend(mark);
      outcome.classList.add('stale');
    }
  }
  element('download-all').disabled = true;
  element('next-download').hidden = true;
  element('zip-note').textContent = 'The files below are from before your change: Run again to update them.';
  setNext(`You changed ${what}: the results below are out of date. Run again to update them.`, { action: 'Run again' });
}

function refreshRunButton() {
  const ready = state.capabilities && (state.chosen.export || (state.chosen.fi && state.chosen.exp));
  if (state.running) return;
  if (!ready) {
    setNext(state.chosen.fi || state.chosen.exp ? 'Choose the other prepared table too, or drop the instrument\'s export.'
      : 'Drop the instrument\'s export below, or choose it.');
    return;
  }
  if (state.ran.length === 0) setNext('Ready to run.', { action: 'Run' });
}

// Takes the files dropped or chosen on `zone`; an export dropped together
// with a text table takes that table as its layout.
async function take(zone, files) {
  for (const id of ['export-note', 'fi-note', 'exp-note', 'layout-note']) note(id, '');
  if (files.length === 0) return;
  if (zone === 'layout') {
    takeLayout(files);
    return;
  }
  if (state.running) {
    note(`${zone}-note`, `${files[0].name} was not taken: the page is still working on ${
      (state.chosen.export ?? state.chosen.fi).name}. Drop it again when the bar at the top says the run is done.`);
    return;
  }
  state.takenAt = performance.now();
  const [file] = files;
  const several = files.length > 1
    ? `${files.length} files were dropped here; the page took the first, ${file.name}, and left ${
      files.slice(1).map((f) => f.name).join(', ')}. ` : '';
  if (file.size > LARGEST_INPUT) {
    note(`${zone}-note`, `${several}${file.name} is ${formatSize(file.size)}: the page reads inputs up to 2 GiB. `
      + 'Convert this plate with the command line.');
    return;
  }
  if (zone === 'export' && files.length === 2 && !state.running) {
    const kinds = await Promise.all(files.map((f) => (f.size > LARGEST_INPUT ? { kind: 'large' } : sniff(f))));
    if (kinds.every((k) => k.workbook)) {
      note('export-note', `${files[0].name} and ${files[1].name} are both workbooks: the page cannot tell the export `
        + 'from the layout by their content. Drop the export here and the layout on "The plate\'s layout".');
      return;
    }
    const layoutAt = [0, 1].find((at) => kinds[1 - at].kind === 'export'
      && (kinds[at].kind === 'table' || (kinds[at].workbook && !kinds[1 - at].workbook)));
    if (layoutAt !== undefined) {
      chooseExport(files[1 - layoutAt], kinds[1 - layoutAt], files[layoutAt]);
      note('layout-note', `Taken as the layout of ${files[1 - layoutAt].name}.`, 'info');
      return;
    }
  }
  const sniffed = await sniff(file);
  if (sniffed.kind === 'binary') {
    note(`${zone}-note`, `${several}${file.name} is not a text file (its first bytes hold a zero byte, as a picture's or `
      + 'a program\'s do, and it is no workbook): it was not taken.');
    return;
  }
  if (sniffed.kind === 'export') {
    if (zone !== 'export') {
      note('export-note', `${several}${file.name} was dropped as a prepared table, but it is an instrument export `
        + '(its first field is Program, or it holds a DataType: row): the page imports it first, as '
        + 'luminex-prep-import does.', 'info');
    } else if (several) {
      note('export-note', several, 'info');
    }
    chooseExport(file, sniffed);
  } else if (zone === 'export') {
    note('export-note', `${several}${file.name} is not an instrument export: it has no Program line and no DataType: `
      + 'row. A prepared table goes into the FI file or expected concentration box.');
  } else {
    if (several) note(`${zone}-note`, several, 'info');
    chooseTable(zone, file);
  }
}

function showChosen(kind) {
  const file = state.chosen[kind];
  element(`${kind}-chosen`).textContent = file ? `${file.name} (${formatSize(file.size)})` : 'none chosen';
  element(`${kind}-zone`).classList.toggle('taken', Boolean(file));
  if (kind === 'layout') element('layout-remove').hidden = !file;
}

// A layout goes with an export: given after it, the run starts again with it.
async function takeLayout(files) {
  const [file] = files;
  if (state.running) {
    note('layout-note', `${file.name} was not taken: the page is still working. Drop it again when the run is done.`);
    return;
  }
  const sniffed = file.size > LARGEST_INPUT ? { kind: 'large' } : await sniff(file);
  if (sniffed.kind !== 'table' && !sniffed.workbook) {
    note('layout-note', `${file.name} is not a layout: ${sniffed.kind === 'export' ? 'it is an instrument export, which '
      + 'goes into the export\'s box' : sniffed.kind === 'large' ? 'it is over 2 GiB' : 'it is not a text file'}.`);
    return;
  }
  state.chosen.layout = file;
  showChosen('layout');
  if (files.length > 1) note('layout-note', `The page took the first file, ${file.name}.`, 'info');
  if (!state.chosen.export) {
    note('layout-note', `${file.name} is kept for the export: a layout goes with an instrument export.`, 'info');
    return;
  }
  run();
}

function leaveLayoutOut() {
  if (state.running) return;
  state.chosen.layout = null;
  showChosen('layout');
  note('layout-note', '');
  if (state.chosen.export) run();
}

// A new export drops the last one's layout; one given before any export
// stays for it.
function chooseExport(file, sniffed, layout = state.chosen.export ? null : state.chosen.layout) {
  clearResults();
  state.chosen = { export: file, fi: null, exp: null, layout };
  state.sniffed = sniffed;
  state.importerIds = null;
  state.roleEdits = new Map();
  state.suggested = [];
  state.blockRead = '';
  state.samples = [];
  state.concentrations = { edited: false, cells: new Map() };
  ['export', 'fi', 'exp', 'layout'].forEach(showChosen);
  fillStatistics(sniffed);
  element('import-step').hidden = false;
  element('suggested').hidden = true;
  element('samples').replaceChildren();
  element('concentrations').replaceChildren();
  run();
}

// The blocks offered: those the export holds, the command line's default
// first chosen; a workbook's or an XML document's blocks are not read before
// the import, which takes its own, so the one choice is the importer's,
// named once the import has said which block it read.
function fillStatistics(sniffed) {
  const statistic = element('statistic');
  // The importer's own choice first: an empty value gives no --statistic.
  const preferred = state.capabilities?.defaultStatistic ?? '';
  const choice = new Option(preferred || 'the one the importer takes for this export', preferred, true, true);
  if (sniffed.blocks.length === 0) {
    statistic.replaceChildren(choice);
    return;
  }
  const { blocks } = sniffed;
  statistic.replaceChildren(...blocks.map((block) => new Option(block, block, false, block === preferred)));
  if (!blocks.includes(preferred)) statistic.prepend(choice);
}

function chooseTable(kind, file) {
  state.sniffed = null;
  if (state.chosen.export) {
    state.chosen.export = null;
    state.chosen.layout = null;
    element('import-step').hidden = true;
    showChosen('export');
    showChosen('layout');
  }
  clearResults();
  state.chosen[kind] = file;
  showChosen(kind);
  if (state.chosen.fi && state.chosen.exp) run();
  else refreshRunButton();
}

function setUpZone(kind) {
  wireDropZone(element(`${kind}-file`), element(`${kind}-zone`), (files) => take(kind, files));
}

// ---- the run -------------------------------------------------------------

// An input's own name, unless the folder cannot hold it next to the
// programs' files or a command line would read it as an option.
const unusableInputName = (name) => name === '' || name === '.' || name === '..' || /[/\\\u0000]/.test(name)
  || name.startsWith('-');
const TAKEN_NAMES = new Set([DEFAULT_NAMES.fi, DEFAULT_NAMES.exp, ROLES_FILE, CONCENTRATIONS_FILE, COMMANDS_FILE,
  'dilutions.txt', 'instrument_curves.txt', 'controls.txt', 'plate.txt', 'report.html', 'results.txt',
  ...Object.values(FIT_FILES)]);
function exportName(file) {
  return unusableInputName(file.name) || TAKEN_NAMES.has(file.name) ? 'export.csv' : file.name;
}
// The layout's own name, unless the folder cannot hold it beside the
// export and the programs' files.
function layoutName(file, besides) {
  const usable = !unusableInputName(file.name) && !TAKEN_NAMES.has(file.name) && file.name !== besides;
  const workbook = /\.xlsx?$/i.exec(file.name)?.[0].toLowerCase();
  return usable ? file.name : workbook ? `layout${workbook}` : DEFAULT_NAMES.layout;
}

// The names the zip may take, best first: the plate's Batch, the name of the
// export or the FI file, each with the characters no file name may hold
// replaced; the worker holds them to the Windows name rules.
function zipNameCandidates() {
  const source = state.chosen.export ?? state.chosen.fi;
  const stem = (source?.name ?? '').replace(/\.[^.]*$/, '');
  return [state.sniffed?.batch ?? '', stem]
    .map((name) => name.replace(/[\\/:*?"<>|\u0000-\u001f]/g, '_').replace(/[. ]+$/, '').slice(0, 120))
    .filter((name) => name !== '').map((name) => `${name}.zip`);
}

function rolesEntries() {
  return state.samples.filter((sample) => state.roleEdits.has(sample.name))
    .map((sample) => ({ name: sample.name, id: state.roleEdits.get(sample.name) }));
}

// The importer's choices for the standards, as its options.
function designArguments(layout) {
  const args = [];
  if (layout) args.push('--layout', layout);
  for (const [id, option] of PATTERNS) {
    const pattern = element(id).value;
    if (pattern.trim() !== '') args.push(option, pattern);
  }
  const top = element('top-concentration').value.trim();
  if (top !== '') args.push('--top-concentration', top);
  if (element('relative-units').checked) args.push('--relative-units');
  return args;
}

function standardIds() {
  const ids = [...new Set(state.samples.filter((s) => roleOf(s.id) === 'standard').map((s) => s.id))];
  return ids.sort((a, b) => levelOf(a) - levelOf(b) || a.localeCompare(b));
}

function concentrationCell(id, analyte) {
  return state.concentrations.cells.get(id)?.get(analyte) ?? state.expected.get(id)?.get(analyte) ?? '';
}

// The fitter's command line: only the choices that differ from its
// defaults, so that it reads as a person would type it.
function fitArguments() {
  const [model, weights, recovery] = state.capabilities.fitDefaults;
  const args = [PROGRAMS.fit];
  if (element('model').value !== model) args.push('--model', element('model').value);
  if (element('weights').value !== weights) args.push('--weights', element('weights').value);
  const range = element('recovery').value.trim();
  if (range !== '' && range !== recovery) args.push('--recovery', range);
  return args;
}

function plan() {
  const steps = [];
  const made = [];
  const inputs = [];
  if (state.chosen.export) {
    const name = exportName(state.chosen.export);
    inputs.push({ name, file: state.chosen.export });
    const args = [PROGRAMS.import];
    const statistic = element('statistic').value;
    if (statistic && statistic !== state.capabilities.defaultStatistic) args.push('--statistic', statistic);
    let layout = null;
    if (state.chosen.layout) {
      layout = layoutName(state.chosen.layout, name);
      inputs.push({ name: layout, file: state.chosen.layout, offered: true });
    }
    args.push(...designArguments(layout));
    const roles = rolesEntries();
    if (roles.length > 0) {
      made.push({ name: ROLES_FILE, bytes: new TextEncoder().encode(rolesFileText(roles)) });
      args.push('--roles', ROLES_FILE);
    }
    if (state.concentrations.edited) {
      const rows = standardIds().map((id) => ({ id, cells: new Map(state.analytes.map((a) => [a, concentrationCell(id, a)])) }));
      made.push({ name: CONCENTRATIONS_FILE, bytes: new TextEncoder().encode(concentrationsFileText(state.analytes, rows)) });
      args.push('--concentrations', CONCENTRATIONS_FILE);
    }
    args.push(name);
    steps.push({ program: 'import', arguments: args });
    steps.push({ program: 'convert', arguments: [PROGRAMS.convert] });
  } else {
    let names = [state.chosen.fi.name, state.chosen.exp.name];
    // Two inputs of one name, or names no folder can hold, take the default
    // names.
    if (names[0] === names[1] || names.some(unusableInputName)) {
      names = [DEFAULT_NAMES.fi, DEFAULT_NAMES.exp];
    }
    inputs.push({ name: names[0], file: state.chosen.fi }, { name: names[1], file: state.chosen.exp });
    const args = names[0] === DEFAULT_NAMES.fi && names[1] === DEFAULT_NAMES.exp ? [PROGRAMS.convert]
      : [PROGRAMS.convert, '-f', names[0], '-e', names[1]];
    steps.push({ program: 'convert', arguments: args });
  }
  steps.push({ program: 'fit', arguments: fitArguments() });
  return { steps, made, inputs };
}

function appendLine(step, stream, text) {
  const line = document.createElement('span');
  line.className = `line ${stream}${stream === 'out' && isProblemLine(stream, text) ? ' problem' : ''}`;
  line.dataset.stream = stream;
  line.textContent = `${text}\n`;
  element(`console-${step}`).appendChild(line);
}

function showOutcome(step, result) {
  const outcome = element(`outcome-${step}`);
  outcome.classList.remove('stale');
  if (!result) {
    outcome.className = 'outcome';
    outcome.textContent = '';
    delete outcome.dataset.status;
    return;
  }
  if (result.skipped) {
    outcome.className = 'outcome refused';
    outcome.textContent = 'Not run: the step before refused, so there is nothing to work on.';
    outcome.dataset.status = 'skipped';
    return;
  }
  const { kind, words } = outcomeOf(step, result.status, result.lines, PROGRAMS[step]);
  outcome.className = `outcome ${kind}`;
  outcome.dataset.status = String(result.status);
  outcome.textContent = `${words} (${result.seconds.toFixed(2)} s)`;
}

async function run() {
  if (state.running || state.starting || !state.capabilities) return;
  // The fitter's options are judged by its own scanner before anything
  // runs: a range it would refuse is said beside its field.
  state.starting = true;
  const refusal = await fitRefusal();
  state.starting = false;
  if (refusal) {
    element('fit-step').hidden = false;
    setNext(`The fitter would not take "Recovery within" (step 4): ${refusal} Correct it, then Run.`, { action: 'Run' });
    return;
  }
  state.running = true;
  const startedAt = performance.now();
  const { steps, made, inputs } = plan();
  clearResults();
  pool?.forget();
  early = null;
  const sections = { import: 'import-step', convert: 'convert-step', fit: 'fit-step' };
  const results = steps.map((step) => ({ ...step, lines: [], status: null, seconds: 0 }));
  for (const step of steps) element(sections[step.program]).hidden = false;
  setNext(`Reading ${inputs.map((input) => input.file.name).join(' and ')}…`, { busy: true });
  const loaded = [];
  // The layout is the run's input and one of the files it leaves: a copy
  // stays, since the worker takes the bytes it is given.
  const kept = [];
  for (const input of inputs) {
    const bytes = await input.file.arrayBuffer();
    if (input.offered) kept.push({ name: input.name, bytes: new Uint8Array(bytes.slice(0)) });
    loaded.push({ name: input.name, bytes });
  }
  for (const file of made) loaded.push({ name: file.name, bytes: file.bytes.slice().buffer });
  made.push(...kept);
  const finished = (files, failure) => {
    state.running = false;
    handlers = null;
    state.produced = files;
    state.made = made;
    state.ran = results;
    for (const result of results) {
      if (result.status === null && !failure) result.skipped = true;
      if (result.status !== null || result.skipped) showOutcome(result.program, result);
    }
    if (failure) {
      const stuck = results.find((result) => result.status === null);
      if (stuck) {
        const outcome = element(`outcome-${stuck.program}`);
        outcome.className = 'outcome refused';
        outcome.dataset.status = 'failed';
        outcome.textContent = `The page could not finish ${STEP_TITLES[stuck.program].toLowerCase()}: ${failure}. `
          + 'The plate may be too large for this browser\'s memory; the command line has no such limit.';
      }
    }
    afterRun(failure, (performance.now() - startedAt) / 1000);
  };
  handlers = {
    step: ({ index }) => {
      const step = steps[index];
      appendLine(step.program, 'command', `$ ${commandText(step.arguments)}`);
      setNext(`${STEP_TITLES[step.program]}… (step ${index + 1} of ${steps.length})`, { busy: true });
    },
    line: ({ index, stream, text }) => {
      if (index < 0) return;
      results[index].lines.push({ stream, text });
      appendLine(steps[index].program, stream, text);
    },
    'step-done': ({ index, status, seconds }) => {
      results[index].status = status;
      results[index].seconds = seconds;
      showOutcome(steps[index].program, results[index]);
    },
    folder: ({ files }) => startShares(files, steps.find((step) => step.program === 'fit').arguments),
    done: ({ files, refusals, curvePoints }) => {
      pool?.forget();
      early = null;
      state.refusals = refusals;
      state.curvePoints = curvePoints ?? {};
      finished(files, null);
    },
    failed: ({ message }) => {
      state.refusals = {};
      state.curvePoints = {};
      finished([], message);
    },
  };
  const names = [...made.map((file) => file.name), COMMANDS_FILE, ...zipNameCandidates()];
  // With a pool, the folder is handed over before the fit, for its shares.
  const handOver = pool ? steps.findIndex((step) => step.program === 'fit') : -1;
  ensureWorker().postMessage({ type: 'run', inputs: loaded, steps, names, handOver: handOver < 0 ? undefined : handOver },
    loaded.map((input) => input.bytes));
}

// ---- the fit in shares, for the first look --------------------------------

// The shares of the run under way: the folder they were given and the
// tables of those that ended, by share; null when none are under way.
let early = null;

function analytesIn(files) {
  const suffix = state.capabilities.suffixes[0];
  return files.filter((file) => file.name.endsWith(suffix)).map((file) => file.name.slice(0, -suffix.length));
}

function startShares(folder, args) {
  const analytes = analytesIn(folder);
  if (!pool || !pool.worthSharing(analytes, folder)) return;
  const current = { folder, analytes, ended: [] };
  early = current;
  pool.fit(folder, args, analytes, (share) => {
    if (early !== current || !state.running) return;
    current.ended[share.index] = share;
    showEarly(current);
  });
}

// The look from the shares that ended, while the whole fit runs on: the
// chosen analyte is drawn once its share is in; the others say they are
// being fitted. A share that ends while the chosen analyte is drawn is
// read when a person asks for another (refreshEarly), not at once, so that
// the page's thread stays free for the frame.
function showEarly(current) {
  const select = element('analyte');
  const wasShown = !element('look-step').hidden;
  if (wasShown && !looked?.pending?.has(select.value)) {
    current.unread = true;
    return;
  }
  readEarly(current);
  if (looked.pending.has(select.value)) return;
  element('look-step').hidden = false;
  // The table after the curve is on the screen, as after a run.
  look({ tableLater: true });
  afterNextPaint(() => {
    if (early !== current) return;
    fillFlagFilter();
    showTable();
  });
}

// The early look brought up to the shares that ended since it was read.
function refreshEarly() {
  if (!early?.unread || !state.running) return;
  readEarly(early);
}

function readEarly(current) {
  const ended = current.ended.filter(Boolean);
  const merged = SHARED_TABLES.map((name) => ({
    name,
    bytes: new TextEncoder().encode(mergedTable(ended.map((share) => {
      const file = share.files.find((candidate) => candidate.name === name);
      return file ? new TextDecoder().decode(file.bytes) : null;
    }))),
  })).filter((file) => file.bytes.length > 0);
  // A share that was refused or lost leaves its analytes to the whole fit.
  const fitted = new Set(ended.filter((share) => share.files.length > 0).flatMap((share) => share.analytes));
  const select = element('analyte');
  if (element('look-step').hidden && !current.listed) {
    current.listed = true;
    const previous = select.value;
    select.replaceChildren(...current.analytes.map((analyte) => new Option(analyte, analyte)));
    if (current.analytes.includes(previous)) select.value = previous;
  }
  current.unread = false;
  looked = readFitted(sourceOf([...current.folder, ...merged]),
    Object.assign({}, ...ended.map((share) => share.curvePoints ?? {})));
  looked.pending = new Set(current.analytes.filter((analyte) => !fitted.has(analyte)));
}

// What the fitter's option scanner says of the page's fit options, in a
// person's words ('' when it takes them), asked once for each command line.
const fitChecks = new Map();
function fitRefusal() {
  const args = fitArguments();
  if (args.length === 1 || !pool) return Promise.resolve('');
  const key = args.join('\u0000');
  if (!fitChecks.has(key)) {
    fitChecks.set(key, pool.usage(args).then((said) => said.split('\n').filter(Boolean)
      .map((line) => line.replace(`${PROGRAMS.fit}: `, '')).filter((line) => !/^Try /.test(line)).join(' ')));
  }
  return fitChecks.get(key);
}

async function checkRecovery() {
  const asked = element('recovery').value;
  const refusal = await fitRefusal();
  if (element('recovery').value !== asked) return;
  note('recovery-note', refusal ? `The fitter would not take this: ${refusal}` : '');
  element('recovery').setAttribute('aria-invalid', refusal ? 'true' : 'false');
}

// ---- after a run -----------------------------------------------------------

// Runs `callback` once the next frame is on the screen: a task queued from
// the frame's animation callback runs after the frame is painted.
const afterNextPaint = (callback) => requestAnimationFrame(() => setTimeout(callback, 0));

function afterRun(failure, seconds) {
  const links = document.querySelectorAll('.steps a');
  const stepIndex = { import: 1, convert: 2, fit: 3 };
  for (const result of state.ran) {
    const link = links[stepIndex[result.program]];
    link.className = result.status === 0 ? 'done' : result.status === 2 ? 'look' : 'failed';
  }
  const calibrationSuffix = state.capabilities.suffixes[0];
  const analytes = state.produced.filter((file) => file.name.endsWith(calibrationSuffix))
    .map((file) => file.name.slice(0, -calibrationSuffix.length));
  element('look-step').hidden = analytes.length === 0;
  element('take-step').hidden = state.produced.length === 0;
  if (analytes.length > 0) {
    const select = element('analyte');
    const previous = select.value;
    select.replaceChildren(...analytes.map((analyte) => new Option(analyte, analyte)));
    if (analytes.includes(previous)) select.value = previous;
    looked = readFitted(sourceOf(state.produced), state.curvePoints);
    look({ tableLater: true });
  }
  // The tables of the import and the files to take after the curve is on
  // the screen: a person looks at the curve first, and its frame need not
  // wait for their layout.
  const run = state.ran;
  afterNextPaint(() => {
    if (state.ran !== run || state.running) return;
    if (analytes.length > 0) {
      fillFlagFilter();
      showTable();
    }
    if (state.chosen.export) showImport();
    showTakeAway();
    document.body.dataset.state = 'done';
  });
  const refused = state.ran.find((result) => result.status !== 0 && result.status !== 2);
  const toLook = state.ran.filter((result) => result.status === 2 || (result.status === 0
    && result.lines.some((line) => isProblemLine(line.stream, line.text))));
  const number = (program) => ({ import: 2, convert: 3, fit: 4 })[program];
  if (failure || refused) {
    const program = failure ? state.ran.find((r) => r.status === null)?.program ?? 'convert' : refused.program;
    setNext(`Step ${number(program)} did not finish: read what it says there, correct the input, and Run again.`,
      { action: 'Run again' });
  } else if (toLook.length > 0) {
    setNext(`Written in ${seconds.toFixed(1)} s, but read the notes of step ${toLook.map((r) => number(r.program)).join(' and ')
    } first; then look at the curves (5) and take the files away (6).`, { action: 'Run again' });
  } else {
    setNext(`Done in ${seconds.toFixed(1)} s, nothing reported: look at the curves (5), then take the files away (6).`,
      { action: 'Run again' });
  }
}

function showImport() {
  const importResult = state.ran.find((result) => result.program === 'import');
  // The importer's explanations about the files the page made for it go
  // beside the table they came from too.
  const about = (file) => (importResult?.lines ?? []).filter((line) => line.stream === 'err'
    && line.text.includes(`${PROGRAMS.import}: ${file}`)).map((line) => line.text.replace(`${PROGRAMS.import}: `, ''));
  const refused = importResult?.status === 255 ? 'The importer refused the run: ' : 'The importer says: ';
  const rolesSaid = about(ROLES_FILE);
  const concentrationsSaid = about(CONCENTRATIONS_FILE);
  note('roles-note', rolesSaid.length ? `${refused}${rolesSaid.join(' ')}` : '');
  // The rows those explanations name, marked, the first brought into view.
  const named = [...document.querySelectorAll('#samples input.id')]
    .filter((input) => rolesSaid.some((text) => text.includes(`"${input.dataset.name}"`)));
  for (const input of document.querySelectorAll('#samples tr.problem')) input.classList.remove('problem');
  for (const input of named) input.closest('tr').classList.add('problem');
  // The row the person changed is the one to fix.
  (named.find((input) => input.closest('tr').classList.contains('changed')) ?? named[0])
    ?.closest('tr').scrollIntoView({ block: 'nearest' });
  note('conc-note', concentrationsSaid.length ? `${refused}${concentrationsSaid.join(' ')}` : '');
  const fi = textOf(DEFAULT_NAMES.fi);
  if (importResult?.status === 255 || !fi) {
    if (!rolesSaid.length && !concentrationsSaid.length && (rolesEntries().length > 0 || state.concentrations.edited)) {
      note('roles-note', `The importer refused the run with these roles and concentrations: read why in its console above.`);
    }
    return;
  }
  const { analytes, samples } = readSamples(fi);
  state.analytes = analytes;
  // The IDs the importer gave by itself: a name a person gave an ID keeps
  // the one it had before.
  const before = state.importerIds ?? new Map();
  state.importerIds = new Map(samples.map((sample) => [sample.name,
    state.roleEdits.has(sample.name) && before.has(sample.name) ? before.get(sample.name) : sample.id]));
  state.samples = samples.map((sample) => ({ ...sample }));
  const said = importResult.lines.filter((line) => line.stream === 'out').map((line) => line.text);
  nameBlockRead(said);
  state.suggested = suggestedRoles(said).filter((entry) => state.samples.some((sample) => sample.name === entry.name));
  showSuggested();
  state.expected = readExpected(textOf(DEFAULT_NAMES.exp));
  renderSamples();
  renderConcentrations();
}

function renderSamples() {
  const table = element('samples');
  const head = document.createElement('tr');
  for (const title of ['Name', 'Wells', 'Role', 'ID']) {
    const th = document.createElement('th');
    th.textContent = title;
    head.appendChild(th);
  }
  const rows = state.samples.map((sample, index) => {
    const tr = document.createElement('tr');
    tr.classList.toggle('changed', state.roleEdits.has(sample.name));
    const name = document.createElement('td');
    name.textContent = sample.name;
    const wells = document.createElement('td');
    wells.textContent = sample.wells.map((w) => w.well).join(' ');
    const roleCell = document.createElement('td');
    const role = document.createElement('select');
    role.setAttribute('aria-label', `Role of ${sample.name}`);
    role.dataset.name = sample.name;
    for (const value of ['standard', 'control', 'background', 'target', 'other']) {
      role.appendChild(new Option(value, value, false, roleOf(sample.id) === value));
    }
    const idCell = document.createElement('td');
    const id = document.createElement('input');
    id.className = 'id';
    id.value = sample.id;
    id.dataset.name = sample.name;
    id.setAttribute('aria-label', `ID of ${sample.name}`);
    role.addEventListener('change', () => {
      if (role.value !== 'other') id.value = suggestId(role.value, index);
      changeId(index, id.value, tr, role);
    });
    id.addEventListener('change', () => changeId(index, id.value.trim(), tr, role));
    roleCell.appendChild(role);
    idCell.appendChild(id);
    tr.append(name, wells, roleCell, idCell);
    return tr;
  });
  table.replaceChildren(head, ...rows);
  rove(table, [...table.querySelectorAll('select, input')], { columns: 2 });
}

// The next free ID of a role: a standard's next level, a target's next
// number; backgrounds share B.
function suggestId(role, index) {
  const letter = ROLE_LETTERS[role];
  if (role === 'background') return 'B';
  const used = state.samples.filter((_, at) => at !== index).map((s) => s.id)
    .filter((id) => id.toUpperCase().startsWith(letter)).map((id) => Number(id.slice(1))).filter(Number.isFinite);
  return `${letter}${used.length === 0 ? 1 : Math.max(...used) + 1}`;
}

function changeId(index, id, tr, role) {
  role.value = roleOf(id);
  if (state.samples[index].id === id) return;
  const standardsBefore = standardIds().join('\n');
  const { name } = state.samples[index];
  state.samples[index].id = id;
  if (id === state.importerIds.get(name)) state.roleEdits.delete(name);
  else state.roleEdits.set(name, id);
  tr.classList.toggle('changed', state.roleEdits.has(name));
  showSuggested();
  // Only a changed set of standards changes the concentrations table, which
  // a person may be typing in.
  if (standardIds().join('\n') !== standardsBefore) renderConcentrations();
  markStale(`the ID of ${state.samples[index].name}`);
}

function renderConcentrations() {
  const table = element('concentrations');
  const ids = standardIds();
  const head = document.createElement('tr');
  for (const title of ['ID', ...state.analytes]) {
    const th = document.createElement('th');
    th.textContent = title;
    head.appendChild(th);
  }
  const empty = ids.length > 0 && ids.every((id) => state.analytes.every((a) => concentrationCell(id, a) === ''));
  element('conc-hint').textContent = ids.length === 0
    ? 'No sample is a standard yet: give the standards their roles and IDs in the samples table first.'
    : `${empty ? 'The export holds no expected concentrations. ' : ''}Type them, or paste a block copied from a `
      + 'spreadsheet into a cell, or load a concentrations file; then Run again.';
  const rows = ids.map((id, row) => {
    const tr = document.createElement('tr');
    const th = document.createElement('td');
    th.textContent = id;
    tr.appendChild(th);
    state.analytes.forEach((analyte, column) => {
      const td = document.createElement('td');
      const input = document.createElement('input');
      input.value = concentrationCell(id, analyte);
      // Wide enough for the whole value, as typed or pasted.
      const fit = () => { input.size = Math.max(9, input.value.length + 1); };
      fit();
      input.addEventListener('input', fit);
      input.dataset.id = id;
      input.dataset.analyte = analyte;
      input.setAttribute('aria-label', `Expected concentration of ${analyte} in ${id}`);
      input.addEventListener('change', () => setConcentration(id, analyte, input.value.trim()));
      input.addEventListener('paste', (event) => {
        const text = event.clipboardData.getData('text/plain');
        if (!/[\t\r\n]/.test(text.replace(/\r?\n$/, ''))) return;
        event.preventDefault();
        pasteBlock(splitDelimited(text.replace(/\r?\n$/, '')), row, column);
      });
      td.appendChild(input);
      tr.appendChild(td);
    });
    return tr;
  });
  table.replaceChildren(head, ...rows);
  rove(table, [...table.querySelectorAll('input')], { columns: state.analytes.length });
}

function setConcentration(id, analyte, text) {
  if (concentrationCell(id, analyte) === text && state.concentrations.cells.get(id)?.has(analyte)) return;
  if (!state.concentrations.cells.has(id)) state.concentrations.cells.set(id, new Map());
  state.concentrations.cells.get(id).set(analyte, text);
  state.concentrations.edited = true;
  markStale('an expected concentration');
}

// A block from a spreadsheet, filled in from the cell it was pasted into.
function pasteBlock(block, firstRow, firstColumn) {
  const ids = standardIds();
  let left = 0;
  block.forEach((cells, r) => cells.forEach((text, c) => {
    const id = ids[firstRow + r];
    const analyte = state.analytes[firstColumn + c];
    if (id && analyte) setConcentration(id, analyte, text.trim());
    else left += 1;
  }));
  renderConcentrations();
  note('conc-note', left > 0 ? `${left} pasted cells fell outside the table and were left out.` : '', left ? '' : 'info');
}

async function loadConcentrations(file) {
  const rows = splitDelimited(await file.text());
  const [header, ...body] = rows;
  if (!header) return;
  const known = new Set(state.analytes);
  const unknown = header.slice(1).filter((a) => !known.has(a.trim()));
  const ids = new Set(standardIds());
  const strangers = [];
  for (const row of body) {
    const id = (row[0] ?? '').trim();
    if (id === '') continue;
    if (!ids.has(id)) strangers.push(id);
    header.slice(1).forEach((analyte, index) => {
      if (known.has(analyte.trim())) setConcentration(id, analyte.trim(), (row[index + 1] ?? '').trim());
    });
  }
  renderConcentrations();
  const problems = [];
  if (unknown.length) problems.push(`the export has no analyte ${unknown.join(', ')}`);
  if (strangers.length) problems.push(`no standard has the ID ${strangers.join(', ')}`);
  note('conc-note', problems.length ? `${file.name}: ${problems.join('; ')}; Run again, and the importer says more.`
    : `Loaded ${file.name}.`, problems.length ? '' : 'info');
}

// Gives the samples named in `entries` their IDs, as a person's own.
// Returns the names no sample has.
function giveIds(entries) {
  const byName = new Map(entries.map((entry) => [entry.name, entry.id]));
  for (const sample of state.samples) {
    if (byName.has(sample.name)) {
      sample.id = byName.get(sample.name);
      state.roleEdits.set(sample.name, sample.id);
      byName.delete(sample.name);
    }
  }
  renderSamples();
  renderConcentrations();
  return [...byName.keys()];
}

// The roles file is read by the importer's own reader in the worker, so
// that the page takes exactly the lines the command line takes.
function loadRoles(file) {
  if (state.running) {
    note('roles-note', `${file.name} was not loaded: the page is still working. Load it again when the run is done.`);
    return;
  }
  file.arrayBuffer().then((bytes) => {
    handlers = {
      'roles-read': ({ entries, refused }) => {
        handlers = null;
        if (refused) {
          note('roles-note', `${file.name} was not loaded: ${refused.line ? `line ${refused.line}: ` : ''}${refused.text}.`);
          return;
        }
        const unknown = giveIds(entries);
        note('roles-note', unknown.length > 0 ? `${file.name}: no sample is named ${unknown.join(', ')}.`
          : `Loaded ${file.name}: ${entries.length} roles.`, unknown.length > 0 ? '' : 'info');
        markStale('the roles');
      },
      failed: ({ message }) => {
        handlers = null;
        note('roles-note', `${file.name} could not be read: ${message}.`);
      },
    };
    ensureWorker().postMessage({ type: 'read-roles', bytes }, [bytes]);
  });
}

// The block the importer's summary says it read, for the chart's axis and
// for the block choice of an export whose blocks the page cannot list.
function nameBlockRead(summaryLines) {
  const block = summaryLines.map((line) => /^ {2}block {8}(.*?) \(line \d+\)(?:: .*)?$/.exec(line)?.[1]).find(Boolean) ?? '';
  state.blockRead = block;
  const choice = element('statistic').querySelector('option[value=""]');
  if (choice && block) choice.textContent = `${block}, the one the importer takes for this export`;
}

// The importer's suggestion, offered as one click while it applies.
function showSuggested() {
  const { suggested } = state;
  const pending = suggested.filter((entry) => state.roleEdits.get(entry.name) !== entry.id);
  element('suggested').hidden = pending.length === 0;
  if (pending.length === 0) return;
  const first = suggested[0];
  const last = suggested[suggested.length - 1];
  element('suggested-text').textContent = `No sample is a standard, but the importer found ${suggested.length} that look `
    + `like standards: ${first.name} as ${first.id}${suggested.length > 1 ? ` to ${last.name} as ${last.id}` : ''}`
    + ' (the highest concentration first).';
}

function applySuggested() {
  if (state.running || state.suggested.length === 0) return;
  giveIds(state.suggested);
  element('suggested').hidden = true;
  note('roles-note', `Gave ${state.suggested.length} samples the IDs the importer suggested.`, 'info');
  run();
}

// ---- looking -------------------------------------------------------------

// One of the fitter's headed tables by analyte (concentrations.txt,
// qc.txt) of `source`: read whole when first asked for, and until then one
// analyte's rows read from their lines alone, so that the first curve need
// not wait for the whole table.
function fittedTable(source, name) {
  let whole;
  return {
    whole: () => {
      if (whole === undefined) whole = source.has(name) ? readHeaded(source.text(name)) : null;
      return whole;
    },
    rowsOf: (analyte) => {
      if (whole !== undefined) return whole ? whole.rows.filter((row) => row.Analyte === analyte) : [];
      return source.has(name) ? readHeaded(source.text(name), analyte).rows : [];
    },
  };
}

// The fitter's files of `source` as read for looking, once per run, with
// `curvePoints`, the points its fitted curves are drawn through (the
// worker's, by analyte).
function readFitted(source, curvePoints) {
  const concentrations = fittedTable(source, FIT_FILES.concentrations);
  const qc = fittedTable(source, FIT_FILES.qc);
  const tables = new Map([FIT_FILES.concentrations, FIT_FILES.samples, FIT_FILES.wide]
    .map((name) => [name, name === FIT_FILES.concentrations ? concentrations : fittedTable(source, name)]));
  return {
    source,
    curves: source.has(FIT_FILES.curves) ? readCurves(source.text(FIT_FILES.curves)) : new Map(),
    curvePoints: new Map(Object.entries(curvePoints ?? {})),
    // The table chosen to be shown, whole.
    tableOf: (name) => tables.get(name)?.whole() ?? null,
    get qc() {
      return qc.whole()?.rows ?? [];
    },
    counts: source.has(FIT_FILES.counts) ? readCounts(source.text(FIT_FILES.counts)) : null,
    rowsOf: concentrations.rowsOf,
    qcOf: qc.rowsOf,
  };
}

// The plate as plate.txt names it, each field the importer filled in.
function plateIdentity(source) {
  if (!source.has(PLATE_FILE)) return '';
  const { rows } = readHeaded(source.text(PLATE_FILE));
  const fields = rows.filter((row) => row.Value !== '').map((row) => `${row.Field} ${row.Value}`);
  return fields.length === 0 ? '' : `${fields.join(' · ')} (${PLATE_FILE})`;
}
let looked = null;

// Draws the chosen analyte; `tableLater` leaves the concentrations table to
// the caller, for after the curve is on the screen.
function look({ tableLater = false } = {}) {
  const analyte = element('analyte').value;
  const { source } = looked;
  const pending = looked.pending?.has(analyte) ?? false;
  const curve = looked.curves.get(analyte);
  const rows = looked.rowsOf(analyte);
  const statistic = state.chosen.export ? state.blockRead || element('statistic').value : '';
  element('plate-identity').textContent = plateIdentity(source);
  const drawn = drawAnalyte(element('chart'), analyte, source.text(`${analyte}${state.capabilities.suffixes[0]}`), curve,
    rows, statistic, looked.curvePoints.get(analyte));
  element('chart-box').hidden = !drawn.chart;
  element('no-chart').hidden = drawn.chart;
  element('no-chart').textContent = drawn.chart ? '' : `Nothing to draw for ${analyte}: no standard value and no target `
    + 'value is a number above zero, and the fitter wrote no curve.';
  element('undrawn').textContent = drawn.note;
  element('curve-summary').textContent = pending ? 'Being fitted: its curve shows in a moment.'
    : !curve ? 'The fitter wrote no curve for this analyte.'
      : curve.fitted ? `${curve.Model} fit, weights ${curve.Weights}, R² ${Number(curve.R2).toFixed(4)}, ${curve.Standards} standard points; LLOQ ${shownNumber(curve.LLOQ) || '–'}, ULOQ ${shownNumber(curve.ULOQ) || '–'}`
        : `No curve: ${curve.Outcome}`;
  const findings = [];
  if (curve && !curve.fitted) findings.push(`No curve: ${curve.Outcome}.`);
  const flags = new Map();
  for (const row of rows) if (row.Flag) flags.set(row.Flag, (flags.get(row.Flag) ?? 0) + 1);
  for (const [flag, count] of flags) findings.push(`${count} value${count === 1 ? '' : 's'} flagged ${flag}`);
  const qc = looked.qcOf(analyte);
  for (const row of qc.slice(0, 40)) {
    // A finding about the whole curve names no sample.
    const who = [row.ID, row.Name].filter(Boolean).join(' ');
    findings.push(`${row.Verdict}: ${row.Check}${who ? `, ${who}` : ''}${row.Well ? ` in ${row.Well}` : ''} (${
      [row.Value === '' ? '' : `${shownNumber(row.Value)}${row.Unit === '%' ? '%' : ` ${row.Unit}`}`, row.Threshold ? `threshold ${shownNumber(row.Threshold)}` : ''].filter(Boolean).join(', ')})`);
  }
  if (qc.length > 40) findings.push(`… and ${qc.length - 40} more QC findings in qc.txt`);
  if (pending) findings.push('Its flags and QC findings show once it is fitted.');
  if (findings.length === 0) findings.push('No flag and no QC finding.');
  element('findings').replaceChildren(...findings.map((text) => {
    const item = document.createElement('li');
    item.textContent = text;
    return item;
  }));
  const wells = readWells(source.text(DEFAULT_NAMES.fi) || '');
  const failing = new Set(qc.map((row) => row.Well).filter(Boolean));
  const { beadThresholds } = state.capabilities;
  const plate = element('plate');
  element('plate-legend').textContent = drawPlate(plate, wells, looked.counts?.get(analyte) ?? null, failing,
    beadThresholds);
  const details = element('well-details');
  details.textContent = 'Focus a well (Tab into the map, then the arrow keys) or point at it for its sample and bead count.';
  rove(plate, [...plate.querySelectorAll('[role="gridcell"]')], {
    columns: Number(plate.dataset.columns),
    onFocus: (well) => { details.textContent = well.getAttribute('aria-label'); },
  });
  if (!plate.dataset.pointed) {
    plate.dataset.pointed = 'on';
    plate.addEventListener('mouseover', (event) => {
      const label = event.target.closest('[role="gridcell"]')?.getAttribute('aria-label');
      if (label) details.textContent = label;
    });
  }
  if (!tableLater) showTable();
  document.body.dataset.drawn = analyte;
  document.body.dataset.drawnFrom = looked.pending ? 'shares' : 'run';
  // How long a person waited from the drop to the curve on the screen (the
  // next frame), for the benchmark.
  const { takenAt } = state;
  if (!pending) state.takenAt = null;
  if (takenAt && !pending) {
    afterNextPaint(() => {
      document.body.dataset.secondsToCurve = ((performance.now() - takenAt) / 1000).toFixed(3);
    });
  }
}

// The table chosen to be shown, whole, or null when the run wrote none.
const chosenTable = () => looked?.tableOf(element('table-choice').value) ?? null;

function fillFlagFilter() {
  const select = element('flag-filter');
  const table = chosenTable();
  const flags = table?.columns.includes('Flag') ? [...new Set(table.rows.map((row) => row.Flag).filter(Boolean))] : [];
  const options = [['', 'every value'], ['*', 'values with a flag'], ['-', 'values without a flag'],
    ...flags.map((flag) => [`=${flag}`, `flag ${flag}`])];
  if (table?.columns.includes('QC')) options.push(['qc', 'values with a QC finding']);
  const before = select.value;
  select.replaceChildren(...options.map(([value, text]) => new Option(text, value)));
  if (options.some(([value]) => value === before)) select.value = before;
  // A table without flags (one column per analyte) is shown whole.
  select.disabled = !table?.columns.includes('Flag');
  element('all-analytes').disabled = !table?.columns.includes('Analyte');
}

function showTable() {
  const name = element('table-choice').value;
  const table = chosenTable();
  element('table-title').hidden = !table;
  if (!table) {
    element('results-table').replaceChildren();
    element('table-note').textContent = looked?.pending ? `${name} comes with the whole fit, in a moment.`
      : `No ${name}: the fitter did not run.`;
    return;
  }
  const analyte = element('analyte').value;
  const byAnalyte = table.columns.includes('Analyte');
  const every = element('all-analytes').checked || !byAnalyte;
  const filter = table.columns.includes('Flag') ? element('flag-filter').value : '';
  const words = element('text-filter').value.trim().toLowerCase();
  const holds = (row) => words === '' || table.columns.some((column) => row[column].toLowerCase().includes(words));
  const keep = (row) => (every || row.Analyte === analyte)
    && (filter === '' || (filter === '*' && row.Flag) || (filter === '-' && !row.Flag)
      || (filter.startsWith('=') && row.Flag === filter.slice(1)) || (filter === 'qc' && row.QC))
    && holds(row);
  // One column per analyte: each holds a concentration.
  const numeric = byAnalyte ? null : new Set(state.analytes.length ? state.analytes : table.columns.slice(3));
  const results = element('results-table');
  element('table-note').textContent = fillTable(results, table.columns, table.rows, keep, state.sort,
    (column) => {
      state.sort = { column, descending: state.sort.column === column ? !state.sort.descending : false };
      showTable();
      results.querySelector(`th[data-column="${CSS.escape(column)}"]`)?.focus();
    }, numeric);
  rove(results, [...results.querySelectorAll('th')]);
}

// ---- taking away -----------------------------------------------------------

function commandsText() {
  const lines = state.ran.map((result) => commandText(result.arguments));
  return `${lines.join('\n')}\n`;
}

// The files offered: every file the runs wrote and every file the page made
// for them, when Windows can hold its name.
function offered() {
  const commands = { name: COMMANDS_FILE, bytes: new TextEncoder().encode(commandsText().replaceAll('\n', '\r\n')) };
  const all = [...state.produced, ...state.made, commands];
  const refused = all.filter((file) => state.refusals[file.name]);
  return { files: all.filter((file) => !state.refusals[file.name]), refused };
}

function plateName() {
  return zipNameCandidates().find((name) => !state.refusals[name]) ?? 'luminex-prep-output.zip';
}

function showTakeAway() {
  const { files, refused } = offered();
  element('commands').textContent = commandsText();
  const list = element('files');
  list.replaceChildren(...files.map((file) => {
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
    return item;
  }));
  element('unoffered').textContent = refused.length === 0 ? ''
    : `Not offered, since a Windows PC cannot hold the name: ${refused.map((f) => `${f.name} (${state.refusals[f.name]})`).join('; ')}.`;
  rove(list, [...list.querySelectorAll('button')]);
  // The workbook of the results and the report, beside the zip.
  element('main-files').replaceChildren(...[FIT_FILES.workbook, FIT_FILES.report]
    .map((name) => files.find((file) => file.name === name)).filter(Boolean).map((file) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'secondary';
      button.textContent = file.name === FIT_FILES.workbook ? `${file.name} (every table as a workbook)` : `${file.name} (the report)`;
      button.addEventListener('click', () => download(file.name, file.bytes));
      return button;
    }));
  const zipButton = element('download-all');
  zipButton.disabled = files.length === 0;
  zipButton.textContent = `Download all as ${plateName()}`;
  element('next-download').hidden = files.length === 0;
  element('next-download').textContent = `Download all (${files.length} files)`;
  element('zip-note').textContent = '';
  const preview = element('preview-file');
  preview.replaceChildren(...files.map((file) => new Option(file.name, file.name)));
  showPreview();
}

function showPreview() {
  const name = element('preview-file').value;
  const table = element('preview');
  table.replaceChildren();
  if (!name) return;
  const file = offered().files.find((candidate) => candidate.name === name);
  const lines = new TextDecoder().decode(file.bytes).split(/\r?\n/).filter((line) => line !== '');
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

// The zip is built in a worker of its own, so that the page stays usable
// and shows how far it got.
function downloadAll() {
  if (element('download-all').disabled) return;
  const button = element('download-all');
  const barButton = element('next-download');
  button.disabled = true;
  barButton.disabled = true;
  zipAndDownload(workerUrl, plateName(), offered().files, {
    progress: element('zip-progress'),
    say: (text) => { element('zip-note').textContent = text; },
    ended: () => {
      button.disabled = state.stale;
      barButton.disabled = false;
    },
    counting: true,
    orElse: ' Download the files one by one below.',
  });
}

// ---- wiring ----------------------------------------------------------------

// A file dropped anywhere else must not make the browser leave the page: it
// is taken as a drop on the export's box, which tells it by its content.
window.addEventListener('dragover', (event) => event.preventDefault());
window.addEventListener('drop', (event) => {
  event.preventDefault();
  if (event.dataTransfer?.files.length) take('export', [...event.dataTransfer.files]);
});

setUpZone('export');
setUpZone('layout');
setUpZone('fi');
setUpZone('exp');
element('run').addEventListener('click', run);
element('download-all').addEventListener('click', downloadAll);
element('analyte').addEventListener('change', () => {
  refreshEarly();
  look();
});
element('flag-filter').addEventListener('change', showTable);
element('all-analytes').addEventListener('change', showTable);
element('preview-file').addEventListener('change', showPreview);
element('statistic').addEventListener('change', () => markStale('the block of values'));
for (const [id] of PATTERNS) element(id).addEventListener('change', () => markStale('a name pattern'));
element('top-concentration').addEventListener('change', () => markStale('the top standard\'s concentration'));
element('relative-units').addEventListener('change', () => markStale('relative units'));
element('apply-suggested').addEventListener('click', applySuggested);
element('layout-remove').addEventListener('click', (event) => {
  event.preventDefault();
  leaveLayoutOut();
});
element('text-filter').addEventListener('input', showTable);
element('table-choice').addEventListener('change', () => {
  state.sort = { column: '', descending: false };
  fillFlagFilter();
  showTable();
});
element('next-download').addEventListener('click', downloadAll);
// The skip link goes to the bar's action: Run, or Download all once run.
element('skip-next').addEventListener('click', (event) => {
  event.preventDefault();
  const action = [element('run'), element('next-download')].find((button) => !button.disabled && !button.hidden);
  (action ?? element('next')).focus();
});
let recoveryCheck = 0;
element('recovery').addEventListener('input', () => {
  clearTimeout(recoveryCheck);
  recoveryCheck = setTimeout(checkRecovery, 150);
});
for (const id of ['model', 'weights', 'recovery']) element(id).addEventListener('change', () => markStale(`the ${id}`));
element('save-roles').addEventListener('click', () => download(ROLES_FILE, rolesFileText(rolesEntries())));
element('save-conc').addEventListener('click', () => {
  const rows = standardIds().map((id) => ({ id, cells: new Map(state.analytes.map((a) => [a, concentrationCell(id, a)])) }));
  download(CONCENTRATIONS_FILE, concentrationsFileText(state.analytes, rows));
});
element('load-roles').addEventListener('change', (event) => {
  if (event.target.files[0]) loadRoles(event.target.files[0]);
  event.target.value = '';
});
element('load-conc').addEventListener('change', (event) => {
  if (event.target.files[0]) loadConcentrations(event.target.files[0]);
  event.target.value = '';
});
probe();
setUpStudy(workerUrl);

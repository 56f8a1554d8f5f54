// The page's study: several plates' exports (with their layouts) and the
// study's choices, run through luminex-prep-study in a worker as its command
// line runs in a folder holding those files; then the study shown and its
// files offered (study_view.js).
import { commandText } from './commands.js';
import { wireDropZone } from './drop_zone.js';
import { showStudy, clearStudy } from './study_view.js';

const PROGRAM = 'luminex-prep-study';
const GUIDE_SET = 'guide_set.txt';
// The names the study takes for exports, and for their layouts beside them.
const EXPORT_NAME = /\.(csv|xls|xlsx|xml)$/i;
const LAYOUT_NAME = /_layout\.(csv|xlsx)$/i;
const RULES = ['1-2s', '1-3s', '2-2s', 'R-4s', '4-1s', '10-x'];

const element = (id) => document.getElementById(id);

const chosen = { files: new Map(), guide: null };
let running = false;
// The last study's outcome in words, for the page's bar, until the plates
// chosen change.
let outcomeWords = '';
const START_WORDS = 'A study: drop several plates\' exports below, or choose them.';

// The page's bar while the study is in view: what to do next, or how far
// the study has got (`progress`: { value, max }, an empty object for a bar
// that only moves).
function studyNext(text, progress = null) {
  element('next-study-text').textContent = text;
  const bar = element('next-study-progress');
  bar.hidden = !progress;
  for (const [at, value] of [['value', progress?.value], ['max', progress?.max]]) {
    if (value === undefined) bar.removeAttribute(at);
    else bar.setAttribute(at, String(value));
  }
}

// Where the study is, from the worker's 'study-progress': said beside the
// study's Run button and on the page's bar. Reading the exports is quick;
// the plates' runs take the time, so the bar counts those.
function showProgress({ kind, number, count, name }) {
  const [text, progress] = kind === 'reading' ? [`Reading the exports: ${number} of ${count} (${name})`, {}]
    : kind === 'running' ? [`Plate ${number} of ${count}, ${name}: importing, converting and fitting`,
      { value: number - 1, max: count }]
      : ['Every plate run: checking the plates against each other and writing the study\'s tables', { value: 1, max: 1 }];
  element('study-stage').textContent = text;
  const inSection = element('study-progress');
  for (const [at, value] of [['value', progress.value], ['max', progress.max]]) {
    if (value === undefined) inSection.removeAttribute(at);
    else inSection.setAttribute(at, String(value));
  }
  studyNext(text, progress);
}

// A name the study's folder cannot hold as given: the programs would read
// it as a path elsewhere, or as nothing.
const unusable = (name) => name === '' || name === '.' || name === '..' || /[/\\\u0000]/.test(name);
const isLayout = (name) => LAYOUT_NAME.test(name);
const isExport = (name) => EXPORT_NAME.test(name) && !/_layout\.[^.]*$/i.test(name) && !name.startsWith('.');

function showChosen() {
  const names = [...chosen.files.keys()];
  const exports = names.filter(isExport);
  const layouts = names.filter(isLayout);
  element('study-chosen').textContent = names.length === 0 ? 'none chosen'
    : `${exports.length} export${exports.length === 1 ? '' : 's'}${layouts.length ? ` and ${layouts.length} layout${
      layouts.length === 1 ? '' : 's'}` : ''}: ${names.join(', ')}`;
  element('study-zone').classList.toggle('taken', names.length > 0);
  element('study-clear').hidden = names.length === 0;
  element('study-guide-chosen').textContent = chosen.guide ? chosen.guide.name : 'none chosen';
  element('study-guide-zone').classList.toggle('taken', Boolean(chosen.guide));
  element('study-guide-remove').hidden = !chosen.guide;
  element('study-run').disabled = running || exports.length === 0;
  element('next-study-run').disabled = element('study-run').disabled;
  if (!running) {
    studyNext(outcomeWords || (exports.length === 0 ? START_WORDS
      : `A study of ${exports.length} export${exports.length === 1 ? '' : 's'}: set its choices below, then run it.`));
  }
}

// Adds the files dropped or chosen to the study's; a file named like one
// taken before takes its place.
function take(files) {
  const notes = [];
  const left = [];
  for (const file of files) {
    if (unusable(file.name) || !(isExport(file.name) || isLayout(file.name))) {
      left.push(file.name);
      continue;
    }
    if (chosen.files.has(file.name)) notes.push(`${file.name} takes the place of the file of that name taken before.`);
    chosen.files.set(file.name, file);
  }
  if (left.length > 0) {
    notes.push(`Not taken, since the study reads neither an export nor a layout in ${left.length === 1 ? 'it' : 'them'}: ${
      left.join(', ')} (an export ends in .csv, .xls, .xlsx or .xml; a layout is named NAME_layout.csv or .xlsx).`);
  }
  const names = [...chosen.files.keys()];
  const alone = names.filter(isLayout).filter((layout) => !names.some((name) => isExport(name)
    && name.replace(/\.[^.]*$/, '').toLowerCase() === layout.replace(LAYOUT_NAME, '').toLowerCase()));
  if (alone.length > 0) notes.push(`No export taken has the name of the layout ${alone.join(', ')}.`);
  element('study-note').textContent = notes.join(' ');
  outcomeWords = '';
  showChosen();
}

// The study's command line for the files chosen, as a person types it.
function studyArguments(exports, guideName) {
  const args = [PROGRAM];
  const text = (id) => element(id).value.trim();
  if (text('study-statistic')) args.push('--statistic', text('study-statistic'));
  if (text('study-standards')) args.push('--standards', text('study-standards'));
  if (text('study-controls')) args.push('--controls', text('study-controls'));
  if (element('study-model').value) args.push('--model', element('study-model').value);
  if (text('study-guide-plates')) args.push('--guide-plates', text('study-guide-plates'));
  if (text('study-guide-names')) args.push('--guide-set-plates', text('study-guide-names'));
  if (guideName) args.push('--guide-set', guideName);
  const rules = [...element('study-rules').querySelectorAll('input:checked')].map((box) => box.value);
  if (rules.length !== RULES.length) args.push('--rules', rules.join(','));
  if (text('study-nmfi')) args.push('--nmfi', text('study-nmfi'));
  if (element('study-keep').value) args.push('--keep', element('study-keep').value);
  // An export named like an option is read as an export after "--".
  if (exports.some((name) => name.startsWith('-'))) args.push('--');
  args.push(...exports);
  return args;
}

function appendLine(stream, text) {
  const line = document.createElement('span');
  line.className = `line ${stream}`;
  line.dataset.stream = stream;
  line.textContent = `${text}\n`;
  element('study-console').appendChild(line);
}

const OUTCOMES = {
  0: ['complete', 'Done: every plate imported, converted and fitted, no rule broken and no plate to repeat'],
  1: ['usage', 'Not run: the study\'s choices are not right, as the console says (status 1)'],
  2: ['problems', 'Written, but a person must look (status 2): see the plates\' verdicts below and the console'],
  255: ['refused', 'Refused (status 255): the console says why'],
};

function showOutcome(status, seconds, failure) {
  const outcome = element('study-outcome');
  const [kind, words] = failure ? ['refused', `The page could not finish the study: ${failure}`]
    : OUTCOMES[status] ?? ['refused', `Ended with status ${status}`];
  outcome.className = `outcome ${kind}`;
  outcome.dataset.status = failure ? 'failed' : String(status);
  outcome.textContent = failure ? words : `${words} (${seconds.toFixed(1)} s)`;
  outcomeWords = `${outcome.textContent}.`;
}

async function run(workerUrl) {
  if (running) return;
  const names = [...chosen.files.keys()];
  const exports = names.filter(isExport);
  if (exports.length === 0) return;
  running = true;
  document.body.dataset.study = 'running';
  showChosen();
  clearStudy();
  element('study-console').replaceChildren();
  element('study-outcome').textContent = '';
  element('study-progress').hidden = false;
  element('study-progress').removeAttribute('value');
  element('study-stage').textContent = 'Starting the study';
  studyNext('Starting the study', {});
  // The guide set keeps its own name unless an export or layout has it.
  const guideName = chosen.guide ? (unusable(chosen.guide.name) || chosen.files.has(chosen.guide.name)
    || chosen.guide.name.startsWith('-') ? GUIDE_SET : chosen.guide.name) : '';
  const args = studyArguments(exports, guideName);
  const inputs = [];
  for (const [name, file] of chosen.files) inputs.push({ name, bytes: await file.arrayBuffer() });
  if (chosen.guide) inputs.push({ name: guideName, bytes: await chosen.guide.arrayBuffer() });
  appendLine('command', `$ ${commandText(args)}`);
  const worker = new Worker(workerUrl);
  const finished = (files, status, seconds, failure) => {
    worker.terminate();
    running = false;
    element('study-progress').hidden = true;
    element('study-stage').textContent = '';
    showOutcome(status, seconds, failure);
    showStudy(files, commandText(args), workerUrl);
    showChosen();
    document.body.dataset.study = 'done';
  };
  worker.onmessage = ({ data }) => {
    if (data.type === 'study-line') appendLine(data.stream, data.text);
    else if (data.type === 'study-progress') showProgress(data);
    else if (data.type === 'study-done') finished(data.files, data.status, data.seconds, null);
    else if (data.type === 'failed') finished([], null, 0, data.message);
  };
  worker.onerror = (event) => {
    event.preventDefault();
    finished([], null, 0, event.message || 'the worker stopped without a word (out of memory?)');
  };
  worker.postMessage({ type: 'study', inputs, arguments: args }, inputs.map((input) => input.bytes));
}

// The page's bar speaks of the study (body's data-view "study") once the
// one plate's sections above the study fill at most a third of the view
// below the bar, else of the one plate ("plate"): a page too short to
// scroll the study up to the bar still reaches it. Judged once a frame at
// most, as the page scrolls, is resized or its sections are shown or hidden.
function watchView() {
  const section = element('study-step');
  let queued = false;
  const judge = () => {
    queued = false;
    const top = element('next').getBoundingClientRect().bottom;
    const above = section.getBoundingClientRect().top - top;
    document.body.dataset.view = above <= (window.innerHeight - top) / 3 ? 'study' : 'plate';
  };
  const soon = () => {
    if (queued) return;
    queued = true;
    requestAnimationFrame(judge);
  };
  window.addEventListener('scroll', soon, { passive: true });
  window.addEventListener('resize', soon);
  new ResizeObserver(soon).observe(document.body);
  judge();
}

// Wires the study's section; `workerUrl` is the page's worker, which holds
// the programs.
export function setUpStudy(workerUrl) {
  wireDropZone(element('study-files'), element('study-zone'), take);
  element('study-clear').addEventListener('click', (event) => {
    event.preventDefault();
    chosen.files.clear();
    element('study-note').textContent = '';
    outcomeWords = '';
    showChosen();
  });
  const guide = element('study-guide-file');
  const guideZone = element('study-guide-zone');
  guideZone.addEventListener('dragover', (event) => event.preventDefault());
  guideZone.addEventListener('drop', (event) => {
    event.preventDefault();
    event.stopPropagation();
    chosen.guide = event.dataTransfer.files[0] ?? chosen.guide;
    showChosen();
  });
  guide.addEventListener('change', () => {
    chosen.guide = guide.files[0] ?? chosen.guide;
    guide.value = '';
    showChosen();
  });
  element('study-guide-remove').addEventListener('click', (event) => {
    event.preventDefault();
    chosen.guide = null;
    showChosen();
  });
  element('study-run').addEventListener('click', () => run(workerUrl));
  element('next-study-run').addEventListener('click', () => run(workerUrl));
  showChosen();
  watchView();
}

// Runs the three programs, compiled to WebAssembly, off the page's thread, so
// that the page stays responsive and shows each console line as it comes; and
// builds the zip of the results, with its progress.
//
// Messages in:
//   { type: 'probe' }                             the capabilities, then a warm-up run
//   { type: 'run', inputs: [{ name, bytes }], steps: [{ program, arguments }], names: [name], handOver, tag }
//       program: 'import' | 'convert' | 'fit'; the steps share one folder, as
//       the three commands typed in one folder do. `names` are more names to
//       hold to the Windows name rules (the page's own files, the zip's).
//       Before the step numbered `handOver`, if given, a copy of the folder
//       goes out, for other workers to fit shares of its analytes; `tag`
//       comes back with the run's messages. `only`, if given, names the
//       files to send back, of those the steps wrote.
//   { type: 'zip', files: [{ name, bytes }] }
//   { type: 'read-roles', bytes }                 a roles file, read as the importer reads it
//   { type: 'fit-usage', arguments }              the fitter's command line, judged by its option scanner
// Messages out:
//   { type: 'capabilities', suffixes, defaultStatistic, fitDefaults: [model, weights, recovery],
//     beadThresholds: { fail, warn }, idRoles: { character: role } }
//   { type: 'warmed' }                            the programs have run once on a small plate
//   { type: 'roles-read', entries: [{ name, id }] } | { type: 'roles-read', refused: { line, text } }
//   { type: 'fit-usage', arguments, said }       what the scanner says ('' when it would fit)
//   { type: 'folder', files: [{ name, bytes }], tag }  the folder before the step handed over
//   { type: 'step', index }                       a step begins
//   { type: 'line', index, stream: 'out' | 'err', text }
//   { type: 'step-done', index, status, seconds, written: [name] }
//   { type: 'done', files: [{ name, bytes }], refusals: { name: why }, curvePoints, tag }
//       every file the steps wrote; why Windows cannot hold a name, for
//       those of the files and of `names` it cannot; where the fitter wrote
//       curves.txt, the points each fitted curve is drawn through, computed
//       by the fitter's own curve (fittedCurvePoints)
//   { type: 'zip-progress', done, total }        bytes compressed so far
//   { type: 'zipped', bytes }
//   { type: 'failed', message }
import createLuminexPrep from 'luminex-prep-wasm';
import { Zip, ZipDeflate } from 'fflate';
import { WARM_UP_EXPORT, warmUpExport } from './warm_up.js';
import { commandLine, withBytesIn } from './module_memory.js';
import { fittedCurvePoints } from './fit_results.js';

const CURVES = 'curves.txt';
const CONCENTRATIONS = 'concentrations.txt';
const ENTRIES = { import: 'luminex_prep_import', convert: 'luminex_prep_convert', fit: 'luminex_prep_fit' };
// A step that ends in a usage error or a refusal leaves nothing for the next.
const STOPS = new Set([1, 255]);

let currentStep = -1;
const post = (message, transfer) => self.postMessage(message, transfer ?? []);

// A module made ahead of time, so that a dropped file starts running at once;
// each run takes it and leaves a fresh one for the next, so that nothing of
// one plate survives into the next.
let spare = null;
function freshModule() {
  const made = createLuminexPrep({
    print: (text) => post({ type: 'line', index: currentStep, stream: 'out', text }),
    printErr: (text) => post({ type: 'line', index: currentStep, stream: 'err', text }),
  });
  made.catch(() => {});
  return made;
}
function takeModule() {
  const taken = spare ?? freshModule();
  spare = null;
  return taken;
}

const lines = (module, entry) => module.ccall(entry, 'string', [], []).split('\n').filter((name) => name !== '');

async function capabilities() {
  spare = spare ?? freshModule();
  const module = await spare;
  post({
    type: 'capabilities',
    suffixes: lines(module, 'luminex_prep_analyte_file_suffixes'),
    defaultStatistic: module.ccall('luminex_prep_default_statistic', 'string', [], []),
    fitDefaults: lines(module, 'luminex_prep_fit_defaults'),
    beadThresholds: beadThresholds(module),
    idRoles: Object.fromEntries(lines(module, 'luminex_prep_id_roles').map((line) => line.split('\t'))),
  });
}

// The three programs once on a small plate, in an instance of their own that
// is then let go, its lines unheard, and its curves' points read: the
// browser compiles WebAssembly code, and JavaScript's, as it first runs, and
// keeps it for the instances made after.
// A warm-up that fails leaves the code as cold as it was, and nothing else:
// it says 'warmed' either way, and no 'failed', which a run under way would
// take for its own.
async function warmUp() {
  try {
    const module = await createLuminexPrep({ print: () => {}, printErr: () => {} });
    const bytes = warmUpExport((curve, xs) => curveValues(module, curve, xs));
    withBytesIn(module, bytes, (pointer) => module.ccall('luminex_prep_put_file', null, ['string', 'number', 'number'],
      [WARM_UP_EXPORT, pointer, bytes.length]));
    for (const [entry, args] of [[ENTRIES.import, ['luminex-prep-import', WARM_UP_EXPORT]],
      [ENTRIES.convert, ['luminex-prep']], [ENTRIES.fit, ['luminex-prep-fit']]]) {
      const { argv, release } = commandLine(module, args);
      module.ccall(entry, 'number', ['number', 'number'], [args.length, argv]);
      release();
    }
    // And the fitted curves' points, as a run's end reads them.
    curvePointsOf(module);
  } catch {
    // The run that follows says what fails for it.
  }
  post({ type: 'warmed' });
}

function beadThresholds(module) {
  const [fail, warn] = lines(module, 'luminex_prep_bead_thresholds').map(Number);
  return { fail, warn };
}

// The module reads the file from its own bytes, not the plate's folder, so
// the spare module stays as fresh as it was.
async function readRoles({ bytes }) {
  spare = spare ?? freshModule();
  const module = await spare;
  const data = new Uint8Array(bytes);
  const answer = withBytesIn(module, data, (pointer) => module.ccall('luminex_prep_read_roles', 'string',
    ['number', 'number'], [pointer, data.length]));
  const [verdict, ...rest] = answer.split('\n');
  if (verdict === 'refused') {
    post({ type: 'roles-read', refused: { line: Number(rest[0]), text: rest[1] } });
    return;
  }
  const entries = rest.filter((line) => line !== '').map((line) => {
    const tab = line.indexOf('\t');
    return { name: line.slice(0, tab), id: line.slice(tab + 1) };
  });
  post({ type: 'roles-read', entries });
}

// A copy of the file `name` of the plate's folder, or null when none is there.
function fileOf(module, name) {
  const size = module.ccall('luminex_prep_file_size', 'number', ['string'], [name]);
  if (size < 0) return null;
  const at = module.ccall('luminex_prep_file_bytes', 'number', ['string'], [name]);
  return module.HEAPU8.slice(at, at + size);
}

// Whether the fitter's option scanner takes `args` (argument 0 the
// program's name): the page checks its fields by the fitter's own rules.
async function fitUsage({ arguments: args }) {
  spare = spare ?? freshModule();
  const module = await spare;
  const { argv, release } = commandLine(module, args);
  const said = module.ccall('luminex_prep_fit_usage', 'string', ['number', 'number'], [args.length, argv]);
  release();
  post({ type: 'fit-usage', arguments: args, said });
}

// The values of the fitted `curve` (curves.txt's A to F) at the
// concentrations `xs`, by the fitter's own curveValue in the module.
function curveValues(module, curve, xs) {
  const bytes = 8 * xs.length;
  const at = module._malloc(2 * bytes);
  try {
    new Float64Array(module.HEAPU8.buffer, at, xs.length).set(xs);
    module.ccall('luminex_prep_curve_values', null, Array(8).fill('number'),
      [curve.A, curve.B, curve.C, curve.D, curve.F, at, at + bytes, xs.length]);
    return Array.from(new Float64Array(module.HEAPU8.buffer, at + bytes, xs.length));
  } finally {
    module._free(at);
  }
}

// The points the fitted curves of the folder's curves.txt are drawn
// through, over the concentrations the page's chart of each analyte shows.
function curvePointsOf(module) {
  const text = (name) => new TextDecoder().decode(fileOf(module, name) ?? new Uint8Array());
  const calibrationSuffix = lines(module, 'luminex_prep_analyte_file_suffixes')[0];
  return fittedCurvePoints(text(CURVES), text(CONCENTRATIONS), (analyte) => text(`${analyte}${calibrationSuffix}`),
    (curve, xs) => curveValues(module, curve, xs));
}

async function run({ inputs, steps, names: moreNames, handOver, tag, only }) {
  const module = await takeModule();
  const { FS } = module;
  FS.mkdir('/plate');
  FS.chdir('/plate');
  // The programs' folder is the module's own (see web_entry.cpp); FreeXL
  // opens an .xls workbook (an OLE2 compound file) by its name, in
  // Emscripten's.
  const OLE2 = [0xd0, 0xcf, 0x11, 0xe0];
  for (const input of inputs) {
    const bytes = new Uint8Array(input.bytes);
    if (OLE2.every((byte, at) => bytes[at] === byte)) FS.writeFile(input.name, bytes);
    withBytesIn(module, bytes, (pointer) => module.ccall('luminex_prep_put_file', null,
      ['string', 'number', 'number'], [input.name, pointer, bytes.length]));
  }
  // The files in the order the steps first wrote them; a file written again
  // keeps its place.
  const written = [];
  for (const [index, step] of steps.entries()) {
    if (index === handOver) {
      const folder = [...new Set([...inputs.map((input) => input.name), ...written])]
        .map((name) => ({ name, bytes: fileOf(module, name) })).filter(({ bytes }) => bytes !== null);
      post({ type: 'folder', files: folder, tag }, folder.map((file) => file.bytes.buffer));
    }
    currentStep = index;
    post({ type: 'step', index });
    const { argv, release } = commandLine(module, step.arguments);
    const started = performance.now();
    const status = module.ccall(ENTRIES[step.program], 'number', ['number', 'number'], [step.arguments.length, argv]);
    const seconds = (performance.now() - started) / 1000;
    release();
    const names = lines(module, 'luminex_prep_written_files');
    for (const name of names) if (!written.includes(name)) written.push(name);
    post({ type: 'step-done', index, status, seconds, written: names });
    if (STOPS.has(status)) break;
  }
  currentStep = -1;
  const files = written.filter((name) => !only || only.includes(name))
    .map((name) => ({ name, bytes: fileOf(module, name) })).filter(({ bytes }) => bytes !== null);
  const refusals = {};
  for (const name of [...written, ...(moreNames ?? [])]) {
    const why = module.ccall('luminex_prep_windows_name_refusal', 'string', ['string'], [name]);
    if (why) refusals[name] = why;
  }
  const curvePoints = written.includes(CURVES) ? curvePointsOf(module) : {};
  post({ type: 'done', files, refusals, curvePoints, tag }, files.map((file) => file.bytes.buffer));
  spare = freshModule();
}

// Compresses file by file, saying how far it got after each piece.
function zip({ files }) {
  const total = files.reduce((sum, file) => sum + file.bytes.length, 0);
  const chunks = [];
  let done = 0;
  const archive = new Zip((error, chunk, final) => {
    if (error) throw error;
    chunks.push(chunk);
    if (final) {
      const bytes = new Uint8Array(chunks.reduce((sum, part) => sum + part.length, 0));
      let at = 0;
      for (const part of chunks) {
        bytes.set(part, at);
        at += part.length;
      }
      post({ type: 'zipped', bytes }, [bytes.buffer]);
    }
  });
  const PIECE = 4 << 20;
  for (const file of files) {
    const entry = new ZipDeflate(file.name, { level: 6 });
    archive.add(entry);
    const bytes = new Uint8Array(file.bytes);
    if (bytes.length === 0) entry.push(bytes, true);
    for (let at = 0; at < bytes.length; at += PIECE) {
      const piece = bytes.subarray(at, Math.min(at + PIECE, bytes.length));
      entry.push(piece, at + PIECE >= bytes.length);
      done += piece.length;
      post({ type: 'zip-progress', done, total });
    }
  }
  archive.end();
}

self.onmessage = async ({ data }) => {
  try {
    if (data.type === 'probe') {
      await capabilities();
      await warmUp();
    }
    else if (data.type === 'run') await run(data);
    else if (data.type === 'zip') zip(data);
    else if (data.type === 'read-roles') await readRoles(data);
    else if (data.type === 'fit-usage') await fitUsage(data);
  } catch (error) {
    post({ type: 'failed', message: String(error && error.message ? error.message : error), tag: data.tag });
  }
};

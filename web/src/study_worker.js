// The worker's entry: the page's worker (worker.js), and beside it the
// study's part, which runs luminex-prep-study in a module of its own (see
// web/study_entry.cpp) on the exports given and hands back every file the
// study wrote under study/. The page's worker leaves the study's message to
// this one's listener.
//
// Message in:
//   { type: 'study', inputs: [{ name, bytes }], arguments: [argument] }
//       argument 0 the program's name; the inputs are put in the study's
//       folder under their names
// Messages out:
//   { type: 'study-line', stream: 'out' | 'err', text }
//   { type: 'study-progress', kind: 'reading' | 'running' | 'tables', number, count, name }
//       a step of the study begins: the export read (number of count, its
//       path), the plate run (in run order, its name), or the tables
//   { type: 'study-done', status, seconds, files: [{ name, bytes }] }   names as "study/..."
import createLuminexPrep from 'luminex-prep-wasm';
import './worker.js';
import { commandLine, withBytesIn } from './module_memory.js';

// An .xls workbook (an OLE2 compound file) is opened by FreeXL by its name,
// in Emscripten's file system, not the study's.
const OLE2 = [0xd0, 0xcf, 0x11, 0xe0];
// The study's steps, by the number study_entry.cpp gives each.
const STEPS = ['reading', 'running', 'tables'];

function fileOf(module, name) {
  const size = module.ccall('luminex_prep_study_file_size', 'number', ['string'], [name]);
  if (size < 0) return null;
  const at = module.ccall('luminex_prep_study_file_bytes', 'number', ['string'], [name]);
  return module.HEAPU8.slice(at, at + size);
}

const post = (message, transfer) => self.postMessage(message, transfer ?? []);

// A fresh module for each study, so that nothing of one survives into the
// next.
async function study({ inputs, arguments: args }) {
  const module = await createLuminexPrep({
    print: (text) => post({ type: 'study-line', stream: 'out', text }),
    printErr: (text) => post({ type: 'study-line', stream: 'err', text }),
    onStudyProgress: (kind, number, count, name) => post({ type: 'study-progress', kind: STEPS[kind], number, count,
      name }),
  });
  const { FS } = module;
  FS.mkdir('/study-run');
  FS.chdir('/study-run');
  for (const input of inputs) {
    const bytes = new Uint8Array(input.bytes);
    if (OLE2.every((byte, at) => bytes[at] === byte)) FS.writeFile(input.name, bytes);
    withBytesIn(module, bytes, (pointer) => module.ccall('luminex_prep_study_put_file', null,
      ['string', 'number', 'number'], [input.name, pointer, bytes.length]));
  }
  const started = performance.now();
  const { argv, release } = commandLine(module, args);
  let status;
  try {
    status = module.ccall('luminex_prep_study', 'number', ['number', 'number'], [args.length, argv]);
  } finally {
    release();
  }
  const seconds = (performance.now() - started) / 1000;
  const names = module.ccall('luminex_prep_study_files', 'string', [], []).split('\n').filter((name) => name !== '');
  const files = names.map((name) => ({ name, bytes: fileOf(module, name) })).filter(({ bytes }) => bytes !== null);
  post({ type: 'study-done', status, seconds, files }, files.map((file) => file.bytes.buffer));
}

self.addEventListener('message', ({ data }) => {
  if (data.type !== 'study') return;
  study(data).catch((error) => post({ type: 'failed', message: String(error?.message ?? error) }));
});

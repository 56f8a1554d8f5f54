// Runs the converter, compiled to WebAssembly, off the page's thread, so that
// the page stays responsive and shows each console line as it comes.
//
// Message in:  { arguments, inputs: [{ name, bytes }] }
// Messages out: { type: 'line', stream: 'out' | 'err', text }
//               { type: 'done', status, seconds, files: [{ name, bytes }] }
//               { type: 'failed', message }
import createLuminexPrep from 'luminex-prep-wasm';

// Copies the command line into the module's memory as argc and argv.
function commandLine(module, args) {
  const encoder = new TextEncoder();
  const pointers = args.map((argument) => {
    const bytes = encoder.encode(argument);
    const pointer = module._malloc(bytes.length + 1);
    module.HEAPU8.set(bytes, pointer);
    module.HEAPU8[pointer + bytes.length] = 0;
    return pointer;
  });
  const argv = module._malloc(4 * pointers.length);
  pointers.forEach((pointer, index) => {
    module.HEAPU32[(argv >> 2) + index] = pointer;
  });
  return argv;
}

self.onmessage = async ({ data }) => {
  try {
    // A fresh module for every run: nothing of one plate survives into the
    // next.
    const module = await createLuminexPrep({
      print: (text) => self.postMessage({ type: 'line', stream: 'out', text }),
      printErr: (text) => self.postMessage({ type: 'line', stream: 'err', text }),
    });
    const { FS } = module;
    FS.mkdir('/plate');
    FS.chdir('/plate');
    for (const input of data.inputs) {
      FS.writeFile(input.name, new Uint8Array(input.bytes));
    }
    const argv = commandLine(module, data.arguments);
    const started = performance.now();
    const status = module.ccall('luminex_prep_web_run', 'number', ['number', 'number'], [data.arguments.length, argv]);
    const seconds = (performance.now() - started) / 1000;
    const inputNames = new Set(data.inputs.map((input) => input.name));
    // The directory lists the files in the order they were put in place:
    // every calibration file, then every target file.
    const files = FS.readdir('.')
      .filter((name) => name !== '.' && name !== '..' && !inputNames.has(name))
      .map((name) => ({ name, bytes: FS.readFile(name) }));
    self.postMessage({ type: 'done', status, seconds, files }, files.map((file) => file.bytes.buffer));
  } catch (error) {
    self.postMessage({ type: 'failed', message: String(error && error.message ? error.message : error) });
  }
};

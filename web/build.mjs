// Bundles the page into one self-contained HTML file: the WebAssembly module
// (already inlined into its JavaScript by Emscripten), the worker, Chart.js,
// fflate, the script, the styles and the licences' section (written by
// cmake/Licences.cmake from third_party/README.md), under a Content-Security-Policy that
// allows no connection at all and runs no script but this one, named by its
// hash.
//
//   node build.mjs path/to/luminex_prep_web.js path/to/page-licences.html path/to/luminex-prep.html
import { build } from 'esbuild';
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const [wasmModule, licences, output] = process.argv.slice(2);
if (!wasmModule || !licences || !output) {
  console.error('usage: node build.mjs luminex_prep_web.js page-licences.html luminex-prep.html');
  process.exit(2);
}

const common = { bundle: true, format: 'iife', minify: true, write: false, logLevel: 'warning', target: 'es2020' };

const worker = await build({
  ...common,
  // worker.js with the study's part beside it.
  entryPoints: [path.join(here, 'src', 'study_worker.js')],
  alias: { 'luminex-prep-wasm': path.resolve(wasmModule) },
  // Emscripten's output names Node's modules in branches a worker never takes.
  external: ['fs', 'path', 'crypto'],
});

const page = await build({
  ...common,
  entryPoints: [path.join(here, 'src', 'page.js')],
  plugins: [{
    name: 'worker-source',
    setup(builder) {
      builder.onResolve({ filter: /^worker-source$/ }, () => ({ path: 'worker-source', namespace: 'worker' }));
      builder.onLoad({ filter: /.*/, namespace: 'worker' }, () => ({
        contents: `export default ${JSON.stringify(worker.outputFiles[0].text)};`,
        loader: 'js',
      }));
    },
  }],
});

// Inline scripts end at the first "</script", wherever it stands.
const script = page.outputFiles[0].text.replaceAll('</script', '<\\/script');
// The licences go in first: the script inserted later may hold any text.
const template = readFileSync(path.join(here, 'src', 'page.html'), 'utf8')
  .replace('<!--LICENCES-->', () => readFileSync(licences, 'utf8'))
  .replace('<!--STUDY-->', () => readFileSync(path.join(here, 'src', 'study.html'), 'utf8'));
const inline = /<script>([\s\S]*)<\/script>/.exec(template)[1].replace('/*SCRIPT*/', () => script);
const hash = `'sha256-${createHash('sha256').update(inline, 'utf8').digest('base64')}'`;
const html = template
  .replace('/*SCRIPT-HASH*/', hash)
  .replace('/*STYLE*/', () => ['page.css', 'study.css'].map((name) => readFileSync(path.join(here, 'src', name), 'utf8')).join(''))
  .replace('/*SCRIPT*/', () => script);
writeFileSync(output, html);
console.log(`wrote ${output} (${(html.length / 1024).toFixed(0)} KiB)`);

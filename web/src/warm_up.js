// A small plate the programs run on once when a worker starts, off the
// page's view, so that the browser has compiled their code by the time a
// person drops an export: the first run of WebAssembly code is several
// times slower than the next, and the compiled code stays for the module's
// later instances. An xPONENT export of 24 wells and 3 analytes: 6 standard
// levels and a background in duplicate, the rest targets, on a falling 5PL
// series.

export const WARM_UP_EXPORT = 'warm-up.csv';

// The export's bytes; `valuesAt(curve, xs)` gives the values of the curve
// { A, B, C, D, F } at the concentrations `xs` (the module's, as the page
// holds no formula of the curve).
export function warmUpExport(valuesAt) {
  const analytes = ['A', 'B', 'C'];
  const quoted = (fields) => `${fields.map((field) => `"${field}"`).join(',')}\r\n`;
  const samples = [];
  for (let level = 1; level <= 6; level += 1) samples.push(`Standard${level}`, `Standard${level}`);
  samples.push('Background1', 'Background1');
  for (let n = 1; samples.length < 24; n += 1) samples.push(`Unknown${n}`, `Unknown${n}`);
  const expected = (level) => 10000 / 4 ** (level - 1);
  const levelOf = (name) => Number(/^Standard(\d+)$/.exec(name)?.[1] ?? 0);
  const x = (name, i) => (levelOf(name) ? expected(levelOf(name)) : name.startsWith('Background') ? 1e-9 : 3 * (i + 1));
  // Each analyte's readings, by well, on its own curve.
  const readings = analytes.map((_, a) => valuesAt({ A: 30, B: 20000 + 300 * a, C: 50 + a, D: -1.1, F: 0.8 },
    samples.map((name, i) => x(name, i))));
  const location = (i) => `${i + 1}(1,${String.fromCharCode(65 + Math.floor(i / 12))}${(i % 12) + 1})`;
  let text = quoted(['Program', 'xPONENT', '', 'MAGPIX']) + quoted(['Build', '4.2.1324.0'])
    + quoted(['Batch', 'warm-up']) + '\r\n' + quoted(['Results']) + '\r\n';
  const block = (title, cell) => {
    text += quoted(['DataType:', title]) + quoted(['Location', 'Sample', ...analytes, 'Total Events']);
    samples.forEach((name, i) => {
      text += quoted([location(i), name, ...analytes.map((_, a) => cell(a, name, i)), '300']);
    });
    text += '\r\n';
  };
  block('Median', (a, name, i) => (readings[a][i] * (1 + 0.01 * (((i * 7 + a) % 5) - 2))).toFixed(1));
  block('Count', (a, name, i) => String(30 + ((i * 11 + a) % 40)));
  text += quoted(['DataType:', 'Standard Expected Concentration']) + quoted(['Reagent', ...analytes]);
  for (let level = 1; level <= 6; level += 1) text += quoted([`Standard${level}`, ...analytes.map(() => String(expected(level)))]);
  return new TextEncoder().encode(`${text}\r\n`);
}

// Reading a calibration file for the chart: each standard's expected
// concentration against each of its replicate values, and the values that
// cannot be drawn on logarithmic axes, counted by why.

// A number as drawn on a logarithmic axis, or the reason it cannot be.
function drawable(text) {
  if (text === '') return { reason: 'empty' };
  if (text === '---' || text === '***') return { reason: text };
  if (!/^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(text)) return { reason: 'not a number' };
  const value = Number(text);
  if (!(value > 0)) return { reason: 'zero or negative' };
  return { value };
}

// The standards of a calibration file's text: for each line after the
// header, its ID with its points { x, y }; and the undrawn values, counted
// by reason.
export function readCalibration(text) {
  const standards = [];
  const undrawn = new Map();
  const count = (reason) => undrawn.set(reason, (undrawn.get(reason) || 0) + 1);
  const lines = text.split('\r\n').filter((line) => line !== '');
  for (const line of lines.slice(1)) {
    const fields = line.split('\t');
    const x = drawable(fields[2] ?? '');
    const points = [];
    for (const measured of fields.slice(3)) {
      const y = drawable(measured);
      if (x.reason !== undefined) count(`${x.reason} concentration`);
      else if (y.reason !== undefined) count(y.reason);
      else points.push({ x: x.value, y: y.value });
    }
    standards.push({ id: fields[0], name: fields[1] ?? '', points });
  }
  return { standards, undrawn };
}

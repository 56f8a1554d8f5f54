// Telling a dropped file's kind by its content: an instrument export (it
// holds a "DataType:" row, or its first field is "Program" and no table of
// it begins with an ID column), or a prepared table, whose preamble may well
// begin with the export's "Program" line too; and what the page offers from
// an export before importing it: its Batch and its per-well blocks.

// How much of a file is looked at: an export's header and first blocks fit
// well within it, and a 2 GiB file is not read whole to be told apart.
const LOOKED_AT = 64 << 20;

export const LARGEST_INPUT = 2 ** 31; // 2 GiB: the programs' in-memory limit

function decode(bytes) {
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return new TextDecoder('utf-16le').decode(bytes);
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return new TextDecoder('utf-16be').decode(bytes);
  return new TextDecoder('utf-8').decode(bytes);
}

const unquote = (text) => text.trim().replace(/^"(.*)"$/, '$1').trim();

// The first bytes of a workbook: a zip archive (.xlsx) or an OLE2 compound
// file (.xls), as Bio-Plex Manager saves them.
const isWorkbook = (bytes) => (bytes[0] === 0x50 && bytes[1] === 0x4b && bytes[2] === 0x03 && bytes[3] === 0x04)
  || (bytes[0] === 0xd0 && bytes[1] === 0xcf && bytes[2] === 0x11 && bytes[3] === 0xe0);

// A file no text reader takes: a zero byte among its first bytes, outside
// UTF-16 (whose ASCII characters are half zero bytes) — a picture, a
// program, an archive.
function isBinary(bytes) {
  if ((bytes[0] === 0xff && bytes[1] === 0xfe) || (bytes[0] === 0xfe && bytes[1] === 0xff)) return false;
  return bytes.subarray(0, 4096).includes(0);
}

// { kind: 'export' | 'table' | 'binary', batch, blocks, workbook } for a
// File: a workbook is taken as an export, or as a layout where one is asked
// for (the importer reads a layout's first sheet).
export async function sniff(file) {
  const head = new Uint8Array(await file.slice(0, LOOKED_AT).arrayBuffer());
  if (isWorkbook(head)) return { kind: 'export', batch: '', blocks: [], workbook: true };
  if (isBinary(head)) return { kind: 'binary', batch: '', blocks: [] };
  const text = decode(head).replace(/^\uFEFF/, '');
  const firstField = unquote(text.split(/[,;\t\r\n]/, 1)[0] ?? '');
  // The blocks the importer can take values from: those whose header row
  // begins with Location and has Total Events, as a per-well block's has.
  const blocks = [];
  const lines = text.split(/\r?\n/);
  lines.forEach((line, index) => {
    const match = /^"?DataType:"?[ ]*[,;\t]+[ ]*"?([^",;\t]+)"?/.exec(line);
    const block = match?.[1].trim();
    const header = lines[index + 1] ?? '';
    if (block && /^"?Location"?[,;\t]/.test(header) && header.includes('Total Events') && !blocks.includes(block)) {
      blocks.push(block);
    }
  });
  // Bio-Plex Manager's XML document export, and INTELLIFLEX's flat CSV with
  // one row per well under its system columns, are exports too.
  const firstLine = text.split(/\r?\n/, 1)[0] ?? '';
  const isExport = /^"?DataType:/m.test(text) || (firstField === 'Program' && !/^ID\t/m.test(text))
    || /^\s*<\?xml/.test(text) || (/WELL LOCATION/.test(firstLine) && /INSTRUMENT TYPE/.test(firstLine));
  const batch = /^"?Batch"?[ ]*[,;\t][ ]*"?([^",;\t\r\n]*)"?/m.exec(text)?.[1]?.trim() ?? '';
  return { kind: isExport ? 'export' : 'table', batch, blocks };
}

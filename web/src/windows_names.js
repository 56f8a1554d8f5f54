// The name rules of Windows, where the page's files end up: the one place in
// the page that applies them, to every file it offers and every zip entry,
// as the Windows build applies them to every file it writes. Returns why
// `name` cannot name a file on Windows, or '' when it can.
const FORBIDDEN = '\\/:*?"<>|';
const DEVICES = /^(CON|PRN|AUX|NUL|COM[0-9\u00b9\u00b2\u00b3]|LPT[0-9\u00b9\u00b2\u00b3])$/i;

export function windowsNameProblem(name) {
  if (name === '' || name === '.' || name === '..') return 'the name is empty or names a folder';
  for (const c of name) {
    const code = c.codePointAt(0);
    if (code < 0x20) return `the name holds the control byte 0x${code.toString(16).toUpperCase().padStart(2, '0')}, which Windows forbids in names`;
    if (FORBIDDEN.includes(c)) return `the name holds "${c}", which Windows forbids in file names`;
  }
  const stem = name.split('.', 1)[0];
  if (DEVICES.test(stem)) return `the name "${stem}" before its first dot is a Windows device name`;
  if (/[. ]$/.test(name)) return 'the name ends in a dot or a space, which Windows drops';
  let units = 0;
  for (const c of name) units += c.codePointAt(0) > 0xffff ? 2 : 1;
  if (units > 255) return 'File name too long';
  return '';
}

// What a worker copies into an Emscripten module's memory for a call: a
// file's bytes, a program's command line.

// Copies `bytes` into the module's memory for the length of `use(pointer)`
// and returns what `use` returns.
export function withBytesIn(module, bytes, use) {
  const pointer = module._malloc(Math.max(bytes.length, 1));
  module.HEAPU8.set(bytes, pointer);
  try {
    return use(pointer);
  } finally {
    module._free(pointer);
  }
}

// Copies `args` into the module's memory as argc and argv: `argv` points
// at the pointers to each argument's UTF-8 bytes, each ended by NUL;
// `release()` frees them all and must be called once the program is done.
export function commandLine(module, args) {
  const encoder = new TextEncoder();
  const pointers = args.map((argument) => {
    const bytes = encoder.encode(argument);
    const pointer = module._malloc(bytes.length + 1);
    module.HEAPU8.set(bytes, pointer);
    module.HEAPU8[pointer + bytes.length] = 0;
    return pointer;
  });
  const argv = module._malloc(4 * Math.max(pointers.length, 1));
  pointers.forEach((pointer, index) => {
    module.HEAPU32[(argv >> 2) + index] = pointer;
  });
  return { argv, release: () => [...pointers, argv].forEach((pointer) => module._free(pointer)) };
}

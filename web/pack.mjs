// pack.mjs — the page's files made ready to serve, run after every web build.
//
//   node web/pack.mjs DIR      (DIR: build/web/web)
//
// Writes the raw sizes of moonforge.wasm and moonforge.data into DIR/shell.js (its loading bar
// counts both together, whatever encoding the server chooses), then next to each page file a
// gzip (.gz, level 9) and a brotli (.br, quality 11) copy for servers that send precompressed
// files (web/serve.mjs does), and DIR/download.txt: the table of the files the page loads, raw,
// gzip and brotli, with their total. A copy is only written again when its file changed.
import { brotliCompressSync, constants, gzipSync } from "node:zlib";
import { existsSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";

// What a visit to the game downloads, in the order the page asks for it.
const PAGE_LOADS = ["index.html", "shell.js", "moonforge.js", "moonforge.wasm",
                           "moonforge.data"];
const ALSO_SERVED = ["mock_host.html", "mock_host.js"];
const SIZES_LINE = /^( *)const PACKED_SIZES = .*; \/\/ @sizes$/m;

function writeSizes(dir) {
  const shell = join(dir, "shell.js");
  const text = readFileSync(shell, "utf8");
  if (!SIZES_LINE.test(text)) throw new Error(`${shell} has no PACKED_SIZES line`);
  const sizes = {};
  for (const name of ["moonforge.wasm", "moonforge.data"]) sizes[name] = statSync(join(dir, name)).size;
  const packed = text.replace(SIZES_LINE, (_, indent) =>
    `${indent}const PACKED_SIZES = ${JSON.stringify(sizes)}; // @sizes`);
  if (packed !== text) writeFileSync(shell, packed);
}

function compressOne(full) {
  const mtime = statSync(full).mtimeMs;
  const body = readFileSync(full);
  const out = {};
  for (const [ext, make] of [
    [".gz", () => gzipSync(body, { level: 9 })],
    [".br", () => brotliCompressSync(body, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length },
    })],
  ]) {
    const target = full + ext;
    if (!existsSync(target) || statSync(target).mtimeMs < mtime) writeFileSync(target, make());
    out[ext] = statSync(target).size;
  }
  return { raw: body.length, gzip: out[".gz"], brotli: out[".br"] };
}

function table(rows) {
  const total = rows.reduce((t, r) => ({ raw: t.raw + r.raw, gzip: t.gzip + r.gzip,
                                         brotli: t.brotli + r.brotli }), { raw: 0, gzip: 0, brotli: 0 });
  const line = (name, r) => `${name.padEnd(16)}${String(r.raw).padStart(10)}` +
                            `${String(r.gzip).padStart(10)}${String(r.brotli).padStart(10)}`;
  return [`${"file".padEnd(16)}${"raw".padStart(10)}${"gzip".padStart(10)}${"brotli".padStart(10)}`,
          ...rows.map((r) => line(r.name, r)), line("total", total)].join("\n") + "\n";
}

const dir = process.argv[2];
if (!dir) {
  console.error("usage: node pack.mjs DIR");
  process.exit(2);
}
try {
  writeSizes(dir);
  const rows = [];
  for (const name of [...PAGE_LOADS, ...ALSO_SERVED]) {
    const sizes = compressOne(join(dir, name));
    if (PAGE_LOADS.includes(name)) rows.push({ name, ...sizes });
  }
  writeFileSync(join(dir, "download.txt"), table(rows));
} catch (err) {
  console.error(`pack.mjs: ${err.message}`);
  process.exit(1);
}

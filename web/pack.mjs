// pack.mjs — the page's files made ready to serve, run after every web build.
//
//   node web/pack.mjs DIR      (DIR: build/web/web)
//
// Drops the comment lines of DIR/shell.js and writes the raw sizes of moonforge.wasm and
// moonforge.data into it (its loading bar counts both together, whatever encoding the server
// chooses), then next to each page file a gzip (.gz, level 9) and a brotli (.br, quality 11)
// copy for servers that send precompressed files (web/serve.mjs does), and DIR/download.txt:
// the table of the files the page loads, raw, gzip and brotli, with their total. A copy is only written again when its file changed.
// It also names the build: a hash of the files the page loads (shell.js without its own build
// line) goes into shell.js and into the service worker DIR/sw.js, with the list of those files.
import { createHash } from "node:crypto";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";
import { existsSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";

// What a visit to the game downloads, in the order the page asks for it.
const PAGE_LOADS = ["index.html", "shell.js", "moonforge.js", "moonforge.wasm",
                           "moonforge.data"];
const ALSO_SERVED = ["mock_host.html", "mock_host.js", "sw.js"];
const SIZES_LINE = /^( *)const PACKED_SIZES = .*; \/\/ @sizes$/m;
const BUILD_LINE = /^( *)const BUILD = .*; \/\/ @build$/m;
const FILES_LINE = /^( *)const FILES = .*; \/\/ @files$/m;

// Replaces the line `pattern` matches in DIR/NAME with `make(indent)`; written only on change.
function rewriteLine(dir, name, pattern, make) {
  const full = join(dir, name);
  const text = readFileSync(full, "utf8");
  if (!pattern.test(text)) throw new Error(`${full} has no ${pattern.source} line`);
  const rewritten = text.replace(pattern, (_, indent) => make(indent));
  if (rewritten !== text) writeFileSync(full, rewritten);
}

// The build's name: the first 16 hex digits of a hash of every file the page loads, shell.js
// with its build line left out (it holds this name).
function buildHash(dir) {
  const hash = createHash("sha256");
  for (const name of PAGE_LOADS) {
    let body = readFileSync(join(dir, name));
    if (name === "shell.js") body = Buffer.from(body.toString("utf8").replace(BUILD_LINE, ""));
    hash.update(name).update("\0").update(String(body.length)).update("\0").update(body);
  }
  return hash.digest("hex").slice(0, 16);
}

function writeBuild(dir) {
  const build = buildHash(dir);
  rewriteLine(dir, "shell.js", BUILD_LINE, (indent) => `${indent}const BUILD = "${build}"; // @build`);
  rewriteLine(dir, "sw.js", BUILD_LINE, (indent) => `${indent}const BUILD = "${build}"; // @build`);
  rewriteLine(dir, "sw.js", FILES_LINE,
              (indent) => `${indent}const FILES = ${JSON.stringify(PAGE_LOADS)}; // @files`);
}

// Drops the comment-only and blank lines of DIR/NAME (the page's own script: its comments are
// for its readers, not for every visitor to download). Whole lines only, so no code changes;
// the script has no string spanning lines. Running it again changes nothing.
function stripCommentLines(dir, name) {
  const full = join(dir, name);
  const text = readFileSync(full, "utf8");
  const kept = text.split("\n").filter((line) => !/^\s*(\/\/.*)?$/.test(line));
  const stripped = kept.join("\n") + "\n";
  if (stripped !== text) writeFileSync(full, stripped);
}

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
  stripCommentLines(dir, "shell.js");
  writeSizes(dir);
  writeBuild(dir);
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

// minify.mjs — emscripten's JavaScript for the page made smaller, run after every link.
//
//   node web/minify.mjs FILE      (FILE: build/web/web/moonforge.js, rewritten in place)
//
// Debian's emscripten has no closure compiler, so its output keeps every local name and the
// dead branches of its settings; terser (Debian's node-terser) compresses and renames locals.
// Top-level names stay as they are: the page's own script reaches the program through them.
import { createRequire } from "node:module";
import { readFileSync, writeFileSync } from "node:fs";

const require = createRequire(import.meta.url);

const file = process.argv[2];
if (!file) {
  console.error("usage: node minify.mjs FILE");
  process.exit(2);
}
try {
  const { minify } = require("terser");
  const result = await minify(readFileSync(file, "utf8"), { compress: true, mangle: true });
  writeFileSync(file, result.code);
} catch (err) {
  console.error(`minify.mjs: ${err.message}`);
  process.exit(1);
}

// serve.mjs — a small static server for the web build, on 127.0.0.1 only.
//
//   node web/serve.mjs [DIR] [--port N]     (DIR: build/web/web; N: 0 = any free port)
//
// Serves the regular files found at the top of DIR when it starts, by name: a request names a
// file of that list or gets 404; its path never becomes a path on the disk. "/" is
// index.html. Each file goes out with its MIME type (application/wasm for .wasm, so the
// browser can compile it while it downloads), compressed when the browser accepts it: the
// build's precompressed NAME.br or NAME.gz when it is there and not older than the file, else
// gzip made on the spot. Files are cached by their content: the ETag is a hash of the file, the
// browser asks again each time (no-cache) and gets 304 Not Modified while the hash is the same.
// Every response carries the page's Content-Security-Policy as a header too, the one index.html
// names in its meta tag (read per request, like the files), so the policy lives in one place.
// A port that is taken falls back to a free one.
// Prints "serving DIR at http://127.0.0.1:PORT/" once listening. Also a module: serve() is
// what the browser tests use.
import { createHash } from "node:crypto";
import { createServer } from "node:http";
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { extname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".png": "image/png",
  ".ttf": "font/ttf",
};

// name -> full path, for the regular files at the top of `dir` with a type we know.
function listFiles(dir) {
  const files = new Map();
  for (const name of readdirSync(dir)) {
    const full = join(dir, name);
    if (TYPES[extname(name)] && statSync(full).isFile()) files.set(name, full);
  }
  return files;
}

function fileNameOf(url) {
  const path = (url || "/").split("?")[0].split("#")[0];
  if (path === "/") return "index.html";
  return path.startsWith("/") ? path.slice(1) : null;
}

// The encodings the request accepts, by name ("br", "gzip"), q=0 left out.
function acceptedEncodings(header) {
  const accepted = new Set();
  for (const part of String(header || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    if (name && !(q && Number(q.slice(2)) === 0)) accepted.add(name);
  }
  return accepted;
}

// A precompressed copy of `full` made from its current content, or null.
function precompressed(full, ext, mtimeMs) {
  const copy = full + ext;
  try {
    return existsSync(copy) && statSync(copy).mtimeMs >= mtimeMs ? readFileSync(copy) : null;
  } catch {
    return null;
  }
}

// The body to send for `full` and its Content-Encoding (null: as it is).
function encodedBody(full, body, accepted) {
  const mtimeMs = statSync(full).mtimeMs;
  if (accepted.has("br")) {
    const br = precompressed(full, ".br", mtimeMs);
    if (br) return [br, "br"];
  }
  if (accepted.has("gzip")) {
    return [precompressed(full, ".gz", mtimeMs) || gzipSync(body, { level: 6 }), "gzip"];
  }
  return [body, null];
}

const POLICY_META = /<meta\s+http-equiv="Content-Security-Policy"\s+content="([^"]*)"/i;

// The policy index.html names, or null when it names none.
function pagePolicy(files) {
  try {
    return POLICY_META.exec(readFileSync(files.get("index.html"), "utf8"))?.[1] ?? null;
  } catch {
    return null;
  }
}

function handler(files) {
  return (req, res) => {
    const full = files.get(fileNameOf(req.url));
    if ((req.method !== "GET" && req.method !== "HEAD") || full === undefined) {
      res.writeHead(req.method === "GET" || req.method === "HEAD" ? 404 : 405,
                    { "Content-Type": "text/plain; charset=utf-8" });
      res.end("not found\n");
      return;
    }
    let body;
    let encoded;
    try {
      body = readFileSync(full);  // read per request: a rebuild shows without a restart
      encoded = encodedBody(full, body, acceptedEncodings(req.headers["accept-encoding"]));
    } catch {
      res.writeHead(404, { "Content-Type": "text/plain; charset=utf-8" });
      res.end("not found\n");
      return;
    }
    const etag = `"${createHash("sha256").update(body).digest("base64url").slice(0, 22)}"`;
    const policy = pagePolicy(files);
    const common = {
      "Cache-Control": "no-cache",
      "ETag": etag,
      "Vary": "Accept-Encoding",
      "X-Content-Type-Options": "nosniff",
      ...(policy ? { "Content-Security-Policy": policy } : {}),
    };
    if (String(req.headers["if-none-match"] || "").split(/\s*,\s*/).includes(etag)) {
      res.writeHead(304, common);
      res.end();
      return;
    }
    const [payload, encoding] = encoded;
    res.writeHead(200, {
      ...common,
      "Content-Type": TYPES[extname(full)],
      "Content-Length": payload.length,
      ...(encoding ? { "Content-Encoding": encoding } : {}),
    });
    res.end(req.method === "HEAD" ? undefined : payload);
  };
}

function listen(server, port) {
  return new Promise((resolveListen, reject) => {
    const onError = (err) => {
      server.off("listening", onListening);
      reject(err);
    };
    const onListening = () => {
      server.off("error", onError);
      resolveListen(server.address().port);
    };
    server.once("error", onError);
    server.once("listening", onListening);
    server.listen(port, "127.0.0.1");
  });
}

// Starts serving `dir`; resolves to { url, close }.
export async function serve(dir, port = 0) {
  const files = listFiles(dir);
  if (!files.has("index.html")) throw new Error(`${dir} has no index.html: build the web preset`);
  const server = createServer(handler(files));
  let bound;
  try {
    bound = await listen(server, port);
  } catch (err) {
    if (err.code !== "EADDRINUSE" || port === 0) throw err;
    console.error(`port ${port} is taken; using a free one`);
    bound = await listen(server, 0);
  }
  return {
    url: `http://127.0.0.1:${bound}/`,
    close: () => new Promise((done) => server.close(() => done())),
  };
}

function parseArgs(argv) {
  const here = fileURLToPath(new URL(".", import.meta.url));
  let dir = resolve(here, "..", "build", "web", "web");
  let port = 0;
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === "--port" && i + 1 < argv.length) {
      port = Number.parseInt(argv[++i], 10);
      if (!(port >= 0 && port <= 65535)) throw new Error("--port needs a number from 0 to 65535");
    } else {
      dir = resolve(argv[i]);
    }
  }
  return { dir, port };
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    const { dir, port } = parseArgs(process.argv.slice(2));
    const { url } = await serve(dir, port);
    console.log(`serving ${dir} at ${url}`);
  } catch (err) {
    console.error(`serve.mjs: ${err.message}`);
    process.exit(1);
  }
}

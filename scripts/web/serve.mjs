// A static server for the browser build, as a real host serves it: build/web's files on a
// loopback port with the types a browser needs (a wasm module must come as application/wasm to be
// compiled while it downloads); the brotli or gzip copy beside a file (scripts/web/site.mjs writes
// them) when the browser asks for that encoding; content-named files (brindlewick.<hash>.wasm)
// kept by browsers for a year, the page and its service worker checked again on every load.
// Used by `scripts/web.sh serve`, the browser tests and the browser figures.
//
//   node scripts/web/serve.mjs DIR [PORT]     serves DIR on http://127.0.0.1:PORT/ (0: any free)

import { createReadStream, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { contentNamed } from "./site.mjs";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
  ".png": "image/png",
};

// A name with its content's hash in it (contentNamed) never changes content.
const forever = "public, max-age=31536000, immutable";

// The encodings the browser takes, from its Accept-Encoding ("br;q=1.0, gzip, *;q=0"): a name
// with a weight of 0 is refused, "*" stands for every name not listed.
function accepted(header) {
  const weights = new Map();
  for (const part of String(header || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    if (!name) continue;
    let q = 1;
    for (const p of params) {
      const m = /^\s*q\s*=\s*([0-9.]+)\s*$/.exec(p);
      if (m) q = Number(m[1]);
    }
    weights.set(name, Number.isFinite(q) ? q : 0);
  }
  return (name) => (weights.has(name) ? weights.get(name) : weights.get("*") ?? 0) > 0;
}

// The smallest copy of the file the browser takes: brotli, gzip, or the file itself. A copy older
// than its file (the file was written again and the copies not yet) is not sent.
function pick(file, stat, acceptEncoding) {
  const takes = accepted(acceptEncoding);
  let best = { path: file, size: stat.size, encoding: null };
  for (const [suffix, encoding] of [[".br", "br"], [".gz", "gzip"]]) {
    if (!takes(encoding)) continue;
    let copy;
    try {
      copy = statSync(file + suffix);
    } catch {
      continue;
    }
    if (copy.isFile() && copy.mtimeMs >= stat.mtimeMs && copy.size < best.size)
      best = { path: file + suffix, size: copy.size, encoding };
  }
  return best;
}

// Resolves to the listening server; its address().port is the port. `routes` maps a path to a
// handler (req, res) that answers it instead of a file (the browser test's feed).
export function serve(dir, port = 0, host = "127.0.0.1", routes = {}) {
  const root = resolve(dir);
  const server = createServer((req, res) => {
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, "http://local").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (Object.hasOwn(routes, path)) {
      routes[path](req, res);
      return;
    }
    const file = resolve(join(root, path === "/" ? "index.html" : path));
    let stat = null;
    try {
      if (file === root || file.startsWith(root + sep)) stat = statSync(file);
    } catch {}
    if (!stat || !stat.isFile() || (req.method !== "GET" && req.method !== "HEAD")) {
      res.writeHead(404, { "content-type": "text/plain" }).end("not found\n");
      return;
    }
    const sent = pick(file, stat, req.headers["accept-encoding"]);
    // Revalidation of the page and the worker: the file's size and time, as most hosts do.
    const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}` +
      `${sent.encoding ? "-" + sent.encoding : ""}"`;
    const headers = {
      "content-type": types[extname(file)] || "application/octet-stream",
      "cache-control": contentNamed.test(file) ? forever : "no-cache",
      etag: tag,
      // Every file has copies, so what comes back depends on what was asked for.
      vary: "Accept-Encoding",
    };
    if (sent.encoding) headers["content-encoding"] = sent.encoding;
    const asked = req.headers["if-none-match"];
    if (asked && asked.split(",").some((t) => t.trim().replace(/^W\//, "") === tag)) {
      res.writeHead(304, headers).end();
      return;
    }
    headers["content-length"] = sent.size;
    res.writeHead(200, headers);
    if (req.method === "HEAD") res.end();
    else createReadStream(sent.path).pipe(res);
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => done(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [dir, port = "8080"] = process.argv.slice(2);
  if (!dir) {
    console.error("usage: node scripts/web/serve.mjs DIR [PORT]");
    process.exit(2);
  }
  try {
    const server = await serve(dir, Number(port));
    console.error(`web: serving ${dir} on http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
  } catch (e) {
    console.error(`web: cannot serve on port ${port}: ${e.message}`);
    process.exit(1);
  }
}

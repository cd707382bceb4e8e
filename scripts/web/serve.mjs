// A static server for the browser build: build/web's files on a loopback port, with the types a
// browser needs (a wasm module must come as application/wasm to be compiled while it downloads).
// Used by `scripts/web.sh serve` and by the browser test.
//
//   node scripts/web/serve.mjs DIR [PORT]     serves DIR on http://127.0.0.1:PORT/ (0: any free)

import { createReadStream, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
};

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
    res.writeHead(200, {
      "content-type": types[extname(file)] || "application/octet-stream",
      "content-length": stat.size,
      "cache-control": "no-cache",
    });
    if (req.method === "HEAD") res.end();
    else createReadStream(file).pipe(res);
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

// The browser page's site, made from the parts the browser build writes. Every file but the page
// (index.html) and its service worker (sw.js) is named after its content (brindlewick.<hash>.wasm),
// so a browser may keep it for good and two builds' files never share a name; the page names its
// own build's files; sw.js knows each of them with its SHA-256 and keeps that build for offline
// play (app/browser/service_worker.js); and every file has a brotli (.br) and a gzip (.gz) copy
// beside it, for the server to send to a browser that asks for one.
//
//   node scripts/web/site.mjs PARTS SITE
//
// PARTS holds index.html, service_worker.js, brindlewick.js, brindlewick.wasm and the icons
// (icon-192.png, icon-512.png); SITE (build/web) is brought to this build: the content-named files
// first, then the page, then sw.js, so a browser reading the site meanwhile finds each file the
// page it gets names; last, what an earlier build left there is removed.

import { createHash } from "node:crypto";
import {
  existsSync, mkdirSync, readFileSync, readdirSync, renameSync, statSync, unlinkSync, writeFileSync,
} from "node:fs";
import { basename, extname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

// How much of a file's SHA-256 (in hex) its name carries: 64 bits.
const NAME_HASH = 16;
// A content-named file's name (brindlewick.0123456789abcdef.wasm).
export const contentNamed = /\.[0-9a-f]{16}\.[a-z0-9]+$/;

const ICONS = [192, 512];
const THEME = "#000000";

const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");

function named(name, bytes) {
  const ext = extname(name);
  return `${basename(name, ext)}.${sha256(bytes).slice(0, NAME_HASH)}${ext}`;
}

// The copies a server may send instead of the file. Brotli at its best for text that is read
// once and sent many times.
function compressed(bytes) {
  return {
    br: brotliCompressSync(bytes, {
      params: {
        [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
        [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      },
    }),
    gz: gzipSync(bytes, { level: 9 }),
  };
}

// Writes through a temporary file and a rename: a reader sees the old file or the new one.
function put(path, bytes) {
  const temp = `${path}.tmp-${process.pid}`;
  writeFileSync(temp, bytes);
  renameSync(temp, path);
}

// The file, then its copies: a server that sends a copy only when it is at least as new as the
// file never sends a copy of an older one.
function publish(site, name, bytes, reuse) {
  const path = join(site, name);
  if (reuse && existsSync(path) && existsSync(path + ".br") && existsSync(path + ".gz")) return;
  put(path, bytes);
  const copies = compressed(bytes);
  put(path + ".br", copies.br);
  put(path + ".gz", copies.gz);
}

// Fills the template's @name@ marks from `values`; a mark it has no value for is an error.
function fill(template, values, what) {
  return template.replace(/@([A-Za-z0-9_.-]+)@/g, (mark, key) => {
    if (!Object.hasOwn(values, key)) throw new Error(`${what}: no value for ${mark}`);
    return values[key];
  });
}

// Makes SITE from PARTS (see above). Returns the build's name and its files with their SHA-256.
export function makeSite(parts, site) {
  const read = (name) => {
    const path = join(parts, name);
    if (!existsSync(path)) throw new Error(`the build's parts (${parts}) have no ${name}`);
    return readFileSync(path);
  };
  mkdirSync(site, { recursive: true });
  const files = {};  // name in the site -> SHA-256, for the service worker
  const names = {};  // part's name -> its name in the site
  const kept = new Set(["index.html", "sw.js"]);
  const content = (part, bytes) => {
    const name = named(part, bytes);
    publish(site, name, bytes, true);
    names[part] = name;
    files[name] = sha256(bytes);
    kept.add(name);
    return name;
  };

  content("brindlewick.js", read("brindlewick.js"));
  content("brindlewick.wasm", read("brindlewick.wasm"));
  for (const size of ICONS) content(`icon-${size}.png`, read(`icon-${size}.png`));
  const icon = (size, purpose) =>
    ({ src: names[`icon-${size}.png`], sizes: `${size}x${size}`, type: "image/png", purpose });
  const manifest = {
    name: "Brindlewick",
    short_name: "Brindlewick",
    description: "Walk a family house, its lawn and garden, and help out in 17 short quests.",
    start_url: "./",
    scope: "./",
    display: "fullscreen",
    orientation: "landscape",
    theme_color: THEME,
    background_color: THEME,
    // The icon fills its square and keeps what matters in the middle, so a phone's mask may crop it.
    icons: [...ICONS.map((s) => icon(s, "any")), ...ICONS.map((s) => icon(s, "maskable"))],
  };
  content("manifest.webmanifest", Buffer.from(JSON.stringify(manifest, null, 2) + "\n"));

  // The page names its build, which is named after all the files, the worker's code and the page
  // itself: the page is hashed with the build's mark still in it, which is all that is left to
  // vary.
  const template = fill(read("index.html").toString(),
    { ...names, theme: THEME, build: "@build@" }, "index.html");
  const workerCode = read("service_worker.js").toString();
  const build = sha256(Buffer.from(JSON.stringify([Object.entries(files).sort(), template,
    workerCode]))).slice(0, NAME_HASH);
  const page = Buffer.from(template.replaceAll("@build@", build));
  files["./"] = sha256(page);
  const worker = fill(workerCode,
    { build, files: JSON.stringify(files, null, 2) }, "service_worker.js");
  publish(site, "index.html", page, false);
  publish(site, "sw.js", Buffer.from(worker), false);

  for (const name of readdirSync(site)) {
    const base = name.replace(/\.(br|gz)$/, "");
    if (kept.has(base) && !/\.tmp-\d+$/.test(name)) continue;
    const path = join(site, name);
    if (statSync(path).isFile()) unlinkSync(path);
  }
  return { build, files };
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [parts, site] = process.argv.slice(2);
  if (!parts || !site) {
    console.error("usage: node scripts/web/site.mjs PARTS SITE");
    process.exit(2);
  }
  try {
    const { build } = makeSite(parts, site);
    console.error(`web: the site in ${site} is build ${build}`);
  } catch (e) {
    console.error(`web: cannot make the site: ${e.message}`);
    process.exit(1);
  }
}

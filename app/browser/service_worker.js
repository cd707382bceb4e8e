// The page's service worker (sw.js): it keeps one build of the game (the page, its script, its
// wasm module, the manifest and the icons) so that a later visit plays with the network off, and
// it never lets two builds meet on one page.
//
// - The page comes from the network whenever the network answers, so a new build is taken the
//   first time the page opens online; only when the network fails (or keeps it waiting) does the
//   kept page stand in, and only if every file of its build is kept.
// - Every other file has its content's hash in its name: the page names its own build's files,
//   so whichever build the page is, its files are that build's.
// - A file is kept only once its bytes have checked out against its SHA-256, and is kept with
//   that hash beside it; a kept copy without it (damaged, or put there by anything but this
//   worker) or a missing one is fetched from the network again, and kept again once it checks
//   out. Kept copies are served as the cache holds them, unread: a worker that read the whole
//   module on every load was seen to leave Chromium's later registrations of the page unanswered.
// - A new build's worker keeps its own files under a cache of its own, checked as they come,
//   and is installed only once all of them are there; it then drops every older build's cache.
//
// scripts/web/site.mjs writes sw.js from this file, filling in the build's name and its files.

const BUILD = "@build@";
// Each file of this build, relative to the worker's scope ("./" is the page), with its SHA-256.
const FILES = @files@;

const PREFIX = "brindlewick-";
const CACHE = PREFIX + BUILD;
// How long the page's network answer may take before the kept page stands in.
const PAGE_WAIT_MS = 4000;

const scope = new URL(self.registration.scope);
const address = (name) => new URL(name, scope).href;

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

// The file's bytes and type, if its content is this build's.
async function checked(name, response) {
  if (!response || !response.ok) return null;
  const bytes = await response.arrayBuffer();
  if ((await sha256(bytes)) !== FILES[name]) return null;
  return { bytes, type: response.headers.get("content-type") || "application/octet-stream" };
}

// The header a kept copy carries: the SHA-256 its bytes had when they were kept.
const CHECKED = "x-brindlewick-sha256";

async function keep(cache, name, file) {
  await cache.put(address(name), new Response(file.bytes, {
    headers: { "content-type": file.type, "cache-control": "no-cache", [CHECKED]: FILES[name] },
  }));
}

// The kept copy of the file, if this build kept it; else null.
async function kept(cache, name) {
  const response = await cache.match(address(name));
  return response && response.headers.get(CHECKED) === FILES[name] ? response : null;
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const name of Object.keys(FILES)) {
      if (await kept(cache, name)) continue;
      // The page is asked afresh; the others are named after their content, so any copy will do.
      const response = await fetch(address(name), { cache: name === "./" ? "no-cache" : "default" });
      const file = await checked(name, response);
      // A file that is not this build's (the site moved on meanwhile) fails the install: the
      // worker before this one stays, with its own build whole.
      if (!file) throw new Error(`${name} is not the file of build ${BUILD}`);
      await keep(cache, name, file);
    }
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The kept page, if every file of its build is kept; else null.
async function keptPage() {
  const cache = await caches.open(CACHE);
  for (const name of Object.keys(FILES)) if (!(await kept(cache, name))) return null;
  return kept(cache, "./");
}

const unavailable = () =>
  new Response(
    "<!doctype html><meta charset=utf-8><meta name=viewport content='width=device-width'>" +
      "<title>Brindlewick</title><body style='background:#000;color:#fff3df;font:bold 20px " +
      "sans-serif;text-align:center;padding:30vh 6vw 0'>Brindlewick needs the network to load " +
      "this time: the copy kept for playing offline is not complete.",
    { status: 503, headers: { "content-type": "text/html; charset=utf-8" } });

// The network's page, when it is this build's, mends a kept copy that is missing or damaged.
async function mendPage(response) {
  const cache = await caches.open(CACHE);
  if (await kept(cache, "./")) {
    // A body left unread would hold its connection to the server.
    await response.body?.cancel();
    return;
  }
  const file = await checked("./", response);
  if (file) await keep(cache, "./", file);
}

async function page(event) {
  const network = fetch(event.request);
  // Keeps an unanswered network request from counting as a failure in the console.
  network.catch(() => {});
  const late = new Promise((resolve) => setTimeout(resolve, PAGE_WAIT_MS, "late"));
  try {
    const first = await Promise.race([network, late]);
    if (first !== "late") {
      event.waitUntil(mendPage(first.clone()).catch(() => {}));
      return first;
    }
    const stored = await keptPage();
    if (stored) network.then((r) => r.body?.cancel()).catch(() => {});
    return stored || (await network);
  } catch {
    return (await keptPage()) || unavailable();
  }
}

async function file(name, request, event) {
  const cache = await caches.open(CACHE);
  const hit = await kept(cache, name);
  if (hit) return hit;
  const response = await fetch(request);
  event.waitUntil(checked(name, response.clone())
    .then((copy) => copy && keep(cache, name, copy)).catch(() => {}));
  return response;
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length);
  if (request.mode === "navigate") {
    // The game's page, whatever its address asks for (?autoplay ...); other pages pass by.
    if (name === "" || name === "index.html") event.respondWith(page(event));
    return;
  }
  if (url.search === "" && name !== "" && Object.hasOwn(FILES, name))
    event.respondWith(file(name, request, event));
});

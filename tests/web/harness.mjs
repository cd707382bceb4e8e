// What every browser test file shares: the page served from build/web on a free loopback port,
// Debian's Chromium launched headless with the flags this machine needs, a phone held sideways
// (touch, 568x320 or 844x390 CSS px), the console's lines, and the page's read-outs and a finger's
// taps. A test file starts with `const site = await openSite(t)` and
// `const phone = await site.phone(phones.wide)`; the harness closes what it opened.
//
// The page is read through what it offers a test (bw_state, bw_query, bw_rect, bw_ad, bw_frames:
// the driver's read-outs); every input goes through the browser's touch events.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { crc32, deflateSync } from "node:zlib";
import { chromium } from "playwright-core";
import { serve } from "../../scripts/web/serve.mjs";

export const root = fileURLToPath(new URL("../..", import.meta.url));
export const site = join(root, "build", "web");
// Screenshots the tests take, for a person to look at.
export const shots = join(root, "build", "web-test");

// Phones held sideways, both wider than 16:9, so the game's picture has bars at the sides: the
// smallest screen the game is made for, and a common large one.
export const phones = {
  small: { width: 568, height: 320, deviceScaleFactor: 2 },
  wide: { width: 844, height: 390, deviceScaleFactor: 2 },
};

export function chromiumPath() {
  if (process.env.BW_CHROMIUM) return process.env.BW_CHROMIUM;
  try {
    return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"])
      .toString()
      .trim();
  } catch {
    throw new Error("no chromium on PATH (set BW_CHROMIUM to the browser to use)");
  }
}

export function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    // This machine reaches no network: Chromium's own background traffic only makes noise.
    args: [
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
      "--disable-quic",
    ],
  });
}

// A w x h picture of one colour, as PNG bytes.
export function png(w, h, [r, g, b]) {
  const chunk = (type, data) => {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, "latin1");
    data.copy(out, 8);
    out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(w, 0);
  header.writeUInt32BE(h, 4);
  header.set([8, 2, 0, 0, 0], 8);  // 8-bit RGB
  const rows = Buffer.alloc((w * 3 + 1) * h);
  for (let y = 0; y < h; ++y)
    for (let x = 0; x < w; ++x) rows.set([r, g, b], y * (w * 3 + 1) + 1 + x * 3);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header),
    chunk("IDAT", deflateSync(rows)), chunk("IEND", Buffer.alloc(0))]);
}

// Console lines of a page, with a way to wait for one.
export function listen(page) {
  const lines = [];
  const waiters = [];
  page.on("console", (m) => {
    const text = m.text();
    lines.push(text);
    for (const w of waiters.splice(0)) {
      if (w.re.test(text)) w.resolve(text);
      else waiters.push(w);
    }
  });
  page.on("pageerror", (e) => lines.push("page error: " + e.message));
  return {
    lines,
    wait(re, ms, what) {
      const seen = lines.find((l) => re.test(l));
      if (seen) return Promise.resolve(seen);
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => {
          const i = waiters.indexOf(w);
          if (i >= 0) waiters.splice(i, 1);
          reject(new Error(`no console line for ${what} within ${ms / 1000} s; last lines:\n` +
            lines.slice(-25).join("\n")));
        }, ms);
        const w = { re, resolve: (line) => { clearTimeout(timer); resolve(line); } };
        waiters.push(w);
      });
    },
  };
}

// One of the page's read-outs, parsed; null before the game runs.
export const call = (page, fn, arg) =>
  page.evaluate(([f, a]) => {
    if (typeof Module === "undefined" || !Module.ccall || !Module.calledRun) return "null";
    return a === undefined ? Module.ccall(f, "string", [], [])
                           : Module.ccall(f, "string", ["string"], [a]);
  }, [fn, arg]).then((t) => JSON.parse(t));
export const state = (page) => call(page, "bw_state");
export const query = (page, name) => call(page, "bw_query", name);
// Where the object is drawn on the 16:9 game screen: [x, y, w, h] as fractions, y down, and for a
// control four more numbers, where a finger presses it; null when it has no widget.
export const rect = (page, name) => call(page, "bw_rect", name);
// Where a finger presses the object: [x, y, w, h] (where it is drawn, for what is no control).
export const pressable = async (page, name) => {
  const r = await rect(page, name);
  return r && r.length > 4 ? r.slice(4) : r;
};
// Every control a finger can press now, from the game: { screen: [w, h] (the game area in CSS px
// as the game takes it), scale, touch, controls: [{ path, rect, pressable }], covered: [the
// advertisement views over the game] } (app/driver_report.h).
export const controls = (page) => call(page, "bw_controls");
export const frames = (page) =>
  page.evaluate(() => (typeof Module !== "undefined" && Module._bw_frames ? Module._bw_frames() : 0));

export async function until(what, check, ms) {
  const end = Date.now() + ms;
  let last;
  for (;;) {
    last = await check();
    if (last) return last;
    if (Date.now() > end) throw new Error(`${what}: not within ${ms / 1000} s`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

export const activeInScene = (page, name) =>
  until(`${name} showing`, async () => (await query(page, name))?.activeInScene, 20000);

// The page point of a place on the game's 16:9 picture (fractions, y down), through the bars the
// page puts around it.
export async function pagePoint(page, gx, gy) {
  const box = await page.locator("#canvas").boundingBox();
  const aspect = 16 / 9;
  let w = box.width, h = box.height;
  if (w / h > aspect) w = h * aspect;
  else h = w / aspect;
  return { x: box.x + (box.width - w) / 2 + gx * w, y: box.y + (box.height - h) / 2 + gy * h };
}

// A rectangle of the game screen ([x, y, w, h] fractions) in CSS px of the page.
export async function pageRect(page, [x, y, w, h]) {
  const a = await pagePoint(page, x, y);
  const b = await pagePoint(page, x + w, y + h);
  return { x: a.x, y: a.y, width: b.x - a.x, height: b.y - a.y };
}

export async function centreOf(page, name) {
  const r = await pressable(page, name);
  assert.ok(r, `${name} has a place on the screen`);
  return pagePoint(page, r[0] + r[2] / 2, r[1] + r[3] / 2);
}

// Fingers through the browser's own touch input (CDP). touchStart and touchMove list every finger
// on the glass after the event; touchEnd lists the fingers lifted (none: all of them).
export async function touch(cdp, type, points) {
  await cdp.send("Input.dispatchTouchEvent", {
    type,
    touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

export async function tapAt(page, cdp, at) {
  await touch(cdp, "touchStart", [{ ...at, id: 7 }]);
  await page.waitForTimeout(80);
  await touch(cdp, "touchEnd", []);
  await page.waitForTimeout(80);
}

// A tap by a second finger while `held` stays on the glass.
export async function tapWhileHolding(page, cdp, held, at) {
  await touch(cdp, "touchStart", [held, { ...at, id: 9 }]);
  await page.waitForTimeout(80);
  await touch(cdp, "touchEnd", [{ ...at, id: 9 }]);
  await page.waitForTimeout(80);
}

export async function tap(page, cdp, name) {
  await activeInScene(page, name);
  await tapAt(page, cdp, await centreOf(page, name));
}

// A full-screen advertisement from the local ad network is closed with its X, as a player would.
export async function closeAd(page, cdp) {
  const ad = await call(page, "bw_ad");
  if (!ad || !ad.showing) return false;
  const [x, y, w, h] = ad.close;
  await tapAt(page, cdp, await pagePoint(page, x + w / 2, y + h / 2));
  await until("the advertisement closed", async () => !(await call(page, "bw_ad")).showing, 5000);
  return true;
}

export const distance = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);

// The page believes it was hidden or shown again, as when a phone's player switches apps.
export const setHidden = (page, hidden) =>
  page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { value: h, configurable: true });
    Object.defineProperty(document, "visibilityState",
      { value: h ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);

// The browser's offline switch for a phone's tab: navigator.onLine and the page's own requests,
// through the tab's CDP session (the context's switch does not hold for a page with a session of
// its own, as the fingers' is). It does not reach a service worker's requests: a test that
// wants the network gone for those makes its server refuse them. Back online the session's
// network domain is switched off again: left on after a long spell offline, Chromium was seen to
// hold every later service worker registration of the page unanswered.
export async function setOffline(tab, offline) {
  await tab.cdp.send("Network.enable");
  await tab.cdp.send("Network.emulateNetworkConditions",
    { offline, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  if (!offline) await tab.cdp.send("Network.disable");
}

// What the page keeps in IndexedDB: the data dir's files (IDBFS: the database named after the
// folder, one record per path) and the analytics events. Read in the page, as the game's origin.
// A database the game has not made yet is not opened: opening it would make an empty one, which
// the game's own first open would then find without its stores.
export const readStores = (page) =>
  page.evaluate(async () => {
    const made = new Set((await indexedDB.databases()).map((d) => d.name));
    const open = (name) => new Promise((ok, no) => {
      const r = indexedDB.open(name);
      r.onsuccess = () => ok(r.result);
      r.onerror = () => no(r.error);
    });
    const ask = (db, store, what) => new Promise((ok, no) => {
      const r = db.transaction(store).objectStore(store)[what]();
      r.onsuccess = () => ok(r.result);
      r.onerror = () => no(r.error);
    });
    let paths = [], records = [];
    if (made.has("/brindlewick")) {
      const files = await open("/brindlewick");
      if (files.objectStoreNames.contains("FILE_DATA")) {
        paths = await ask(files, "FILE_DATA", "getAllKeys");
        records = await ask(files, "FILE_DATA", "getAll");
      }
      files.close();
    }
    const text = {};
    paths.forEach((p, i) => {
      if (records[i].contents) text[p] = new TextDecoder().decode(records[i].contents);
    });
    let events = [];
    if (made.has("brindlewick-analytics")) {
      const analytics = await open("brindlewick-analytics");
      if (analytics.objectStoreNames.contains("events"))
        events = await ask(analytics, "events", "getAll");
      analytics.close();
    }
    return { paths, text, events };
  });

// The stored settings file is whole: its header, and a last line with the CRC-32 of the rest.
export function checkSettingsRecord(text) {
  assert.ok(text.startsWith("brindlewick-settings 1\n"), `the settings header (${text.slice(0, 40)})`);
  const m = /\ncrc32 ([0-9a-f]{8})\n$/.exec(text);
  assert.ok(m, "the settings end in their checksum line");
  const body = text.slice(0, m.index + 1);
  assert.equal(m[1], crc32(Buffer.from(body, "utf8")).toString(16).padStart(8, "0"),
    "the checksum is the CRC-32 of the record");
}

// A phone's tab on `origin`: its own browser context (a fresh profile: empty storage), touch, and
// a CDP session for fingers. `log` holds the console from the first page on; after a page.goto
// take a new one with listen(page) to wait for that load's lines alone.
async function openPhone(browser, origin, phone, options) {
  const context = await browser.newContext({
    viewport: { width: phone.width, height: phone.height },
    deviceScaleFactor: phone.deviceScaleFactor,
    hasTouch: true,
    isMobile: true,
    ...options,
  });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  return { context, page, cdp, log: listen(page), origin, size: phone };
}

// The build served (with `routes`: a path to a handler (req, res) answering it instead of a file)
// and a browser, both closed when the test `t` ends. Returns { origin, server, browser,
// phone(size, contextOptions) }.
export async function openSite(t, { routes = {}, dir = site } = {}) {
  assert.ok(existsSync(join(dir, "index.html")), `${dir} holds the page (scripts/web.sh)`);
  mkdirSync(shots, { recursive: true });
  const server = await serve(dir, 0, "127.0.0.1", routes);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch();
  t.after(async () => {
    await browser.close();
    server.closeAllConnections();
    server.close();
  });
  return {
    origin,
    server,
    browser,
    phone: (size = phones.wide, options = {}) => openPhone(browser, origin, size, options),
  };
}

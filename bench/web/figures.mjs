// The browser build's figures, each beside its goal:
//   - the page's files (build/web) as built and as their compressed copies (brotli and gzip, as
//     the server sends them); goal: under 6 MB compressed, all files together;
//   - cold loads from the bundled server, each in a fresh browser profile (nothing cached): the
//     bytes sent over the wire, to the first frame and until the service worker has kept the
//     build, and the time from the start of the page's load to its first frame; goal: under 1.5 s;
//   - frames a second in the house in headless Chromium (software WebGL), while the autoplay
//     walks the character through level 1, at a phone's screen held sideways and at 1280x720,
//     with the quality and render scale the adaptive ladder settled on at each;
//   - Lighthouse's mobile preset on the served page (bench/web/lighthouse.mjs).
// Run by scripts/web_bench.sh, which builds the page first: node bench/web/figures.mjs [RUNS].

import { createRequire } from "node:module";
import { execFileSync } from "node:child_process";
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import { cpus, loadavg } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "../../scripts/web/serve.mjs";
import { lighthouse } from "./lighthouse.mjs";

const root = fileURLToPath(new URL("../..", import.meta.url));
const site = join(root, "build", "web");
// The driver is the browser test's (tests/web/package.json).
const { chromium } = createRequire(join(root, "tests", "web", "package.json"))("playwright-core");

const runs = Number(process.argv[2] || 5);
const mb = (n) => (n / 1e6).toFixed(2) + " MB";
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function sizes() {
  console.log("## the page's files (build/web)\n");
  console.log("| file | as built | gzip copy | brotli copy |\n|---|---|---|---|");
  let raw = 0, gz = 0, br = 0;
  const size = (path) => (existsSync(path) ? statSync(path).size : NaN);
  for (const name of readdirSync(site).filter((n) => !/\.(br|gz)$/.test(n)).sort()) {
    const bytes = readFileSync(join(site, name)).length;
    const g = size(join(site, name + ".gz"));
    const b = size(join(site, name + ".br"));
    raw += bytes;
    gz += g;
    br += b;
    console.log(`| ${name} | ${bytes} B | ${g} B | ${b} B |`);
  }
  console.log(`| all | ${mb(raw)} | ${mb(gz)} | ${mb(br)} |`);
  console.log(`\ncompressed (gzip): ${mb(gz)}, goal under 6 MB: ${gz < 6e6 ? "met" : "NOT met"}\n`);
}

function chromiumPath() {
  if (process.env.BW_CHROMIUM) return process.env.BW_CHROMIUM;
  return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"])
    .toString().trim();
}

// The console line the page writes at its first frame, in ms since its load began.
function firstFrame(page, ms) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no first frame within ${ms / 1000} s`)), ms);
    page.on("console", (m) => {
      const hit = /^first frame after (\d+) ms$/.exec(m.text());
      if (hit) {
        clearTimeout(timer);
        resolve(Number(hit[1]));
      }
    });
  });
}

const state = (page) =>
  page.evaluate(() => {
    if (typeof Module === "undefined" || !Module.calledRun) return null;
    return JSON.parse(Module.ccall("bw_state", "string", [], []));
  });
const adShowing = (page) =>
  page.evaluate(() => JSON.parse(Module.ccall("bw_ad", "string", [], [])).showing);
const frames = (page) => page.evaluate(() => Module._bw_frames());

// What the server has sent, headers and all, over every connection it has had.
function wire(server) {
  let closed = 0;
  const open = new Set();
  server.on("connection", (socket) => {
    open.add(socket);
    socket.on("close", () => {
      closed += socket.bytesWritten;
      open.delete(socket);
    });
  });
  return () => closed + [...open].reduce((n, s) => n + s.bytesWritten, 0);
}

async function coldLoads(browser, origin, sent) {
  console.log(`## cold loads: bytes over the wire and load to the first frame ` +
    `(${runs} loads, each in a fresh profile)\n`);
  const times = [], first = [], kept = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await context.newPage();
    const before = sent();
    const seen = firstFrame(page, 30000);
    await page.goto(origin + "/");
    times.push(await seen);
    first.push(sent() - before);
    // The service worker keeps the build once the page has loaded; what it fetches counts too.
    await page.waitForFunction(async () => (await caches.keys()).length > 0 &&
      !!navigator.serviceWorker.controller, null, { timeout: 30000, polling: 100 });
    kept.push(sent() - before);
    await context.close();
  }
  const m = median(times);
  console.log(`sent to the first frame: ${first.map(mb).join(", ")}; median ${mb(median(first))}`);
  console.log(`sent until the build is kept for offline: ${kept.map(mb).join(", ")}; ` +
    `median ${mb(median(kept))}`);
  console.log(`loads: ${times.join(", ")} ms; median ${m} ms, fastest ${Math.min(...times)} ms, ` +
    `slowest ${Math.max(...times)} ms`);
  console.log(`goal under 1500 ms: ${m < 1500 ? "met" : "NOT met"} (median)\n`);
}

// Frames a second while the autoplay plays level 1 in the house, counted as pictures drawn into
// the canvas (a page frame with nothing new draws none), and the drawing quality the adaptive
// ladder settled on (at a phone's size it goes on down in render scale until frames hold 60):
// after 8 s for the ladder to settle, three windows of 5 s while the level is in play.
const drawn = (page) => page.evaluate(() => Module._bw_frames_drawn());
const quality = (page) => page.evaluate(() => Module.ccall("bw_quality", "string", [], []));
const inPlay = async (page) => {
  const s = await state(page);
  return s && s.scenes.includes("MainScene") && s.timeScale === 1 && !(await adShowing(page));
};

async function houseFps(browser, origin, label, options) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  await page.goto(origin + "/?autoplay");
  const end = Date.now() + 120000;
  while (!(await inPlay(page))) {
    if (Date.now() > end) throw new Error("the autoplay did not reach the house within 120 s");
    await page.waitForTimeout(200);
  }
  await page.waitForTimeout(8000);  // past the level's start, and the ladder's steps
  const rates = [];
  const rungs = [];
  for (let i = 0; i < 3 && (await inPlay(page)); ++i) {
    const f0 = await drawn(page);
    const t0 = Date.now();
    await page.waitForTimeout(5000);
    if (!(await inPlay(page))) break;  // the level ended in this window
    rates.push(((await drawn(page)) - f0) / ((Date.now() - t0) / 1000));
    rungs.push(await quality(page));
  }
  const vp = options.viewport;
  const scale = options.deviceScaleFactor || 1;
  console.log(`| ${label} | ${vp.width}x${vp.height} CSS px at ${scale}x ` +
    `(${vp.width * scale}x${vp.height * scale} pixels) | ${rates.map((r) => r.toFixed(1)).join(", ")} ` +
    `| ${rungs.join(", ")} |`);
  await context.close();
}

// Times and frame rates depend on what else the machine runs: say how busy it was.
const load = () => loadavg().map((l) => l.toFixed(1)).join(", ");
console.log(`machine load (1, 5, 15 min): ${load()} on ${cpus().length} cores\n`);
sizes();
const server = await serve(site, 0, "127.0.0.1");
const sent = wire(server);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: chromiumPath(),
  headless: true,
  args: ["--disable-background-networking", "--disable-component-update", "--no-first-run"],
});
try {
  await coldLoads(browser, origin, sent);
  console.log("## frames a second in the house (autoplay walking level 1; three 5 s windows)\n");
  console.log("| screen | canvas | fps | drawn at (the quality, the 3D view's scale) |\n|---|---|---|---|");
  await houseFps(browser, origin, "phone, sideways", {
    viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  await houseFps(browser, origin, "desktop window", { viewport: { width: 1280, height: 720 } });
  console.log();
  await lighthouse(origin, chromiumPath());
  console.log(`machine load at the end (1, 5, 15 min): ${load()}`);
} finally {
  await browser.close();
  server.closeAllConnections();
  server.close();
}

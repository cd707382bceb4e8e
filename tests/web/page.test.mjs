// The page as a host serves it and a phone's browser first meets it: the compressed copies with
// their headers and cache lifetimes, a default load with nothing on the console that a browser
// counts as an error, an installable page by Chromium's own checks (its manifest, full screen and
// sideways, and the icons the game drew), and page addresses the game does not know, each
// answered by one line and no crash. Run by scripts/web_test.sh.

import { test } from "node:test";
import assert from "node:assert/strict";
import { request } from "node:http";
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, utimesSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { brotliDecompressSync, gunzipSync } from "node:zlib";
import { serve } from "../../scripts/web/serve.mjs";
import { openSite, phones, site as built, state, until } from "./harness.mjs";

// One request as a browser would send it, and what came back undecoded.
function get(origin, path, headers = {}, method = "GET") {
  return new Promise((resolve, reject) => {
    const req = request(origin + path, { method, headers }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers,
        body: Buffer.concat(chunks) }));
    });
    req.on("error", reject);
    req.end();
  });
}

const decoded = (r) =>
  r.headers["content-encoding"] === "br" ? brotliDecompressSync(r.body)
    : r.headers["content-encoding"] === "gzip" ? gunzipSync(r.body) : r.body;

const files = readdirSync(built).filter((n) => !/\.(br|gz)$/.test(n));
const named = (re) => {
  const hit = files.find((n) => re.test(n));
  assert.ok(hit, `build/web has a file like ${re}`);
  return hit;
};

test("the server sends the copy the browser asks for, with the right headers", async (t) => {
  const server = await serve(built, 0);
  t.after(() => {
    server.closeAllConnections();
    server.close();
  });
  const origin = `http://127.0.0.1:${server.address().port}`;
  const wasm = named(/^brindlewick\.[0-9a-f]{16}\.wasm$/);
  const script = named(/^brindlewick\.[0-9a-f]{16}\.js$/);
  const manifest = named(/^manifest\.[0-9a-f]{16}\.webmanifest$/);
  const forever = "public, max-age=31536000, immutable";
  const cases = [
    // path, Accept-Encoding, the encoding sent, its type, its cache lifetime
    [wasm, "gzip, deflate, br, zstd", "br", "application/wasm", forever],
    [wasm, "gzip", "gzip", "application/wasm", forever],
    [wasm, "br;q=0, gzip;q=0.5", "gzip", "application/wasm", forever],
    [wasm, "", undefined, "application/wasm", forever],
    [wasm, "identity", undefined, "application/wasm", forever],
    [wasm, "*", "br", "application/wasm", forever],
    [script, "br", "br", "text/javascript; charset=utf-8", forever],
    [manifest, "gzip, br", "br", "application/manifest+json", forever],
    ["/", "gzip, br", "br", "text/html; charset=utf-8", "no-cache"],
    ["/index.html", "gzip", "gzip", "text/html; charset=utf-8", "no-cache"],
    ["/sw.js?build=0123", "br", "br", "text/javascript; charset=utf-8", "no-cache"],
  ];
  for (const [path, accept, encoding, type, cache] of cases) {
    const at = path.startsWith("/") ? path : "/" + path;
    const r = await get(origin, at, { "accept-encoding": accept });
    const what = `${at} with Accept-Encoding "${accept}"`;
    assert.equal(r.status, 200, what);
    assert.equal(r.headers["content-encoding"], encoding, what);
    assert.equal(r.headers["content-type"], type, what);
    assert.equal(r.headers["cache-control"], cache, what);
    assert.equal(r.headers.vary, "Accept-Encoding", what);
    assert.equal(Number(r.headers["content-length"]), r.body.length, what);
    const file = at === "/" ? "index.html" : at.slice(1).replace(/\?.*$/, "");
    assert.ok(decoded(r).equals(readFileSync(join(built, file))), `${what}: the file's own bytes`);
  }

  // The page asked again with what the browser has: nothing to send. A HEAD sends headers only.
  const page = await get(origin, "/", { "accept-encoding": "br" });
  const again = await get(origin, "/", { "accept-encoding": "br", "if-none-match": page.headers.etag });
  assert.equal(again.status, 304);
  assert.equal(again.body.length, 0);
  const head = await get(origin, "/" + wasm, { "accept-encoding": "br" }, "HEAD");
  assert.equal(head.status, 200);
  assert.equal(head.body.length, 0);
  assert.equal(head.headers["content-encoding"], "br");

  // A file written again after its copies (by hand, say) is sent as it is, not as its old copy.
  const dir = mkdtempSync(join(tmpdir(), "bw-serve-"));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  cpSync(built, dir, { recursive: true });
  const later = new Date(Date.now() + 60000);
  utimesSync(join(dir, "index.html"), later, later);
  const fresh = await serve(dir, 0);
  t.after(() => {
    fresh.closeAllConnections();
    fresh.close();
  });
  const plain = await get(`http://127.0.0.1:${fresh.address().port}`, "/", { "accept-encoding": "br, gzip" });
  assert.equal(plain.headers["content-encoding"], undefined);
  assert.ok(plain.body.equals(readFileSync(join(dir, "index.html"))));
});

test("a phone's first load: installable, and nothing the browser counts as an error", async (t) => {
  const site = await openSite(t);
  const { page, cdp, origin } = await site.phone(phones.wide);
  const problems = [];
  const away = [];
  page.on("console", (m) => {
    if (m.type() === "error") problems.push(m.text());
  });
  page.on("pageerror", (e) => problems.push("page error: " + e.message));
  page.on("requestfailed", (r) => problems.push(`failed request ${r.url()}: ${r.failure()?.errorText}`));
  page.on("request", (r) => {
    if (!r.url().startsWith(origin)) away.push(r.url());
  });
  await page.goto(origin + "/");
  await until("the privacy gate", async () => (await state(page))?.scenes?.includes("MainMenu"), 30000);
  // Past the menu's start, where the advertisements and the feed would be asked for.
  await page.waitForTimeout(4000);
  assert.deepEqual(problems, [], "no error on the console");
  assert.deepEqual(away, [], "nothing is asked of another site (no feed without an address)");

  // Chromium's own verdict (its contexts for tests are incognito, which alone it holds against).
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== "in-incognito"), []);
  const { url, errors, data } = await cdp.send("Page.getAppManifest");
  assert.deepEqual(errors, []);
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, "Brindlewick");
  assert.equal(manifest.display, "fullscreen");
  assert.equal(manifest.orientation, "landscape");
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  assert.equal(await page.locator('meta[name="theme-color"]').getAttribute("content"),
    manifest.theme_color, "the page's theme colour is the manifest's");
  // Each icon is a PNG of the size it says, as drawn at build time.
  for (const icon of manifest.icons) {
    const bytes = (await get(origin, new URL(icon.src, url).pathname)).body;
    assert.equal(bytes.subarray(1, 4).toString(), "PNG", icon.src);
    const [w, h] = [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
    assert.equal(`${w}x${h}`, icon.sizes, icon.src);
  }
  assert.deepEqual([...new Set(manifest.icons.map((i) => i.sizes))].sort(), ["192x192", "512x512"]);
  assert.ok(manifest.icons.some((i) => i.purpose === "maskable"), "a maskable icon");
  const { primaryIcon } = await cdp.send("Page.getManifestIcons");
  assert.ok(primaryIcon, "Chromium takes an icon for the home screen");
});

test("a page address the game does not know gets one line and no crash", async (t) => {
  const site = await openSite(t);
  const cases = [
    ["?nosuch", /unexpected argument '\?nosuch'/],
    ["?autoplay=yes", /unexpected argument '\?autoplay=yes'/],
    ["?data-dir=/tmp", /unexpected argument '\?data-dir=\/tmp'/],
    ["?%zz", /unexpected argument '\?%zz'/],
    ["?&&=", /unexpected argument '\?'/],
    ["?seed=abc", /--seed needs a whole number/],
    ["?seed=", /--seed needs a value/],
    ["?seed=99999999999999999999", /--seed needs a whole number/],
    ["?feed-url=javascript:alert(1)", /--feed-url needs an http or https address/],
    ["?feed-url=%E0%A4%A", /--feed-url needs an http or https address/],
    ["?scene=NoSuchScene", /no scene named 'NoSuchScene'/],
    // A long one is echoed cut short, with its length.
    ["?x=" + "y".repeat(4000), /unexpected argument '\?x=y{100,}\.\.\. \(4003 bytes\)'/],
  ];
  const tab = await site.phone(phones.small);
  for (const [query, why] of cases) {
    const lines = [];
    const listener = (m) => lines.push({ type: m.type(), text: m.text() });
    const errors = [];
    const crash = (e) => errors.push(e.message);
    tab.page.on("console", listener);
    tab.page.on("pageerror", crash);
    await tab.page.goto(site.origin + "/" + query);
    const status = tab.page.locator("#status");
    await until(`the page's word on ${query.slice(0, 40)}`,
      async () => /does not know|cannot start/.test(await status.innerText()), 15000);
    await tab.page.waitForTimeout(300);
    tab.page.off("console", listener);
    tab.page.off("pageerror", crash);
    const said = lines.filter((l) => /^brindlewick: /.test(l.text));
    assert.equal(said.length, 1, `one line for ${query.slice(0, 40)}: ${JSON.stringify(said)}`);
    assert.match(said[0].text, why);
    assert.match(said[0].text, / \(try --help\)$/);
    assert.match(await status.innerText(), why);
    assert.deepEqual(errors, [], `no crash for ${query.slice(0, 40)}`);
    assert.ok(!lines.some((l) => /first frame after|Aborted|The game stopped/.test(l.text)),
      `no game starts for ${query.slice(0, 40)}`);
  }
});

// Installed and offline: after one visit the page's service worker keeps its build, so a reload
// with the network gone loads the game from what it kept and plays it (no advertisements and no
// feed then, as offline on the desktop); a new build on the server is taken at the first reload
// online, all of it; and a kept copy that is damaged or partial is mended from the network, or,
// with no network, refused whole rather than started half.
//
// The site is made afresh in a folder of the test's own from the build's parts
// (scripts/web/site.mjs), so that the test can put a changed build at the same address.

import { test } from "node:test";
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { makeSite } from "../../scripts/web/site.mjs";
import {
  activeInScene, call, centreOf, distance, listen, openSite, phones, query, root, setOffline,
  shots, state, tap, touch, until,
} from "./harness.mjs";

const parts = join(root, "build", "web-cmake", "page");

// The same game as another build: a comment more in the script, a custom section (which the
// module's loader skips) more in the wasm module.
function changedParts(dir) {
  cpSync(parts, dir, { recursive: true });
  writeFileSync(join(dir, "brindlewick.js"),
    readFileSync(join(dir, "brindlewick.js"), "utf8") + "\n// another build\n");
  const name = Buffer.from("another-build");
  const body = Buffer.concat([Buffer.from([name.length]), name, Buffer.from("x")]);
  writeFileSync(join(dir, "brindlewick.wasm"), Buffer.concat([
    readFileSync(join(dir, "brindlewick.wasm")), Buffer.from([0, body.length]), body]));
}

// What the page's origin keeps: the names of its caches and, when there is one alone, the files
// in it (relative to the site). A cache a worker is dropping is not opened: opening one that is
// gone would make it again.
const kept = (page) =>
  page.evaluate(async () => {
    const names = await self.caches.keys();
    if (names.length !== 1) return { names, files: null };
    const cache = await self.caches.open(names[0]);
    const files = (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1) || "./").sort();
    return { names, files };
  });

// The script and module the page loaded, by their names.
const loaded = (page) =>
  page.evaluate(() => performance.getEntriesByType("resource")
    .map((e) => new URL(e.name).pathname.slice(1))
    .filter((n) => /^brindlewick\./.test(n)).sort());

const builtFiles = (site) => Object.keys(site.files).filter((n) => /^brindlewick\./.test(n)).sort();

// A reload that waits for the game's first frame; returns the console lines of that load.
async function reload(page) {
  const log = listen(page);
  await page.reload();
  await log.wait(/^first frame after \d+ ms$/, 30000, "the first frame");
  return log;
}

test("one visit, and the game plays offline; a new build is taken whole the next time online",
  async (t) => {
    const dir = mkdtempSync(join(tmpdir(), "bw-offline-site-"));
    const scratch = mkdtempSync(join(tmpdir(), "bw-offline-parts-"));
    t.after(() => {
      rmSync(dir, { recursive: true, force: true });
      rmSync(scratch, { recursive: true, force: true });
    });
    const first = makeSite(parts, dir);
    // The build the site serves now.
    let current = first;
    const site = await openSite(t, { dir });
    const { origin, server } = site;

    // The network can go: while it is down every connection to the server is dropped at once
    // (the browser's offline switch alone does not reach a service worker's requests), and the
    // browser says it is offline, as the game asks.
    let down = false;
    let reached = 0;
    server.on("connection", (socket) => {
      if (down) socket.destroy();
    });
    // What reached the server, for a failure to show.
    const asked = [];
    server.on("request", (req) => {
      ++reached;
      asked.push(req.url);
    });
    const tab = await site.phone(phones.small);
    const { page, cdp } = tab;
    const network = async (on) => {
      down = !on;
      if (!on) server.closeAllConnections();
      await setOffline(tab, !on);
    };

    await t.test("the first visit keeps the whole build", async () => {
      const log = listen(page);
      await page.goto(origin + "/");
      await log.wait(/^first frame after \d+ ms$/, 30000, "the first frame");
      const c = await until("the build kept by the service worker", async () => {
        const controlled = await page.evaluate(() => !!navigator.serviceWorker.controller);
        const k = await kept(page);
        return controlled && k.files?.length ? k : null;
      }, 30000);
      assert.deepEqual(c, { names: [`brindlewick-${first.build}`],
        files: Object.keys(first.files).sort() });
    });

    await t.test("with the network off a reload starts the game, and level 1 plays by finger",
      async () => {
        await network(false);
        const before = reached;
        const log = await reload(page);
        assert.deepEqual(await loaded(page), builtFiles(first), "this build's script and module");
        await tap(page, cdp, "PrivacyPolicy/AcceptPolicy");
        await tap(page, cdp, "playerButton");
        await tap(page, cdp, "maincanvas/play");
        await tap(page, cdp, "container/Level1");
        await tap(page, cdp, "start/startok");
        await activeInScene(page, "buttonsForFC/Joystick");
        await page.waitForTimeout(1500);
        assert.equal((await call(page, "bw_ad")).showing, null, "no advertisement offline");
        const stick = await centreOf(page, "buttonsForFC/Joystick");
        const start = (await query(page, "FirstChoice")).position;
        await touch(cdp, "touchStart", [{ ...stick, id: 1 }]);
        for (let i = 1; i <= 6; ++i)
          await touch(cdp, "touchMove", [{ x: stick.x, y: stick.y - 8 * i, id: 1 }]);
        await page.waitForTimeout(2500);
        const walked = (await query(page, "FirstChoice")).position;
        await touch(cdp, "touchEnd", []);
        await page.screenshot({ path: join(shots, "offline-house.png") });
        assert.ok(distance(start, walked) > 0.5,
          `the character walked (${distance(start, walked).toFixed(2)} m)`);
        const s = await state(page);
        assert.ok(s.scenes.includes("MainScene") && s.levelState.CurrentLevel === 1, "in level 1");
        // As on the desktop offline: the ad network is never started; and the page has no feed.
        assert.ok(log.lines.includes("Check internet connection"), "the ads see no network");
        assert.ok(!log.lines.some((l) => /show banner|Ad SDK initialised/.test(l)),
          "no advertisement is asked for");
        assert.equal(reached, before, "nothing reached the server");
      });

    await t.test("back online, one reload takes the new build: page, script and module", async () => {
      changedParts(scratch);
      const second = makeSite(scratch, dir);
      assert.notDeepEqual(builtFiles(second), builtFiles(first));
      await network(true);
      asked.length = 0;
      await reload(page);
      assert.deepEqual(await loaded(page), builtFiles(second), "the new build's files, only");
      // Its worker keeps it, and the old build goes. Chromium was seen to hold the new worker's
      // registration a minute after a reload of the running game before it fetched the worker;
      // the page plays the new build meanwhile (above), and the old one stays kept whole.
      await until("only the new build kept", async () => {
        const k = await kept(page);
        return k.names[0] === `brindlewick-${second.build}` &&
          JSON.stringify(k.files) === JSON.stringify(Object.keys(second.files).sort());
      }, 120000).catch(async (e) => {
        const workers = await page.evaluate(async () => {
          const r = await navigator.serviceWorker.getRegistration();
          const w = (x) => x && `${new URL(x.scriptURL).search} ${x.state}`;
          return { active: w(r?.active), waiting: w(r?.waiting), installing: w(r?.installing) };
        });
        throw new Error(`${e.message}; caches ${JSON.stringify(await kept(page))}, workers ` +
          `${JSON.stringify(workers)}, requests ${JSON.stringify(asked)}`);
      });
      // Offline again, the new build is the one that starts.
      await network(false);
      await reload(page);
      assert.deepEqual(await loaded(page), builtFiles(second), "offline, the kept new build");
      await activeInScene(page, "playerButton");
      await network(true);
      current = second;
    });

    await t.test("a damaged or partial kept copy is mended from the network, or refused whole",
      async () => {
        const cache = `brindlewick-${current.build}`;
        const [script, module] = builtFiles(current);
        // The kept module's bytes are wrong, and the kept script is missing.
        const damage = () => page.evaluate(async ([name, js, wasm]) => {
          const c = await self.caches.open(name);
          await c.put(new URL(wasm, location.href).href,
            new Response("not a module", { headers: { "content-type": "application/wasm" } }));
          await c.delete(new URL(js, location.href).href);
        }, [cache, script, module]);
        await damage();
        // Online: the page starts from the network's files, and the kept copy is whole again.
        await reload(page);
        await activeInScene(page, "playerButton");
        const mended = await until("the kept copy mended", () => page.evaluate(async ([name, files]) => {
          const c = await self.caches.open(name);
          for (const [file, sum] of Object.entries(files)) {
            const r = await c.match(new URL(file, location.href).href);
            if (!r) return false;
            const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", await r.arrayBuffer()));
            if (Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("") !== sum) return false;
          }
          return true;
        }, [cache, current.files]), 15000);
        assert.ok(mended);
        // Offline with the same damage: no half build starts; the page says why.
        await damage();
        await network(false);
        await page.reload();
        assert.match(await page.locator("body").innerText(), /copy kept for playing offline is not complete/);
        assert.equal(await page.evaluate(() => typeof Module), "undefined", "no game script ran");
        await network(true);
      });
  });

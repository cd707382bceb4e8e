// Thumb-sized controls on phones held sideways: the game played by finger from a fresh install
// through every screen (the privacy gate, the menu, its list of languages and its confirmations,
// the shop and its screens, the level selection, a level's start, play, pause, failure, skip
// offer and success),
// and on each one, at 568x320 and at 844x390 CSS px (the page resized under the running game),
// every control the game says a finger can press now (bw_controls: every shown, interactable
// button and the stick, as its hit test finds them, so a control added later is measured too)
// must be pressed over at least 44 x 44 CSS px, lie on the game's picture, clear of the
// advertisement views, and apart from every other. The sizes are printed as a table.
//
// Run by scripts/web_test.sh; the shared setup is in harness.mjs.

import { test } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { crc32 } from "node:zlib";
import {
  activeInScene, call, closeAd, controls, listen, openSite, pageRect, phones, query, shots, state,
  tap, until,
} from "./harness.mjs";

const sizes = [phones.small, phones.wide];
const label = (size) => `${size.width}x${size.height}`;

// The game area inside a page of that size: the largest 16:9 rectangle.
const area = (size) => {
  const h = Math.min(size.height, size.width * 9 / 16);
  return { width: h * 16 / 9, height: h };
};

const overlap = (a, b) =>
  a[0] < b[0] + b[2] - 1e-6 && b[0] < a[0] + a[2] - 1e-6 &&
  a[1] < b[1] + b[3] - 1e-6 && b[1] < a[1] + a[3] - 1e-6;

// The stored settings record with `key` set to `value`, its checksum made again.
function withSetting(text, key, value) {
  const lines = text.split("\n").filter((l) => l !== "" && !l.startsWith("crc32 "));
  const at = lines.findIndex((l) => l.startsWith(key + "="));
  if (at >= 0) lines[at] = `${key}=${value}`;
  else lines.push(`${key}=${value}`);
  const body = lines.join("\n") + "\n";
  return body + "crc32 " + crc32(Buffer.from(body, "utf8")).toString(16).padStart(8, "0") + "\n";
}

// Waits for `name` to show, closing the full-screen advertisements that come first, as a player
// closes them.
async function reach(page, cdp, name, ms = 30000) {
  await until(`${name} showing`, async () => {
    await closeAd(page, cdp);
    return (await query(page, name))?.activeInScene;
  }, ms);
}

test("every control is thumb-sized on phones from 568x320 up", async (t) => {
  const site = await openSite(t, {
    routes: {
      // A page of this site that runs no game, to reach the site's storage with the game away.
      "/blank": (req, res) => res.writeHead(200, { "content-type": "text/html" })
        .end("<!doctype html><title>blank</title>"),
    },
  });
  const tab = await site.phone(phones.small);
  const { page, cdp } = tab;
  let { log } = tab;
  // screen -> control -> size -> "W x H"
  const table = new Map();

  // The screen as the player has it now, measured at both phone sizes. `still`, when given, is
  // asked after each size whether the screen is the same one still (a game that plays itself
  // may have moved on); the measure then says false and keeps nothing.
  async function measure(screen, still) {
    const taken = [];
    for (const size of sizes) {
      await page.setViewportSize({ width: size.width, height: size.height });
      const want = area(size);
      await until(`${screen}: laid out for ${label(size)}`, async () => {
        const c = await controls(page);
        return c && Math.abs(c.screen[0] - want.width) < 0.5 &&
          Math.abs(c.screen[1] - want.height) < 0.5;
      }, 10000);
      // A frame later, so what a resize set off has settled.
      await page.waitForTimeout(150);
      const c = await controls(page);
      // The game's picture on the page: fractions of it to CSS px.
      const box = await pageRect(page, [0, 0, 1, 1]);
      if (still && !(await still())) return false;
      taken.push({ size, c, box });
    }
    await page.setViewportSize({ width: phones.small.width, height: phones.small.height });
    const rows = table.get(screen) ?? new Map();
    table.set(screen, rows);
    for (const { size, c, box } of taken) {
      assert.ok(Math.abs(c.screen[0] - box.width) < 0.5 && Math.abs(c.screen[1] - box.height) < 0.5,
        `the game takes the page's picture for ${c.screen}, the page shows ${box.width} x ${box.height} CSS px`);
      assert.ok(c.controls.length > 0, `${screen} at ${label(size)}: something to press`);
      for (const [i, k] of c.controls.entries()) {
        const where = `${screen} at ${label(size)}: ${k.path}`;
        const [x, y, w, h] = k.pressable;
        const px = { width: w * box.width, height: h * box.height };
        const drawn = { width: k.rect[2] * box.width, height: k.rect[3] * box.height };
        // Reported to five decimals: a hundredth of a CSS px.
        assert.ok(px.width >= 44 - 0.01 && px.height >= 44 - 0.01,
          `${where} is pressed over ${px.width.toFixed(1)} x ${px.height.toFixed(1)} CSS px`);
        assert.ok(x >= -1e-5 && y >= -1e-5 && x + w <= 1 + 1e-5 && y + h <= 1 + 1e-5,
          `${where} reaches off the picture (${k.pressable})`);
        for (const ad of c.covered)
          assert.ok(!overlap(k.pressable, ad), `${where} lies under an advertisement (${ad})`);
        for (const other of c.controls.slice(i + 1))
          assert.ok(!overlap(k.pressable, other.pressable),
            `${where} (${k.pressable}) overlaps ${other.path} (${other.pressable})`);
        const row = rows.get(k.path) ?? new Map();
        rows.set(k.path, row);
        row.set(label(size), `${px.width.toFixed(0)} x ${px.height.toFixed(0)}` +
          (drawn.width + 0.5 < px.width || drawn.height + 0.5 < px.height
            ? ` (drawn ${drawn.width.toFixed(0)} x ${drawn.height.toFixed(0)})` : ""));
      }
    }
    return true;
  }

  await t.test("the front end", async () => {
    await page.goto(site.origin + "/");
    await log.wait(/^first frame after \d+ ms$/, 30000, "the first frame");
    await activeInScene(page, "PrivacyPolicy/AcceptPolicy");
    await measure("privacy gate");
    await tap(page, cdp, "PrivacyPolicy/AcceptPolicy");
    await activeInScene(page, "playerButton");
    await page.screenshot({ path: join(shots, "controls-menu-568x320.png") });
    await measure("main menu");
    await tap(page, cdp, "ChangeLanguage");
    await activeInScene(page, "languagePanel");
    await measure("languages");
    await tap(page, cdp, "languagePanel/CloseLanguages");
    await tap(page, cdp, "Exiitscreen");
    await page.waitForTimeout(800);
    await reach(page, cdp, "exitscreen");
    await measure("quit confirmation");
    await tap(page, cdp, "exitscreen/noexit");
    await tap(page, cdp, "ShowResetPanel");
    await activeInScene(page, "resetPanel");
    await measure("reset confirmation");
    await tap(page, cdp, "resetPanel/ClosePanel");

    await tap(page, cdp, "playerButton");
    await activeInScene(page, "maincanvas/play");
    await page.waitForTimeout(2500);  // the camera's glide in
    await page.screenshot({ path: join(shots, "controls-shop-568x320.png") });
    await measure("shop");
    await tap(page, cdp, "help");
    await activeInScene(page, "popup");
    await measure("shop: how coins are earned");
    await tap(page, cdp, "popup/popupok");
    await tap(page, cdp, "next");
    await measure("shop: a locked character");
    await tap(page, cdp, "buy");
    await activeInScene(page, "notEnoughscr");
    await measure("shop: not enough coins");
    // A video for 100 coins, watched to its end.
    await tap(page, cdp, "notEnoughscr/FreeCoins");
    await until("the video", async () => (await call(page, "bw_ad")).showing === "Rewarded", 10000);
    await page.waitForTimeout(5500);
    await closeAd(page, cdp);
    await activeInScene(page, "CoinPopup");
    await measure("shop: free coins paid");
    await tap(page, cdp, "CoinPopup/close");
    await tap(page, cdp, "notEnoughscr/OK");
  });

  await t.test("the shop's purchase, with coins enough", async () => {
    // Coins are read when the shop starts: stored with the game away, then the shop again.
    await page.goto(site.origin + "/blank");
    const before = await page.evaluate(() => new Promise((ok, no) => {
      const r = indexedDB.open("/brindlewick");
      r.onerror = () => no(r.error);
      r.onsuccess = () => {
        const db = r.result;
        const get = db.transaction("FILE_DATA").objectStore("FILE_DATA").get("/brindlewick/settings.txt");
        get.onsuccess = () => { db.close(); ok(new TextDecoder().decode(get.result.contents)); };
        get.onerror = () => no(get.error);
      };
    }));
    const after = withSetting(before, "TotalScore", 5000);
    await page.evaluate((text) => new Promise((ok, no) => {
      const r = indexedDB.open("/brindlewick");
      r.onerror = () => no(r.error);
      r.onsuccess = () => {
        const db = r.result;
        const tx = db.transaction("FILE_DATA", "readwrite");
        const store = tx.objectStore("FILE_DATA");
        const key = "/brindlewick/settings.txt";
        store.get(key).onsuccess = (e) => {
          const record = e.target.result;
          record.contents = new TextEncoder().encode(text);
          store.put(record, key);
        };
        tx.oncomplete = () => { db.close(); ok(); };
        tx.onerror = () => no(tx.error);
      };
    }), after);
    await page.goto(site.origin + "/");
    log = listen(page);
    await log.wait(/^first frame after/, 30000, "the first frame");
    await until("the coins stored", async () => (await state(page))?.settings?.TotalScore === 5000,
      10000);
    await tap(page, cdp, "playerButton");
    await activeInScene(page, "maincanvas/play");
    await tap(page, cdp, "next");
    await tap(page, cdp, "buy");
    await activeInScene(page, "buycar");
    await measure("shop: buy a character");
    await tap(page, cdp, "buycar/DNTBUYCAR");
    await tap(page, cdp, "back");
  });

  await t.test("a level", async () => {
    await tap(page, cdp, "maincanvas/play");
    await activeInScene(page, "container/Level1");
    await page.waitForTimeout(500);
    await page.screenshot({ path: join(shots, "controls-levels-568x320.png") });
    await measure("level selection");
    await tap(page, cdp, "container/Level1");
    await reach(page, cdp, "start");
    await measure("start panel");
    await tap(page, cdp, "start/startok");
    await page.waitForTimeout(1500);
    await reach(page, cdp, "m_InsPanel");
    await measure("playing, the task line up");
    await tap(page, cdp, "m_InsPanel/InstructionsDown");
    await page.screenshot({ path: join(shots, "controls-level-568x320.png") });
    await measure("playing");
    await tap(page, cdp, "PauseBtn");
    await activeInScene(page, "pause");
    await page.screenshot({ path: join(shots, "controls-pause-568x320.png") });
    await measure("pause");
    await tap(page, cdp, "pause/resume");
  });

  await t.test("failures", async () => {
    // The level's 90 s run out.
    await reach(page, cdp, "failed", 120000);
    await measure("failure");
    await tap(page, cdp, "failed/skip");
    await activeInScene(page, "videoSkip");
    await measure("skip with a video");
    await tap(page, cdp, "videoSkip/SkipNoButton");
    await tap(page, cdp, "failed/Resrat");
    await page.waitForTimeout(800);
    await reach(page, cdp, "start");
    await tap(page, cdp, "start/startok");
    await page.waitForTimeout(1500);
    // Every second failure offers a free skip.
    await reach(page, cdp, "failSkip", 120000);
    await measure("skip offer");
  });

  await t.test("success", async () => {
    // The built-in player wins level after level. While the doubled reward's video plays over
    // a success panel the game stands still and the panel is measured as it is; should the
    // player move on before both sizes are taken, the next level's panel is measured instead.
    await page.goto(site.origin + "/?autoplay");
    log = listen(page);
    const onPanel = async () => (await query(page, "success"))?.activeInScene &&
      (await call(page, "bw_ad"))?.showing === "Rewarded";
    let measured = false;
    for (let tries = 0; tries < 3 && !measured; ++tries) {
      await until("a success panel under its doubled reward's video", onPanel, 300000);
      measured = await measure("success", onPanel);
      if (!measured) await until("that panel left", async () => !(await onPanel()), 60000);
    }
    assert.ok(measured, "a success panel measured at both sizes");
  });

  // The table for the closing note.
  const lines = ["| screen | control | 568x320 | 844x390 |", "|---|---|---|---|"];
  for (const [screen, rows] of table)
    for (const [path, row] of rows)
      lines.push(`| ${screen} | ${path} | ${row.get("568x320") ?? "-"} | ${row.get("844x390") ?? "-"} |`);
  console.log("pressable controls, CSS px (width x height):\n" + lines.join("\n"));
});

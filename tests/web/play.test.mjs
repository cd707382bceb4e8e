// The browser build played in headless Chromium, as a player on a phone plays it: taps by finger
// where the buttons show, a finger on the stick, and a second finger on a button while the first
// holds the stick. Then the autoplay demo (?autoplay) wins a level, and after a reload the
// progress is still there, in IndexedDB as the desktop's checksummed record, with the analytics
// in a database of their own; a hidden page pauses the game; the promotion feed comes through the
// browser's own requests within the desktop's limits and its link opens in a new tab; a damaged
// settings record is set aside and the game starts afresh; a second tab does not start a second
// game on the same store. Run by scripts/web_test.sh, which builds the page first; the shared
// setup is in harness.mjs.

import { test } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import {
  activeInScene, call, centreOf, checkSettingsRecord, closeAd, distance, frames, listen,
  openSite, phones, png, query, readStores, setHidden, shots, state, tap, tapWhileHolding, touch, until,
} from "./harness.mjs";

const phone = phones.wide;

const promoted = "https://play.google.com/store/apps/details?id=com.brindlewick.pebblemoor";

// The promotion feed the page fetches from the same server: one other game with its pictures, and
// a feed far over the 1 MiB limit, sent in chunks with no length announced.
const feedRoutes = {
  "/feed/promo.json": (req, res) => {
    const art = (name) => `http://${req.headers.host}/feed/${name}.png`;
    res.writeHead(200, { "content-type": "application/json" });
    res.end(JSON.stringify({ Items: [{ GameId: "pebblemoor", GameLink: promoted,
      Interstitial: art("interstitial"), Banner: art("banner"), Native: art("native") }] }));
  },
  "/feed/banner.png": (req, res) => res.writeHead(200, { "content-type": "image/png" })
    .end(png(384, 96, [110, 170, 235])),
  "/feed/native.png": (req, res) => res.writeHead(200, { "content-type": "image/png" })
    .end(png(128, 128, [235, 160, 110])),
  "/feed/interstitial.png": (req, res) => res.writeHead(200, { "content-type": "image/png" })
    .end(png(320, 180, [140, 120, 230])),
  // A feed server that takes the request and never answers.
  "/feed/silent.json": (req, res) => res.on("error", () => {}),
  // A page of this site that runs no game, to reach the site's storage with the game away.
  "/blank": (req, res) => res.writeHead(200, { "content-type": "text/html" })
    .end("<!doctype html><title>blank</title>"),
  "/feed/huge.json": (req, res) => {
    res.writeHead(200, { "content-type": "application/json" });
    const piece = Buffer.alloc(64 * 1024, 0x20);
    let sent = 0;
    const more = () => {
      while (sent < 3 * 1024 * 1024) {
        sent += piece.length;
        if (!res.write(piece)) return res.once("drain", more);
      }
      res.end("{}");
    };
    res.on("error", () => {});
    more();
  },
};

test("the browser build plays by touch, wins a level by autoplay and keeps it", async (t) => {
  const site = await openSite(t, { routes: feedRoutes });
  const { origin } = site;
  const tab = await site.phone(phone);
  const { context, page, cdp } = tab;
  let { log } = tab;

  await t.test("a fresh page shows the privacy gate, and a tap on Accept takes it away", async () => {
    await page.goto(origin + "/");
    const first = await log.wait(/^first frame after \d+ ms$/, 30000, "the first frame");
    console.log(`${first} (load to first frame, local server)`);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return { w: c.width, h: c.height, cw: innerWidth * devicePixelRatio, ch: innerHeight * devicePixelRatio };
    });
    assert.deepEqual([canvas.w, canvas.h], [canvas.cw, canvas.ch], "the canvas fills the page, at the screen's pixels");
    await tap(page, cdp, "PrivacyPolicy/AcceptPolicy");
    await until("the policy stored as accepted",
      async () => (await state(page)).settings.PrivacyPolicy === 1, 5000);
  });

  await t.test("Play, the shop's Play and level 1 by finger lead into the house", async () => {
    await activeInScene(page, "playerButton");
    await page.screenshot({ path: join(shots, "menu.png") });
    await tap(page, cdp, "playerButton");
    await tap(page, cdp, "maincanvas/play");
    await tap(page, cdp, "container/Level1");
    await tap(page, cdp, "start/startok");
    await activeInScene(page, "buttonsForFC/Joystick");
    // The level's start may bring an advertisement; the player closes it.
    await page.waitForTimeout(1500);
    await closeAd(page, cdp);
    const s = await state(page);
    assert.ok(s.scenes.includes("MainScene"), `the house is loaded (${s.scenes})`);
    assert.equal(s.levelState.CurrentLevel, 1);
  });

  await t.test("a finger on the stick walks; a second finger pauses while it holds", async () => {
    const stick = await centreOf(page, "buttonsForFC/Joystick");
    const ahead = { x: stick.x, y: stick.y - 60 };
    const start = (await query(page, "FirstChoice")).position;
    await touch(cdp, "touchStart", [{ ...stick, id: 1 }]);
    for (let i = 1; i <= 6; ++i)
      await touch(cdp, "touchMove", [{ x: stick.x, y: stick.y - 10 * i, id: 1 }]);
    await page.waitForTimeout(2500);
    const walked = (await query(page, "FirstChoice")).position;
    assert.ok(distance(start, walked) > 0.5,
      `the character walked forward (${distance(start, walked).toFixed(2)} m)`);
    await page.screenshot({ path: join(shots, "house.png") });

    // The first finger stays on the stick while a second one taps pause.
    const finger = { ...ahead, id: 1 };
    await tapWhileHolding(page, cdp, finger, await centreOf(page, "PauseBtn"));
    await until("the pause panel", async () => (await query(page, "pause"))?.activeInScene, 5000);
    assert.equal((await state(page)).timeScale, 0, "the game stands still while paused");
    const held = (await query(page, "FirstChoice")).position;
    await page.waitForTimeout(500);
    assert.ok(distance(held, (await query(page, "FirstChoice")).position) < 0.01,
      "nobody walks in a paused game");
    await tapWhileHolding(page, cdp, finger, await centreOf(page, "pause/resume"));
    await until("the game running again", async () => (await state(page)).timeScale === 1, 5000);
    await page.waitForTimeout(1000);
    const after = (await query(page, "FirstChoice")).position;
    assert.ok(distance(held, after) > 0.3, "the held stick walks on after the resume");
    await touch(cdp, "touchEnd", []);
  });

  await t.test("frames a second in the house", async () => {
    const f0 = await frames(page);
    const t0 = Date.now();
    await page.waitForTimeout(5000);
    const fps = ((await frames(page)) - f0) / ((Date.now() - t0) / 1000);
    console.log(`frames a second in the house: ${fps.toFixed(1)} ` +
      `(${phone.width}x${phone.height} CSS px at ${phone.deviceScaleFactor}x, headless Chromium)`);
    assert.ok(fps > 1, "the house is drawn frame after frame");
  });

  await t.test("?autoplay wins level 1, and a reload keeps the progress", async () => {
    await page.goto(origin + "/?autoplay");
    log = listen(page);
    const won = await log.wait(/^level 1: (won|failed|stuck)/, 300000, "level 1's autoplay line");
    assert.match(won, /^level 1: won, /);
    console.log(`the autoplay in the page: ${won}`);
    // What was won is stored before the next frame; give the browser a moment to write it out.
    await page.waitForTimeout(500);
    await page.goto(origin + "/");
    log = listen(page);
    await log.wait(/^first frame after/, 30000, "the first frame after the reload");
    const s = await until("the stored progress", async () => {
      const st = await state(page);
      return st && st.settings ? st : null;
    }, 10000);
    assert.ok(s.settings.SavedQuest >= 1, `level 2 is open (SavedQuest ${s.settings.SavedQuest})`);
    assert.ok(s.settings.TotalScore >= 500, `the coins are kept (${s.settings.TotalScore})`);
    assert.equal(s.settings.PrivacyPolicy, 1, "the privacy answer is kept");
    assert.equal((await query(page, "PrivacyPolicy"))?.activeInScene ?? false, false,
      "the gate does not ask again");
  });

  await t.test("IndexedDB holds the desktop's checksummed settings, and analytics apart", async () => {
    const stored = await until("the analytics events stored", async () => {
      const s = await readStores(page);
      return s.events.some((e) => e.name === "Level Success") ? s : null;
    }, 10000);
    const settings = stored.text["/brindlewick/settings.txt"];
    assert.ok(settings, `settings.txt is stored (${stored.paths})`);
    checkSettingsRecord(settings);
    assert.match(settings, /^PrivacyPolicy=1$/m);
    // Beside them only the desktop's lock file, which the tab's Web Lock stands in for.
    assert.ok(!stored.paths.some((p) => /analytics|\.log$|\.tmp/.test(p)),
      `the log and the analytics stay out of the data dir's store (${stored.paths})`);
    // Events of both visits: the tap on Play before the reload, the autoplay's win after it.
    const names = stored.events.map((e) => e.name);
    assert.ok(names.includes("playbutton"), `the first visit's Play is kept (${names})`);
    for (const e of stored.events) {
      assert.match(e.time, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/, "each event has its time");
      assert.equal(typeof e.params, "object");
    }
    assert.ok(stored.events.some((e) => e.name === "Story_Mode_Level" && "Start" in e.params),
      `the level's start is among them (${JSON.stringify(stored.events.slice(0, 12))})`);
  });

  await t.test("a hidden page pauses the game; back in front, the app-open advertisement shows", async () => {
    await activeInScene(page, "playerButton");
    // The menu's app-open advertisement loads about a second after the menu starts.
    await page.waitForTimeout(2000);
    await closeAd(page, cdp);
    await setHidden(page, true);
    const away = await state(page);
    await page.waitForTimeout(1000);
    const still = await state(page);
    assert.equal(still.frame, away.frame, "no game frame runs while the page is hidden");
    await setHidden(page, false);
    await until("an app-open advertisement on the return",
      async () => (await call(page, "bw_ad")).showing === "AppOpen", 5000);
    await closeAd(page, cdp);
    await until("game frames again", async () => (await state(page)).frame > still.frame, 5000);
  });

  await t.test("the feed comes by the browser's requests; its link opens in a new tab", async () => {
    await page.goto(`${origin}/?feed-url=${encodeURIComponent(origin + "/feed/promo.json")}`);
    log = listen(page);
    await activeInScene(page, "FeedBanner");
    const banner = await until("the feed's banner picture", async () => {
      const q = await query(page, "FeedBanner");
      const raw = q?.widgets?.find((w) => w.type === "RawPicture");
      return raw?.picture ? raw : null;
    }, 15000);
    assert.equal(banner.picture, "384x96", "the banner shows the feed's own picture");
    await closeAd(page, cdp);
    // The store is out of reach here: its page is answered by the test.
    await context.route("https://play.google.com/**",
      (route) => route.fulfill({ contentType: "text/html", body: "<title>store</title>" }));
    const [tab] = await Promise.all([
      context.waitForEvent("page", { timeout: 10000 }),
      tap(page, cdp, "FeedBanner"),
    ]);
    await tab.waitForLoadState();
    assert.equal(tab.url(), promoted, "the promoted game's store page opens in a tab of its own");
    assert.equal(await tab.evaluate(() => window.opener), null, "the new tab cannot reach the game");
    await tab.close();
    assert.ok((await state(page)).links.includes(promoted), "the game counts the link as opened");
  });

  await t.test("a feed over the size limit, or one that never answers, is refused with the desktop's words", async () => {
    // The desktop client's limits: 1 MiB of text, and 15 s without a byte.
    const cases = [
      { path: "/feed/huge.json", line: /response body over the limit of 1048576 bytes/ },
      { path: "/feed/silent.json", line: /no data for 15 s/ },
    ];
    for (const c of cases) {
      await page.goto(`${origin}/?feed-url=${encodeURIComponent(origin + c.path)}`);
      log = listen(page);
      await log.wait(c.line, 30000, `the refused feed ${c.path}`);
    }
  });

  await t.test("a damaged settings record is set aside, said so, and the game starts afresh", async () => {
    // Away from the game first, so that no running game writes its own copy over the damage.
    await page.goto(origin + "/blank");
    const damaged = await page.evaluate(() => new Promise((ok, no) => {
      const r = indexedDB.open("/brindlewick");
      r.onerror = () => no(r.error);
      r.onsuccess = () => {
        const db = r.result;
        const tx = db.transaction("FILE_DATA", "readwrite");
        const store = tx.objectStore("FILE_DATA");
        const key = "/brindlewick/settings.txt";
        store.get(key).onsuccess = (e) => {
          const record = e.target.result;
          const text = new TextDecoder().decode(record.contents)
            .replace(/^SavedQuest=(\d+)$/m, (_, n) => "SavedQuest=" + (Number(n) + 7));
          record.contents = new TextEncoder().encode(text);
          store.put(record, key);
          tx.oncomplete = () => { db.close(); ok(text); };
        };
        tx.onerror = () => no(tx.error);
      };
    }));
    await page.goto(origin + "/");
    log = listen(page);
    const line = await log.wait(/Settings file \/brindlewick\/settings\.txt could not be read/, 30000,
      "the damaged record's problem line");
    assert.match(line, /\(checksum mismatch\); kept a copy at \/brindlewick\/settings\.txt\.corrupt-1 and started from defaults/);
    await activeInScene(page, "PrivacyPolicy/AcceptPolicy");
    // The player's answer is a save: the set-aside copy goes into the store with it.
    await tap(page, cdp, "PrivacyPolicy/AcceptPolicy");
    const stored = await until("the copy kept in the store", async () => {
      const s = await readStores(page);
      return s.text["/brindlewick/settings.txt.corrupt-1"] ? s : null;
    }, 10000);
    assert.equal(stored.text["/brindlewick/settings.txt.corrupt-1"], damaged, "the damaged bytes are kept");
    checkSettingsRecord(stored.text["/brindlewick/settings.txt"]);
  });

  await t.test("a second tab does not start the game on the same store", async () => {
    const second = await context.newPage();
    const seen = listen(second);
    await second.goto(origin + "/");
    await seen.wait(/already open in another tab/, 30000, "the second tab's refusal");
    assert.match(await second.locator("#status").innerText(), /already open in another tab/);
    await second.close();
  });
});

// What a phone's player meets around the game itself, on the smallest phone held sideways: a
// fresh page asks nothing of the ad network and records no event until the privacy policy is
// accepted, then starts both as a returning player's start does; the phone held upright covers
// the game and stands it still; the browser's back acts inside the game and never leaves the
// page; the menu's reset asks first. Run by scripts/web_test.sh; the shared setup is in
// harness.mjs.

import { test } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import {
  activeInScene, call, closeAd, listen, openSite, phones, query, readStores, setHidden, shots,
  state, tap, until,
} from "./harness.mjs";

const phone = phones.small;

// The lines the ad manager writes when it starts, whatever it finds (online or not).
const adStart = /^(Ad SDK initialised|Interstiasl load|Rewardedad is loaded|show banner|Check internet connection)$/;

// The level's countdown as the HUD shows it.
const countdown = async (page) =>
  (await query(page, "UpBtn/Countdown"))?.widgets?.find((w) => w.type === "Text")?.text;

const shows = async (page, name) => (await query(page, name))?.activeInScene ?? false;

// The browser's back button: the page must stay, and the game hear it.
async function goBack(page) {
  const before = page.url();
  await page.goBack({ waitUntil: "commit" }).catch(() => {});
  await page.waitForTimeout(300);
  assert.equal(page.url(), before, "the page stays where it was");
  assert.ok(await page.evaluate(() => typeof Module !== "undefined" && Module.calledRun),
    "the same game runs on");
}

test("consent, the phone held upright, the back gesture and the reset", async (t) => {
  const site = await openSite(t);
  const { origin } = site;
  const { page, cdp } = await site.phone(phone);
  let log = listen(page);

  let startLines;
  await t.test("until Accept nothing is asked of the ad network and no event is kept", async () => {
    await page.goto(origin + "/");
    await log.wait(/^first frame after \d+ ms$/, 30000, "the first frame");
    await activeInScene(page, "PrivacyPolicy/AcceptPolicy");
    // A trip away and back, and the back button, while the gate asks.
    await page.waitForTimeout(2000);
    await setHidden(page, true);
    await setHidden(page, false);
    await goBack(page);
    await page.waitForTimeout(2000);
    assert.ok(await shows(page, "PrivacyPolicy"), "the gate still asks");
    const early = log.lines.filter((l) => adStart.test(l) || l === "ShowOpenAd");
    assert.deepEqual(early, [], "the ad manager has not started");
    assert.equal((await call(page, "bw_ad")).showing, null, "no advertisement shows");
    assert.deepEqual((await readStores(page)).events, [], "no analytics event is stored");
    await page.screenshot({ path: join(shots, "gate-568x320.png") });

    const mark = log.lines.length;
    await tap(page, cdp, "PrivacyPolicy/AcceptPolicy");
    await log.wait(/^(show banner|Check internet connection)$/, 10000, "the ad manager's start");
    startLines = log.lines.slice(mark).filter((l) => adStart.test(l));
    console.log(`the ad manager's start on Accept: ${startLines.join(" | ")}`);
    await tap(page, cdp, "playerButton");
    const stored = await until("the Play event stored", async () => {
      const s = await readStores(page);
      return s.events.some((e) => e.name === "playbutton") ? s : null;
    }, 10000);
    assert.ok(!stored.events.some((e) => e.name === "Button_Pressed" && e.params.buttonName === "AcceptPolicy"));
  });

  await t.test("a returning player's start writes the same lines in the same order", async () => {
    await page.goto(origin + "/");
    log = listen(page);
    await log.wait(/^first frame after/, 30000, "the first frame after the reload");
    await log.wait(new RegExp(`^${startLines[startLines.length - 1]}$`), 10000, "the last start line");
    await page.waitForTimeout(500);
    assert.deepEqual(log.lines.filter((l) => adStart.test(l)), startLines);
    assert.equal(await shows(page, "PrivacyPolicy"), false, "the gate does not ask again");
  });

  await t.test("held upright the level stands still; turned back it goes on", async () => {
    await tap(page, cdp, "playerButton");
    await tap(page, cdp, "maincanvas/play");
    await tap(page, cdp, "container/Level1");
    await tap(page, cdp, "start/startok");
    await activeInScene(page, "buttonsForFC/Joystick");
    await page.waitForTimeout(1500);
    await closeAd(page, cdp);
    await page.waitForTimeout(1200);

    await page.setViewportSize({ width: phone.height, height: phone.width });
    await until("the cover", () => page.evaluate(() =>
      getComputedStyle(document.getElementById("turn")).display !== "none"), 5000);
    await page.waitForTimeout(200);
    const away = { s: await state(page), clock: await countdown(page) };
    await page.screenshot({ path: join(shots, "turn-320x568.png") });
    await page.waitForTimeout(3000);
    const later = { s: await state(page), clock: await countdown(page) };
    assert.equal(later.s.time, away.s.time, "game time stands still");
    assert.equal(later.s.frame, away.s.frame, "no game frame runs");
    assert.equal(later.clock, away.clock, `the countdown stands at ${away.clock}`);

    await page.setViewportSize({ width: phone.width, height: phone.height });
    // Back from the background, an app-open advertisement may come first, as after any trip away.
    await page.waitForTimeout(500);
    await closeAd(page, cdp);
    await until("game time going on", async () => (await state(page)).time > away.s.time + 1, 10000);
    await until("the countdown going on", async () => (await countdown(page)) !== away.clock, 10000);
  });

  await t.test("back pauses the level, resumes it, and at the menu asks whether to quit", async () => {
    await goBack(page);
    await until("the pause panel", () => shows(page, "pause"), 5000);
    assert.equal((await state(page)).timeScale, 0);
    await goBack(page);
    await until("the game running again", async () => (await state(page)).timeScale === 1, 5000);
    assert.equal(await shows(page, "pause"), false);

    await tap(page, cdp, "PauseBtn");
    await tap(page, cdp, "pause/MainMenu");
    await activeInScene(page, "mainmenuCanvas");
    await goBack(page);
    await until("the quit question", () => shows(page, "exitscreen"), 5000);
    await closeAd(page, cdp);
    await goBack(page);
    await until("the quit question gone", async () => !(await shows(page, "exitscreen")), 5000);
    assert.ok(await shows(page, "mainmenuCanvas"));
  });

  await t.test("Reset asks first: Keep keeps everything, Reset deletes every key", async () => {
    const before = (await state(page)).settings;
    assert.equal(before.PrivacyPolicy, 1);
    await tap(page, cdp, "ShowResetPanel");
    await activeInScene(page, "resetPanel/ResetData");
    await page.waitForTimeout(300);
    await page.screenshot({ path: join(shots, "reset-568x320.png") });
    await tap(page, cdp, "resetPanel/ClosePanel");
    await until("the question gone", async () => !(await shows(page, "resetPanel")), 5000);
    assert.deepEqual((await state(page)).settings, before, "nothing was deleted");

    await tap(page, cdp, "ShowResetPanel");
    await tap(page, cdp, "resetPanel/ResetData");
    await activeInScene(page, "PrivacyPolicy/AcceptPolicy");
    assert.deepEqual((await state(page)).settings, {}, "every key is gone");
  });
});

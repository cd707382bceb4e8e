// What a phone's battery pays in the browser: a picture that cannot change is drawn once (the
// page's frames go on, drawing nothing, and the canvas keeps the picture), a tap is drawn at
// once, and at a phone's size held sideways the 3D view is drawn at fewer device pixels until
// frames hold 60 a second, the widgets at full size. Run by scripts/web_test.sh; the shared setup
// is in harness.mjs.

import { test } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import {
  activeInScene, centreOf, closeAd, listen, openSite, pageRect, phones, query, rect, shots, state, tap,
  tapWhileHolding, touch, until,
} from "./harness.mjs";

const drawn = (page) => page.evaluate(() => Module._bw_frames_drawn());
const pageFrames = (page) => page.evaluate(() => Module._bw_frames());

test("a paused level is drawn once, and a tap at once", async (t) => {
  const site = await openSite(t);
  const { page, cdp } = await site.phone(phones.wide);
  const log = listen(page);
  await page.goto(site.origin + "/?offline&scene=MainScene");
  await log.wait(/^first frame after \d+ ms$/, 30000, "the first frame");
  await tap(page, cdp, "start/startok");
  await tap(page, cdp, "PauseBtn");
  await activeInScene(page, "pause/resume");
  await until("the game stands still", async () => (await state(page)).timeScale === 0, 5000);
  await page.waitForTimeout(1000);

  const before = await drawn(page);
  const calls = await pageFrames(page);
  await page.waitForTimeout(1500);
  assert.equal(await drawn(page), before, "nothing new drawn while nobody touches it");
  assert.ok((await pageFrames(page)) > calls + 10, "the page's frames go on");
  const still = await page.screenshot({ path: join(shots, "energy-paused-844x390.png") });
  assert.ok(still.length > 10000, "the canvas keeps its picture");

  await tap(page, cdp, "pause/resume");
  await until("the level runs again", async () => (await state(page)).timeScale === 1, 3000);
  assert.ok((await drawn(page)) > before, "the tap was drawn");
  // How it draws, as the readout names it: the preset, and the 3D view's scale below full size.
  const quality = await page.evaluate(() => Module.ccall("bw_quality", "string", [], []));
  assert.match(quality, /^(High|Medium|Low)( \d+ %)?$/);
});

// How fast this machine's software WebGL draws is anyone's guess (and it pays for the page's
// compositing whatever the 3D view's size): the ladder is fed frames as a phone's GPU, which pays
// by the pixel, would make them.
const judgeByPixels = (page, baseMs, msPerMegapixel) =>
  page.evaluate(([b, m]) => Module.ccall("bw_judge_frames_by_pixels", null, ["number", "number"],
    [b, m]), [baseMs, msPerMegapixel]);
const quality = (page) => page.evaluate(() => Module.ccall("bw_quality", "string", [], []));

// A finger on the stick, turned a quarter every second so the character never stands at a wall:
// the picture keeps moving, so frames keep coming. Returns the finger and a stop().
async function wander(page, cdp) {
  const stick = await centreOf(page, "buttonsForFC/Joystick");
  const ways = [[0, -1], [1, 0], [0, 1], [-1, 0]];
  const at = (i) => ({ x: stick.x + 50 * ways[i % 4][0], y: stick.y + 50 * ways[i % 4][1], id: 1 });
  await touch(cdp, "touchStart", [{ ...stick, id: 1 }]);
  await touch(cdp, "touchMove", [at(0)]);
  let turn = 0;
  const timer = setInterval(() => touch(cdp, "touchMove", [at(++turn)]).catch(() => {}), 1000);
  return {
    finger: () => at(turn),
    stop: async () => {
      clearInterval(timer);
      await touch(cdp, "touchEnd", []);
    },
  };
}

test("at a phone's size the 3D view is drawn smaller until frames hold 60, and full size again " +
     "when there is room; the widgets stay sharp", async (t) => {
  const site = await openSite(t);
  const { page, cdp } = await site.phone(phones.wide);
  const log = listen(page);
  await page.goto(site.origin + "/?offline&scene=MainScene");
  await log.wait(/^first frame after \d+ ms$/, 30000, "the first frame");
  await judgeByPixels(page, 3, 0);  // room everywhere: the best rung
  await tap(page, cdp, "start/startok");
  await activeInScene(page, "buttonsForFC/Joystick");
  await page.waitForTimeout(1500);
  await closeAd(page, cdp);  // the level's start may bring one

  // The canvas holds every device pixel of the page (1688x780), the widgets drawn into it.
  const canvas = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return [c.width, c.height];
  });
  assert.deepEqual(canvas, [1688, 780], "the canvas is drawn at the phone's device pixels");

  const panelShot = async (finger, name) => {
    await tapWhileHolding(page, cdp, finger, await centreOf(page, "PauseBtn"));
    await until("the pause panel", async () => (await query(page, "pause"))?.activeInScene, 5000);
    await page.waitForTimeout(500);
    const whole = await page.screenshot({ path: join(shots, name) });
    assert.ok(whole.length > 10000);
    // The Resume button, on the opaque panel: nothing of the 3D view shows through it.
    const b = await pageRect(page, await rect(page, "pause/resume"));
    const shot = await page.screenshot({
      clip: { x: Math.round(b.x), y: Math.round(b.y), width: Math.round(b.width),
        height: Math.round(b.height) },
    });
    await tapWhileHolding(page, cdp, finger, await centreOf(page, "pause/resume"));
    await until("the level runs again", async () => (await state(page)).timeScale === 1, 5000);
    return shot;
  };

  let walk = await wander(page, cdp);
  await page.waitForTimeout(1500);
  assert.equal(await quality(page), "High", "with room, the best rung at full size");
  const sharp = await panelShot(walk.finger(), "energy-full-scale-844x390.png");

  // 3 ms and 15 ms a million pixels: the whole game area (1387x780 device pixels, 1.08 million)
  // takes 19 ms, over a 60 Hz refresh; at 85 % per axis (0.78 million) 15 ms, within it.
  await judgeByPixels(page, 3, 15);
  await until("the 3D view drawn at 85 %", async () => (await quality(page)) === "Low 85 %", 60000);
  const drawnAt = await page.evaluate(() => Module._bw_frames_drawn());
  await page.waitForTimeout(3000);
  assert.ok((await page.evaluate(() => Module._bw_frames_drawn())) > drawnAt + 20,
    "frames went on being drawn");
  assert.equal(await quality(page), "Low 85 %", "it stays where frames hold 60");
  const scaled = await panelShot(walk.finger(), "energy-render-scale-85-844x390.png");
  assert.ok(scaled.equals(sharp), "the widgets are drawn at full resolution over the smaller view");

  // The smaller phone (568x320 at 2x): the whole game area is 0.73 million pixels, 14 ms. What
  // the bigger picture cost holds nothing back.
  await walk.stop();
  await page.setViewportSize({ width: phones.small.width, height: phones.small.height });
  await page.waitForTimeout(500);
  walk = await wander(page, cdp);
  await until("the full-size picture again", async () => (await quality(page)) === "Low", 60000);
  await walk.stop();
  await page.screenshot({ path: join(shots, "energy-full-scale-568x320.png") });
});

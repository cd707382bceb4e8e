// What a phone's battery pays in the browser: a picture that cannot change is drawn once (the
// page's frames go on, drawing nothing, and the canvas keeps the picture), a tap is drawn at
// once, and the page says how it draws (at a phone's size held sideways the 3D view may be drawn
// at a smaller render scale, the widgets at full size). Run by scripts/web_test.sh; the shared
// setup is in harness.mjs.

import { test } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { activeInScene, listen, openSite, phones, shots, state, tap, until } from "./harness.mjs";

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

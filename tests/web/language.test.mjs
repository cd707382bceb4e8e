// The browser build speaks the browser's language (navigator.languages), English for one it does
// not know, the one ?language= names over both; the list of languages changes it by finger and
// the choice is kept. Screenshots of the menu and the list in Russian on the small phone, for a
// person to look at. Run by scripts/web_test.sh.

import { test } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import {
  activeInScene, listen, openSite, phones, query, readStores, shots, state, tap, until,
} from "./harness.mjs";

// What a Text on the object says.
async function textOf(page, name) {
  const q = await query(page, name);
  const t = q && q.widgets.find((w) => w.type === "Text");
  return t ? t.text : null;
}

async function firstFrame(tab) {
  await tab.log.wait(/^first frame after \d+ ms$/, 30000, "the first frame");
}

test("the page speaks the browser's language, or the one its address names", async (t) => {
  const site = await openSite(t);

  await t.test("a German browser: German from the privacy gate on", async () => {
    const tab = await site.phone(phones.wide, { locale: "de-DE" });
    await tab.page.goto(site.origin + "/");
    await firstFrame(tab);
    assert.equal(await textOf(tab.page, "PrivacyPolicy/title"), "Deine Privatsphäre");
    assert.equal(await textOf(tab.page, "PrivacyPolicy/AcceptPolicy/label"), "Annehmen");
    // The page's own cover for a phone held upright speaks it too.
    assert.equal(await tab.page.locator("#turn .note").textContent(),
      "Halte dein Handy quer, um zu spielen");
    await tab.context.close();
  });

  await t.test("a browser in a language the game does not speak: English", async () => {
    const tab = await site.phone(phones.wide, { locale: "ja-JP" });
    await tab.page.goto(site.origin + "/");
    await firstFrame(tab);
    assert.equal(await textOf(tab.page, "PrivacyPolicy/title"), "Your privacy");
    await tab.context.close();
  });

  await t.test("?language=ru over a German browser, then French from the list by finger", async () => {
    const tab = await site.phone(phones.small, { locale: "de-DE" });
    const { page, cdp } = tab;
    await page.goto(site.origin + "/?language=ru");
    await firstFrame(tab);
    assert.equal(await textOf(page, "PrivacyPolicy/title"), "Конфиденциальность");
    await tap(page, cdp, "PrivacyPolicy/AcceptPolicy");
    await activeInScene(page, "playerButton");
    assert.equal(await textOf(page, "playerButton/label"), "Играть");
    await page.waitForTimeout(500);
    await page.screenshot({ path: join(shots, "menu-ru-small.png") });
    await tap(page, cdp, "mainmenuCanvas/ChangeLanguage");
    await activeInScene(page, "languagePanel/fr");
    await page.waitForTimeout(300);
    await page.screenshot({ path: join(shots, "languages-ru-small.png") });
    await tap(page, cdp, "languagePanel/fr");
    await until("the menu in French", async () =>
      (await textOf(page, "playerButton/label")) === "Jouer", 5000);
    await until("the cover in French", async () => (await page.locator("#turn .note").textContent()) ===
      "Tourne ton téléphone à l'horizontale pour jouer", 5000);
    await until("the choice stored", async () => (await state(page)).settings.Language === 3, 5000);
    await until("the choice in the browser's storage", async () =>
      /^Language=3$/m.test((await readStores(page)).text["/brindlewick/settings.txt"] || ""), 10000);
    // The page again, without ?language: the choice is kept, over the German browser.
    const again = listen(page);
    await page.goto(site.origin + "/");
    await again.wait(/^first frame after \d+ ms$/, 30000, "the first frame");
    await activeInScene(page, "playerButton");
    assert.equal(await textOf(page, "playerButton/label"), "Jouer");
    await tab.context.close();
  });
});

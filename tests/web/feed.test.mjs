// Hostile promotion feeds in the browser build, on a phone held sideways: icon pictures in
// formats other than PNG and JPEG are refused by their first bytes before any decoder sees them
// (a Radiance HDR file among them, which a general decoder reads for ever), the game plays on and
// its next picture comes; a feed with a NUL byte and junk after it is no feed; a feed with half a
// million numbers in a member the game does not read still gives its game; links that hide where
// they go are not opened. Failed requests say which address they were for. Run by
// scripts/web_test.sh.

import { test } from "node:test";
import assert from "node:assert/strict";
import {
  activeInScene, closeAd, listen, openSite, phones, png, query, readStores, tap, until,
} from "./harness.mjs";

const other = "https://play.google.com/store/apps/details?id=com.brindlewick.pebblemoor";

// Small, well-formed pictures of formats a general image library reads (as the desktop's tests
// build them), and the HDR file whose run of length 0 never ends.
const be16 = (v) => [(v >> 8) & 255, v & 255];
const be32 = (v) => [...be16(v >>> 16), ...be16(v & 0xffff)];
const le16 = (v) => [v & 255, (v >> 8) & 255];
const le32 = (v) => [...le16(v & 0xffff), ...le16(v >>> 16)];
const bytes = (...parts) => Buffer.concat(parts.map((p) => (typeof p === "string"
  ? Buffer.from(p, "latin1") : Buffer.from(p))));
const otherPictures = {
  "Radiance HDR": bytes("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 4096 +X 4096\n", [2, 2, 0x10, 0],
    new Array(18).fill([0x80, 0]).flat()),
  PSD: bytes("8BPS", be16(1), new Array(6).fill(0), be16(3), be32(2), be32(2), be16(8), be16(3),
    be32(0), be32(0), be32(0), be16(0), new Array(12).fill(0x40)),
  "Softimage PIC": bytes([0x53, 0x80, 0xf6, 0x34], new Array(84).fill(0), "PICT", be16(2), be16(2),
    be32(0), be16(0), be16(0), [0, 8, 0, 0xe0], new Array(12).fill(0x50)),
  PNM: bytes("P6\n2 2\n255\n", new Array(12).fill(0x60)),
  GIF: bytes("GIF89a", [1, 0, 1, 0, 0x80, 0, 0, 255, 255, 255, 0, 0, 0, 0x2c, 0, 0, 0, 0, 1, 0, 1,
    0, 0, 2, 2, 0x44, 1, 0, 0x3b]),
  TGA: bytes([0, 0, 2, 0, 0, 0, 0, 0], le16(0), le16(0), le16(2), le16(2), [24, 0],
    new Array(12).fill(0x70)),
  BMP: bytes("BM", le32(70), le32(0), le32(54), le32(40), le32(2), le32(2), le16(1), le16(24),
    le32(0), le32(16), le32(2835), le32(2835), le32(0), le32(0), new Array(16).fill(0x30)),
};
const names = Object.keys(otherPictures);

const feedOf = (req, record) => JSON.stringify({ Items: [{ GameId: "x", GameLink: other,
  Interstitial: `http://${req.headers.host}/art/native.png`,
  Banner: `http://${req.headers.host}/art/native.png`,
  Native: `http://${req.headers.host}/art/native.png`, ...record }] });
const json = (res, body) => res.writeHead(200, { "content-type": "application/json" }).end(body);

const routes = {
  "/art/native.png": (req, res) => res.writeHead(200, { "content-type": "image/png" })
    .end(png(128, 128, [235, 160, 110])),
  // A feed whose game links where it seems not to go.
  "/feed/user-info.json": (req, res) =>
    json(res, feedOf(req, { GameLink: "https://play.google.com@evil.example/" })),
  "/feed/nul.json": (req, res) => json(res, feedOf(req, {}) + "\u0000junk"),
  // Just under the 1 MiB limit: the game, then a member the game does not read.
  "/feed/numbers.json": (req, res) =>
    json(res, feedOf(req, {}).slice(0, -1) + `,"Ratings":[${new Array(500000).fill(0).join(",")}]}`),
};
names.forEach((name, i) => {
  routes[`/art/other-${i}.png`] = (req, res) =>
    res.writeHead(200, { "content-type": "image/png" }).end(otherPictures[name]);
  // The menu's banner is of that format; the level selection's native icon is a PNG.
  routes[`/feed/other-${i}.json`] = (req, res) =>
    json(res, feedOf(req, { Banner: `http://${req.headers.host}/art/other-${i}.png` }));
});

const pictureOf = async (page, name) => {
  const q = await query(page, name);
  return q?.widgets?.find((w) => w.type === "RawPicture")?.picture || null;
};

test("hostile feeds in the browser build are refused and the game plays on", async (t) => {
  const site = await openSite(t, { routes });
  const { origin } = site;
  const { page, cdp } = await site.phone(phones.wide);
  const open = async (path) => {
    await page.goto(`${origin}/?feed-url=${encodeURIComponent(origin + path)}`);
    return listen(page);
  };

  await t.test("the policy is accepted once", async () => {
    await page.goto(origin + "/");
    await tap(page, cdp, "PrivacyPolicy/AcceptPolicy");
    // Kept in the page's storage before the next load, or that load would ask again.
    await until("the answer stored", async () =>
      /PrivacyPolicy/.test((await readStores(page)).text["/brindlewick/settings.txt"] || ""), 10000);
  });

  await t.test("icon pictures that are not PNG or JPEG are refused; the next picture comes", async () => {
    for (let i = 0; i < names.length; ++i) {
      const log = await open(`/feed/other-${i}.json`);
      await log.wait(/^not a picture: not PNG or JPEG$/, 20000, `the ${names[i]} banner refused`);
      await log.wait(new RegExp(`^Promotion icon: "x" Banner picture request for ` +
        `http://127\\.0\\.0\\.1:\\d+/art/other-${i}\\.png$`), 5000, "the address of that request");
      assert.equal(log.lines.filter((l) => l.startsWith("not a picture")).length, 1,
        `one refusal of the ${names[i]} picture`);
      assert.equal(await pictureOf(page, "FeedBanner"), null, "the banner stays without a picture");
      // The first one, the HDR file, all the way to the level selection's PNG icon.
      if (i > 0) continue;
      await closeAd(page, cdp);
      await tap(page, cdp, "playerButton");
      await tap(page, cdp, "maincanvas/play");
      await activeInScene(page, "container/Level1");
      assert.equal(await until("the level selection's native picture",
        () => pictureOf(page, "FeedNative"), 15000), "128x128");
    }
  });

  await t.test("a feed followed by a NUL byte and junk is no feed", async () => {
    const log = await open("/feed/nul.json");
    await log.wait(/^Promotion feed: not a promotion feed \(a NUL byte at \d+ in the text\)$/,
      20000, "the feed refused");
  });

  await t.test("a feed with half a million numbers it does not read still gives its game", async () => {
    await open("/feed/numbers.json");
    await activeInScene(page, "FeedBanner");
    assert.equal(await until("the banner's picture", () => pictureOf(page, "FeedBanner"), 20000),
      "128x128");
  });

  await t.test("a link with user information before its host is not opened", async () => {
    const log = await open("/feed/user-info.json");
    await log.wait(/^Promotion icon: "x" links to "https:\/\/play\.google\.com@evil\.example\/", which the game does not open$/,
      20000, "the link refused");
  });
});

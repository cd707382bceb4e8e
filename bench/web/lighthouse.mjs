// Lighthouse (npm, pinned in bench/web/package.json) in its mobile preset on the served page:
// first and largest contentful paint, the longest main-thread task, the total byte weight (what
// was sent, compressed as the server sent it) and every console error it saw. Lighthouse starts
// Debian's Chromium itself, with the flags it needs there (TOOLCHAIN.md). Its figures are
// simulated for a slow phone (4x CPU slowdown, a slow 4G network), so they are a phone's view of
// the page, not this machine's.

import { execFile } from "node:child_process";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

const here = fileURLToPath(new URL(".", import.meta.url));
const cli = join(here, "node_modules", "lighthouse", "cli", "index.js");

function run(url, chrome) {
  const args = [cli, url, `--chrome-path=${chrome}`,
    "--chrome-flags=--headless=new --no-sandbox --use-gl=swiftshader --enable-unsafe-swiftshader",
    "--form-factor=mobile", "--only-categories=performance,best-practices",
    "--output=json", "--output-path=stdout", "--quiet"];
  return new Promise((resolve, reject) => {
    execFile(process.execPath, args, { maxBuffer: 256 * 1024 * 1024 }, (error, stdout, stderr) => {
      if (error) reject(new Error(`lighthouse failed: ${error.message}\n${stderr.slice(-2000)}`));
      else resolve(JSON.parse(stdout));
    });
  });
}

export async function lighthouse(origin, chrome) {
  console.log("## Lighthouse, mobile preset, on the served page\n");
  if (!existsSync(cli)) throw new Error(`no Lighthouse at ${cli} (scripts/web_bench.sh installs it)`);
  const report = await run(origin + "/", chrome);
  const a = report.audits;
  const seconds = (k) => (a[k].numericValue / 1000).toFixed(1) + " s";
  const tasks = a["long-tasks"]?.details?.items ?? [];
  const longest = tasks.reduce((m, t) => Math.max(m, t.duration), 0);
  const errors = a["errors-in-console"]?.details?.items ?? [];
  console.log(`Lighthouse ${report.lighthouseVersion}, ${report.configSettings.formFactor}, ` +
    `throttling ${report.configSettings.throttlingMethod} ` +
    `(CPU x${report.configSettings.throttling.cpuSlowdownMultiplier})`);
  console.log(`first contentful paint: ${seconds("first-contentful-paint")}`);
  console.log(`largest contentful paint: ${seconds("largest-contentful-paint")}`);
  console.log(`longest main-thread task: ${Math.round(longest)} ms (${tasks.length} long tasks; ` +
    "the game's own frames among them)");
  // Where the longest ones fall in the load, and whose they are.
  for (const t of [...tasks].sort((x, y) => y.duration - x.duration).slice(0, 3))
    console.log(`  ${Math.round(t.duration)} ms at ${(t.startTime / 1000).toFixed(1)} s: ` +
      `${t.url.replace(/^https?:\/\/[^/]+\//, "")}`);
  console.log(`total byte weight: ${Math.round(a["total-byte-weight"].numericValue / 1024)} KiB sent`);
  console.log(`console errors: ${errors.length ? "" : "none"}`);
  for (const e of errors) console.log(`  ${e.source}: ${e.description}${e.sourceLocation?.url ? " (" + e.sourceLocation.url + ")" : ""}`);
  console.log();
}

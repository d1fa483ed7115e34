// The page's size, its time from navigation to a usable window against the
// same page without its scripts, and the time of one conversion inside the
// browser, in Debian's chromium and firefox-esr.
//   NODE_PATH=build/web/tests/web/npm/node_modules node bench/web_page.cjs build/web/web/page [ENGINE...]
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { kEngines, engineArgument, launch, serve } = require("../tests/web/browser.cjs");

const folder = path.resolve(process.argv[2] || "build/web/web/page");
const engines = process.argv.length > 3 ? process.argv.slice(3).map(engineArgument) : kEngines;
const kLoads = 15;
const kClicks = 20000;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kb = (name) => fs.statSync(path.join(folder, name)).size / 1024;

// The page's own HTML and stylesheet with no script at all but the one line
// that marks the time, where the page marks it once a conversion can run.
function scriptFreeCopy() {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "angulos-bench-"));
  const html = fs.readFileSync(path.join(folder, "index.html"), "utf8")
    .replace(/<script[^>]*><\/script>\n?/g, "")
    .replace("</body>", "<script>document.documentElement.dataset.ready = String(performance.now())</script>\n</body>");
  fs.writeFileSync(path.join(copy, "index.html"), html);
  fs.copyFileSync(path.join(folder, "angulos.css"), path.join(copy, "angulos.css"));
  fs.cpSync(path.join(folder, "icons"), path.join(copy, "icons"), { recursive: true });
  return copy;
}

// One cold load: a fresh browser context, with nothing cached, no service
// worker and no compiled module; the time from the start of the navigation
// (performance.now()'s origin) to the page's ready mark.
async function coldLoad(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.ready !== undefined);
  const ready = await page.evaluate(() => Number(document.documentElement.dataset.ready));
  await context.close();
  return ready;
}

async function measure(engine, servers) {
  const browser = await launch(engine);
  try {
    const results = {};
    for (const [name, origin] of Object.entries(servers)) results[name] = [];
    // Alternating, so that what the machine does meanwhile falls on both.
    for (let k = 0; k < kLoads; ++k) {
      for (const [name, origin] of Object.entries(servers)) results[name].push(await coldLoad(browser, origin));
    }
    const [page, bare] = [median(results.page), median(results.bare)];
    console.log(`${engine}, over http, median of ${kLoads} cold loads alternating: usable ${page.toFixed(0)} ms ` +
                `after the navigation started, the page without scripts ${bare.toFixed(0)} ms: ` +
                `${(page / bare).toFixed(2)} times (page ${Math.min(...results.page).toFixed(0)} to ` +
                `${Math.max(...results.page).toFixed(0)} ms)`);
    const fromFile = [];
    for (let k = 0; k < kLoads; ++k) fromFile.push(await coldLoad(browser, "file://" + path.join(folder, "index.html")));
    console.log(`${engine}, from file://, median of ${kLoads} cold loads: usable ${median(fromFile).toFixed(0)} ms`);

    // A click as the page makes it: the click rule reads the seven fields
    // from the page and writes back the ones that changed.
    const page1 = await browser.newPage();
    await page1.goto(servers.page);
    await page1.waitForFunction(() => document.documentElement.dataset.ready !== undefined);
    const perClick = await page1.evaluate((clicks) => {
      const core = window.angulosCore;
      const units = core.HEAPU16.subarray(core._angulos_window_model() >> 1);
      const model = JSON.parse(String.fromCharCode(...units.subarray(0, core._angulos_window_model_length())));
      const place = (name) => model.controls.findIndex((control) => control.name === name);
      const result = {};
      for (const [button, name] of [["Button1", "decimal degrees"], ["Button2", "degrees-minutes-seconds"],
                                    ["Button4", "decimal minutes"]]) {
        const control = place(button);
        for (let k = 0; k < 1000; ++k) core._angulos_click(control);  // warm up
        const start = performance.now();
        for (let k = 0; k < clicks; ++k) core._angulos_click(control);
        result[name] = ((performance.now() - start) * 1000) / clicks;
      }
      return result;
    }, kClicks);
    for (const [name, us] of Object.entries(perClick)) {
      console.log(`${engine}, conversion, ${name}: ${us.toFixed(2)} us a click (${kClicks} clicks on the initial texts)`);
    }
  } finally {
    await browser.close();
  }
}

(async () => {
  const sizes = ["angulos-core.js", "angulos-core.wasm", "angulos.js", "angulos.css", "index.html"];
  console.log(sizes.map((name) => `${name} ${kb(name).toFixed(1)} KiB`).join(", ") +
              `; for file:// only, angulos-core-wasm.js ${kb("angulos-core-wasm.js").toFixed(1)} KiB`);
  const bareFolder = scriptFreeCopy();
  const [pageServer, bareServer] = [await serve(folder), await serve(bareFolder)];
  const origin = (server) => `http://127.0.0.1:${server.address().port}/`;
  try {
    for (const engine of engines) await measure(engine, { page: origin(pageServer), bare: origin(bareServer) });
  } finally {
    for (const server of [pageServer, bareServer]) {
      server.close();
      server.closeAllConnections();
    }
    fs.rmSync(bareFolder, { recursive: true, force: true });
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});

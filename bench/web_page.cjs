// The page's size, its time from navigation to an interactive window, and
// the time of one conversion inside the browser, in Debian's chromium.
//   NODE_PATH=build/web/tests/web/npm/node_modules node bench/web_page.cjs build/web/web/page
"use strict";

const fs = require("fs");
const path = require("path");
const { launch } = require("../tests/web/browser.cjs");

const folder = path.resolve(process.argv[2] || "build/web/web/page");
const kLoads = 15;
const kClicks = 20000;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

(async () => {
  const kb = (name) => fs.statSync(path.join(folder, name)).size / 1024;
  const scripts = kb("angulos-core.js") + kb("angulos.js");
  console.log(`module with its embedded .wasm + page script: ${scripts.toFixed(1)} KiB` +
              ` (angulos-core.js ${kb("angulos-core.js").toFixed(1)}, angulos.js ${kb("angulos.js").toFixed(1)})`);
  console.log(`whole page folder without icons: ${(scripts + kb("index.html") + kb("angulos.css") + kb("manifest.webmanifest")).toFixed(1)} KiB`);

  const browser = await launch();
  const page = await browser.newPage();
  // Times from the start of the navigation (performance.now()'s origin):
  // when the document has arrived, and when the window is interactive (the
  // page's script records it as the focus lands in grausGD).  A page with
  // the same stylesheet and nothing else shows what the browser itself
  // takes here before any script of ours runs.
  const blank = path.join(require("os").tmpdir(), `angulos-blank-${process.pid}.html`);
  fs.writeFileSync(blank, `<!DOCTYPE html><link rel="stylesheet" href="file://${path.join(folder, "angulos.css")}">` +
                          "<p>x</p><script>document.documentElement.dataset.ready = String(performance.now())</script>");
  const load = async (url) => {
    const times = { arrived: [], interactive: [], own: [] };
    for (let k = 0; k < kLoads; ++k) {
      await page.goto(url);
      await page.waitForFunction(() => document.documentElement.dataset.ready !== undefined);
      const [arrived, interactive] = await page.evaluate(() => [
        performance.getEntriesByType("navigation")[0].responseEnd,
        Number(document.documentElement.dataset.ready),
      ]);
      times.arrived.push(arrived);
      times.interactive.push(interactive);
      times.own.push(interactive - arrived);
    }
    return times;
  };
  const base = await load("file://" + blank);
  fs.rmSync(blank);
  const ours = await load("file://" + path.join(folder, "index.html"));
  console.log(`from file://, median of ${kLoads} loads: window interactive ${median(ours.interactive).toFixed(1)} ms ` +
              `after the navigation started, ${median(ours.own).toFixed(1)} ms after the document arrived ` +
              `(max ${Math.max(...ours.own).toFixed(1)}); a page of the stylesheet alone: ` +
              `${median(base.interactive).toFixed(1)} ms and ${median(base.own).toFixed(1)} ms`);

  // A click as the page makes it: the click rule reads the seven fields
  // from the page and writes back the ones that changed.
  const perClick = await page.evaluate((clicks) => {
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
    console.log(`conversion, ${name}: ${us.toFixed(2)} us a click (${kClicks} clicks on the initial texts)`);
  }
  await browser.close();
})().catch((error) => {
  console.error(error);
  process.exit(1);
});

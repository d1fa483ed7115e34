// The page through the web's own audits, served from a loopback server as a
// user's browser gets it: axe-core on the page as loaded, with the failure
// box open, after SAIR and in the modes of more contrast, and Lighthouse
// (chromium's own) for desktop and for a phone.  Usage:
//   node audit_test.cjs PAGE_FOLDER ENGINE
"use strict";

const assert = require("node:assert/strict");
const fs = require("fs");
const path = require("path");
const { pathToFileURL } = require("url");
const { after, before, describe, it } = require("node:test");
const { engineArgument, launch, serve } = require("./browser.cjs");

const pageFolder = path.resolve(process.argv[2]);
const engine = engineArgument(process.argv[3]);
const axeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
// The design's grey on the button face, 3.5:1 where WCAG asks 4.5:1: the
// title line and the three example lines, as the desktop window draws them.
const kDesignGrey = ["#Label5", "#Label6", "#Label7", "#Label11"];

let browser;
let server;
let url;

before(async () => {
  browser = await launch(engine);
  server = await serve(pageFolder);
  url = `http://127.0.0.1:${server.address().port}/`;
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

describe("axe-core", () => {
  async function open({ viewport = { width: 800, height: 600 }, media = [], box = false, ended = false } = {}) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    if (media.length > 0) {
      const session = await page.createCDPSession();
      await session.send("Emulation.setEmulatedMedia", { features: media });
    }
    await page.goto(url);
    await page.waitForFunction(() => document.documentElement.dataset.ready !== undefined);
    if (box) {
      await page.$eval("#grausGD", (input) => { input.value = "abc"; });
      await page.click("#Button1");
      assert.equal(await page.$eval("#box", (b) => b.open), true);
    }
    if (ended) {
      await page.click("#Button3");
      assert.equal(await page.$eval("#ended", (e) => e.hidden), false);
    }
    return page;
  }
  // Every violation as "rule: target, target".
  async function violations(page) {
    await page.evaluate(axeSource);
    const results = await page.evaluate(() => window.axe.run());
    return results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).sort().join(", ")}`);
  }
  const greyOnly = [`color-contrast: ${[...kDesignGrey].sort().join(", ")}`];
  const more = [{ name: "prefers-contrast", value: "more" }];
  const forced = [{ name: "forced-colors", value: "active" }];
  const phone = { width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };

  const cases = [
    ["the page as loaded", {}, greyOnly],
    // Behind the open box the window is inert, out of every reader's reach,
    // and axe rates only the box.
    ["the failure box open", { box: true }, []],
    ["the page on a phone", { viewport: phone }, greyOnly],
    // The window gone, the ended page has a heading of its own.
    ["the page after SAIR", { ended: true }, []],
    ["more contrast", { media: more }, []],
    ["more contrast, the failure box open", { media: more, box: true }, []],
    ["forced colours", { media: forced }, []],
    ["forced colours, the failure box open", { media: forced, box: true }, []],
  ];
  // The modes of more contrast are emulated through chromium's DevTools
  // protocol; Firefox's driver has no such emulation.
  const kNoMediaEmulation = "firefox-esr's WebDriver BiDi emulates neither prefers-contrast nor forced-colors";
  for (const [what, options, expected] of cases) {
    it(`finds ${expected.length ? "only the design's grey" : "nothing"} in ${what}`, async (t) => {
      if (options.media && engine === "firefox") {
        t.skip(kNoMediaEmulation);
        return;
      }
      const page = await open(options);
      assert.deepEqual(await violations(page), expected);
      await page.close();
    });
  }

  it("draws the grey lines at 4.5:1 or more where the user asks for more contrast", async (t) => {
    if (engine === "firefox") {
      t.skip(kNoMediaEmulation);
      return;
    }
    const page = await open({ media: more });
    const colours = await page.$$eval(kDesignGrey.join(","), (all) => all.map((e) => getComputedStyle(e).color));
    const luminance = (rgb) => {
      const [r, g, b] = rgb.match(/\d+/g).slice(0, 3).map((c) => {
        const s = c / 255;
        return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
      });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const face = luminance(await page.$eval("#panel", (p) => getComputedStyle(p).backgroundColor));
    for (const colour of colours) assert.ok((face + 0.05) / (luminance(colour) + 0.05) >= 4.5, colour);
    await page.close();
  });
});

// Lighthouse 12 on the served page.  The one accessibility audit it may
// fail is the design's grey; the scores are printed for the record.
const lighthouseSkip = engine === "chromium" ? false : "Lighthouse audits chromium alone, through its DevTools protocol";
describe("Lighthouse", { skip: lighthouseSkip }, () => {
  let lighthouse;
  let desktopConfig;
  // Lighthouse is an ES module; an import() does not search NODE_PATH, so
  // the module is found as require finds it.
  const load = async (name) => (await import(pathToFileURL(require.resolve(name)).href)).default;
  before(async () => {
    lighthouse = await load("lighthouse");
    desktopConfig = await load("lighthouse/core/config/desktop-config.js");
  });

  for (const formFactor of ["desktop", "mobile"]) {
    it(`scores accessibility and best practices at 0.95 or more, SEO at 0.9 or more, on ${formFactor}`, async () => {
      const port = Number(new URL(browser.wsEndpoint()).port);
      const config = formFactor === "desktop" ? desktopConfig : undefined;
      const { lhr } = await lighthouse(url, { port, output: "json", logLevel: "error" }, config);
      const scores = Object.fromEntries(Object.values(lhr.categories).map((c) => [c.id, c.score]));
      console.log(`# Lighthouse ${lhr.lighthouseVersion} ${formFactor}: ${JSON.stringify(scores)}`);
      assert.deepEqual(lhr.runtimeError, undefined);
      assert.ok(scores.accessibility >= 0.95, `accessibility ${scores.accessibility}`);
      assert.ok(scores["best-practices"] >= 0.95, `best practices ${scores["best-practices"]}`);
      assert.ok(scores.seo >= 0.9, `SEO ${scores.seo}`);
      const failed = (category) => lhr.categories[category].auditRefs
        .filter((ref) => ref.weight > 0 && lhr.audits[ref.id].score !== null && lhr.audits[ref.id].score < 1)
        .map((ref) => ref.id);
      assert.deepEqual(failed("accessibility"), ["color-contrast"]);
      assert.deepEqual(failed("best-practices"), []);
      assert.deepEqual(failed("seo"), []);
    });
  }
});

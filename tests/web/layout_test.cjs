// The page's layout where web users meet it: phones upright and on their
// side, with and without a minimum font size, desktop browsers with a
// minimum or a larger default font size, and zoomed to 200 %.  Usage:
//   node layout_test.cjs PAGE_FOLDER ENGINE
"use strict";

const assert = require("node:assert/strict");
const path = require("path");
const { after, before, describe, it } = require("node:test");
const { engineArgument, launch } = require("./browser.cjs");

const pageUrl = "file://" + path.join(path.resolve(process.argv[2]), "index.html");
const engine = engineArgument(process.argv[3]);
const kDesignTextHeight = 13;
const kDesignClient = [315, 262];
// A phone as chromium emulates it; Firefox's driver takes the size and the
// pixel ratio, and Firefox sees no touch screen (its pointer is fine).
const kPhone = { hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
const kLaptop = { width: 1280, height: 800 };

async function openPage(browser, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(pageUrl);
  await page.waitForFunction(() => document.documentElement.dataset.ready !== undefined);
  return page;
}

// Everything the checks need, read off the page in one go: the window, the
// panel, each control with its text's extent, and the design table that
// the layout was made from.
function readLayout(page) {
  return page.evaluate(() => {
    const rect = (r) => ({ left: r.left, top: r.top, right: r.right, bottom: r.bottom });
    const textExtent = (element) => {
      const range = document.createRange();
      range.selectNodeContents(element);
      return rect(range.getBoundingClientRect());
    };
    // The height that an edit field's font needs for one line.
    const lineHeight = (element) => {
      const probe = document.createElement("span");
      probe.style.cssText = "position:absolute;visibility:hidden;display:inline-block;line-height:normal;white-space:pre";
      probe.style.font = getComputedStyle(element).font;
      probe.textContent = "0";
      document.body.appendChild(probe);
      const height = probe.getBoundingClientRect().height;
      probe.remove();
      return height;
    };
    const core = window.angulosCore;
    const units = core.HEAPU16.subarray(core._angulos_window_model() >> 1);
    const model = JSON.parse(String.fromCharCode(...units.subarray(0, core._angulos_window_model_length())));
    const controls = model.controls.map((control) => {
      const element = document.getElementById(control.name);
      const entry = { name: control.name, kind: control.kind, sizing: control.centred ? "centred" : "",
                      design: [control.left, control.top, control.width, control.height],
                      rect: rect(element.getBoundingClientRect()),
                      offset: [element.offsetLeft, element.offsetTop, element.offsetWidth, element.offsetHeight] };
      if (control.kind === "edit") {
        entry.fits = element.scrollWidth <= element.clientWidth && lineHeight(element) <= element.clientHeight;
      } else {
        entry.text = textExtent(element);
      }
      return entry;
    });
    const caption = document.querySelector("#window .caption");
    return {
      viewport: [document.documentElement.clientWidth, document.documentElement.clientHeight],
      window: rect(document.getElementById("window").getBoundingClientRect()),
      caption: rect(caption.getBoundingClientRect()),
      captionText: textExtent(document.getElementById("caption")),
      panel: rect(document.getElementById("panel").getBoundingClientRect()),
      client: [document.getElementById("panel").clientWidth, document.getElementById("panel").clientHeight],
      controls,
    };
  });
}

// A tolerance for text extents, which the browser gives in fractions of a
// pixel.
const kSlack = 0.5;
const inside = (inner, outer) => inner.left >= outer.left - kSlack && inner.top >= outer.top - kSlack &&
  inner.right <= outer.right + kSlack && inner.bottom <= outer.bottom + kSlack;
const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const show = (r) => `${r.left},${r.top} .. ${r.right},${r.bottom}`;

// The text height N of the layout, from the client area: 315 x N / 13
// rounded gives a different width for every N.
function textHeightOf(layout) {
  for (let n = 1; n < 200; ++n) {
    if (Math.round((kDesignClient[0] * n) / kDesignTextHeight) === layout.client[0]) return n;
  }
  assert.fail(`no text height gives a client width of ${layout.client[0]}`);
}

// Nothing overlaps, nothing is cut, everything is inside the viewport (where
// the window `fits`), and
// every control stands where the desktop's rule puts it for the text height
// N: each edge scaled by N / 13, fields N + 8 high.
function checkLayout(layout, { fits = true } = {}) {
  const [width, height] = layout.viewport;
  const viewport = { left: 0, top: 0, right: width, bottom: height };
  if (fits) {
    assert.ok(inside(layout.window, viewport), `the window ${show(layout.window)} inside the viewport ${width}x${height}`);
  }
  assert.ok(inside(layout.captionText, layout.caption), "the caption's text inside the caption");
  const n = textHeightOf(layout);
  const scale = (value) => Math.round((value * n) / kDesignTextHeight);
  assert.equal(layout.client[1], scale(kDesignClient[1]), "the client height");
  for (const control of layout.controls) {
    const [left, top, w, h] = control.design;
    const [offsetLeft, offsetTop, offsetWidth, offsetHeight] = control.offset;
    assert.deepEqual([offsetLeft, offsetTop], [scale(left), scale(top)], `${control.name}'s place at N = ${n}`);
    if (control.kind === "button" || control.sizing === "centred") {
      assert.deepEqual([offsetWidth, offsetHeight], [scale(left + w) - scale(left), scale(top + h) - scale(top)],
                       `${control.name}'s size at N = ${n}`);
    }
    if (control.kind === "edit") {
      assert.deepEqual([offsetWidth, offsetHeight], [scale(left + w) - scale(left), n + 8], `${control.name}'s size`);
      assert.ok(control.fits, `${control.name}'s text fits the field`);
    } else if (control.kind === "button") {
      assert.ok(inside(control.text, control.rect), `${control.name}'s text ${show(control.text)} in ${show(control.rect)}`);
    } else {
      // A label's text may stand a pixel above and below a row of the
      // design's height (the grey labels' font is scaled through whole
      // points, and the title line keeps its row): it is not clipped
      // there, only its width is its own.
      const across = { ...control.rect, top: control.text.top, bottom: control.text.bottom };
      assert.ok(inside(control.text, across), `${control.name}'s text ${show(control.text)} across ${show(control.rect)}`);
      assert.ok(inside(control.text, layout.panel), `${control.name}'s text inside the window`);
    }
    assert.ok(inside(control.rect, layout.panel), `${control.name} inside the window`);
  }
  // Each control's footprint, its text included, is clear of every other.
  const footprint = (c) => (c.text ? { left: Math.min(c.rect.left, c.text.left), top: Math.min(c.rect.top, c.text.top),
                                       right: Math.max(c.rect.right, c.text.right),
                                       bottom: Math.max(c.rect.bottom, c.text.bottom) } : c.rect);
  for (const [k, a] of layout.controls.entries()) {
    for (const b of layout.controls.slice(k + 1)) {
      const [one, other] = [footprint(a), footprint(b)];
      assert.ok(!overlap(one, other), `${a.name} ${show(one)} clear of ${b.name} ${show(other)}`);
    }
  }
  return n;
}

// The failure box with a long text: inside the viewport, its text and its
// button whole.
async function checkBox(page) {
  await page.$eval("#gm_decimais", (input) => { input.value = "x".repeat(60); });
  await page.$eval("#Button4", (button) => button.click());
  const box = await page.evaluate(() => {
    const rect = (r) => ({ left: r.left, top: r.top, right: r.right, bottom: r.bottom });
    const [box, ok, viewport] = [document.getElementById("box"), document.getElementById("box-ok"), document.documentElement];
    const range = document.createRange();
    range.selectNodeContents(ok);
    return { open: box.open, box: rect(box.getBoundingClientRect()),
             ok: rect(ok.getBoundingClientRect()), okText: rect(range.getBoundingClientRect()),
             viewport: { left: 0, top: 0, right: viewport.clientWidth, bottom: viewport.clientHeight } };
  });
  assert.ok(box.open, "the box is open");
  assert.ok(inside(box.box, box.viewport), `the box ${show(box.box)} inside the viewport`);
  assert.ok(inside(box.okText, box.ok), "OK's text inside its button");
  await page.keyboard.press("Enter");
}

describe("phones", () => {
  let browser;
  before(async () => {
    browser = await launch(engine);
  });
  after(async () => {
    if (browser) await browser.close();
  });

  const cases = [
    // [viewport, the text height N it gets in chromium and in Firefox: the
    // largest whose window fits, where the page fills a phone's viewport]
    [{ width: 390, height: 844 }, { chromium: 16, firefox: 16 }],
    [{ width: 320, height: 568 }, { chromium: 13, firefox: 13 }],
    // On its side a phone is wider than the page's narrow layout; chromium
    // sees its touch screen (a coarse pointer) and fills it, Firefox keeps
    // the desktop window.
    [{ width: 844, height: 390 }, { chromium: 16, firefox: 13 }],
  ];
  for (const [size, expected] of cases) {
    it(`lays the window out whole at ${size.width}x${size.height}`, async () => {
      const page = await openPage(browser, { ...size, ...kPhone });
      const layout = await readLayout(page);
      assert.equal(checkLayout(layout), expected[engine]);
      // A window one font pixel larger would not fit: the layout is the
      // largest that does, and upright it spans the width.
      if (size.width < size.height) assert.ok(size.width - (layout.window.right - layout.window.left) < 25);
      await checkBox(page);
      await page.close();
    });
  }

  it("lays the window out again when the phone is turned", async () => {
    const page = await openPage(browser, { width: 390, height: 844, ...kPhone });
    await page.setViewport({ width: 844, height: 390, ...kPhone });
    await page.waitForFunction(() => document.getElementById("window").getBoundingClientRect().bottom <= innerHeight);
    checkLayout(await readLayout(page));
    await page.setViewport({ width: 390, height: 844, ...kPhone });
    await page.waitForFunction(() => document.getElementById("window").getBoundingClientRect().width === 390);
    assert.equal(checkLayout(await readLayout(page)), 16);
    await page.close();
  });

  // A double tap on a failing "Converter": the first tap opens the box, and
  // the second, where the browser would move it onto a button near the
  // finger, must not reach OK.
  for (const gap of [80, 250]) {
    it(`keeps the box open after a double tap ${gap} ms apart`, async () => {
      const page = await openPage(browser, { width: 390, height: 844, ...kPhone });
      await page.$eval("#gm_decimais", (input) => { input.value = "x".repeat(60); });
      const [x, y] = await page.$eval("#Button4", (button) => {
        const r = button.getBoundingClientRect();
        return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];
      });
      await page.touchscreen.tap(x, y);
      // The gap between the taps is what is tested, and so is the time
      // after them: nothing shows that the second tap has been handled, and
      // the box must still be open a moment later.
      await new Promise((resolve) => setTimeout(resolve, gap));
      await page.touchscreen.tap(x, y);
      await new Promise((resolve) => setTimeout(resolve, 100));
      assert.equal(await page.$eval("#box", (box) => box.open), true);
      assert.equal(await page.evaluate(() => document.activeElement.id), "box-ok");
      // A finger's tap can be moved 16 pixels onto a button: the box keeps
      // farther off than that.
      const box = await page.$eval("#box", (b) => b.getBoundingClientRect().toJSON());
      const clear = x < box.left - 16 || x >= box.right + 16 || y < box.top - 16 || y >= box.bottom + 16;
      assert.ok(clear, `the box ${show(box)} clear of the tap at ${x},${y}`);
      await page.close();
    });
  }
});

// The window's rectangle, left, top, width and height in CSS pixels to the
// half pixel, on a phone upright with and without a minimum font size, the
// same in both engines: the font's height is read alike in each.  Where the
// window fits it stands in the middle; where a minimum font makes it wider
// than the viewport it starts at the left edge, and the page scrolls to the
// rest.
const kWindows = [
  // [viewport, minimum font size, { engine: rectangle }]
  [{ width: 390, height: 844 }, 0, { chromium: [0, 246.5, 390, 351], firefox: [0, 246.5, 390, 351] }],
  [{ width: 320, height: 568 }, 0, { chromium: [1.5, 141, 317, 286], firefox: [1.5, 141, 317, 286] }],
  [{ width: 390, height: 844 }, 16, { chromium: [0, 213.5, 462, 417], firefox: [0, 213.5, 462, 417] }],
  [{ width: 320, height: 568 }, 16, { chromium: [0, 75.5, 462, 417], firefox: [0, 75.5, 462, 417] }],
  [{ width: 390, height: 844 }, 24, { chromium: [0, 115.5, 680, 613.5], firefox: [0, 115.5, 680, 613.5] }],
  [{ width: 320, height: 568 }, 24, { chromium: [0, 0, 680, 613.5], firefox: [0, 0, 680, 613.5] }],
];
const halfPixels = (r) => [r.left, r.top, r.right - r.left, r.bottom - r.top].map((v) => Math.round(v * 2) / 2);

// Every control can be reached: it lies inside the document's scrollable
// extent, and one no wider or taller than what the viewport shows, scrolled
// into view, stands whole inside the visual viewport (which chromium on a
// phone pans over a layout viewport as wide as the page).
async function checkReachable(page) {
  const outside = await page.evaluate(() => {
    const root = document.documentElement;
    const cut = [];
    for (const element of document.querySelectorAll("#panel > *, #caption")) {
      const at = element.getBoundingClientRect();
      const [left, top] = [at.left + scrollX, at.top + scrollY];
      if (left < -0.5 || top < -0.5 || left + at.width > root.scrollWidth + 0.5 ||
          top + at.height > root.scrollHeight + 0.5) {
        cut.push(`${element.id} outside the document`);
      }
      const shown = visualViewport;
      if (at.width > shown.width || at.height > shown.height) continue;
      element.scrollIntoView({ block: "nearest", inline: "nearest" });
      const r = element.getBoundingClientRect();
      const [x, y] = [shown.offsetLeft, shown.offsetTop];
      if (r.left < x - 0.5 || r.top < y - 0.5 || r.right > x + shown.width + 0.5 || r.bottom > y + shown.height + 0.5) {
        cut.push(`${element.id} not in view`);
      }
    }
    window.scrollTo(0, 0);
    return cut;
  });
  assert.deepEqual(outside, [], "controls out of reach");
}

for (const minimumFontSize of [0, 16, 24]) {
  describe(`phones, ${minimumFontSize ? `a minimum font size of ${minimumFontSize} px` : "no minimum font size"}`, () => {
    let browser;
    before(async () => {
      browser = await launch(engine, { minimumFontSize });
    });
    after(async () => {
      if (browser) await browser.close();
    });

    for (const [size, minimum, rectangles] of kWindows.filter(([, m]) => m === minimumFontSize)) {
      it(`places the window at ${rectangles[engine]} at ${size.width}x${size.height}, every control in reach`, async () => {
        const page = await openPage(browser, { ...size, ...kPhone });
        const layout = await readLayout(page);
        const fits = minimum === 0;
        checkLayout(layout, { fits });
        assert.deepEqual(halfPixels(layout.window), rectangles[engine]);
        assert.ok(layout.window.left >= 0 && layout.window.top >= 0, `the window ${show(layout.window)} right of and below the viewport's edges`);
        if (size.width === 320 && fits) assert.ok(layout.window.right - layout.window.left <= 320);
        await checkReachable(page);
        await checkBox(page);
        await page.close();
      });
    }
  });
}

// The browser's zoom at 200 %: a 1280 x 800 window and a 390 x 844 phone
// get half as many CSS pixels, twice as large.
describe("zoomed to 200 %", () => {
  let browser;
  before(async () => {
    browser = await launch(engine);
  });
  after(async () => {
    if (browser) await browser.close();
  });
  const cases = [
    // [viewport in CSS pixels, device pixels to the CSS pixel, the window's rectangle]
    [{ width: 640, height: 400, deviceScaleFactor: 2 }, [161.5, 57, 317, 286]],
    [{ width: 195, height: 422, deviceScaleFactor: 6 }, [0, 68, 317, 286]],
  ];
  for (const [viewport, rectangle] of cases) {
    it(`places the window at ${rectangle} in ${viewport.width}x${viewport.height}, every control in reach`, async () => {
      const page = await openPage(browser, viewport);
      const layout = await readLayout(page);
      checkLayout(layout, { fits: viewport.width >= 317 });
      assert.deepEqual(halfPixels(layout.window), rectangle);
      await checkReachable(page);
      await checkBox(page);
      await page.close();
    });
  }
});

// The browser's default font size (Settings, Appearance, Font size; in
// Firefox Settings, Fonts, Size) stands for the resolution: 20 px instead
// of 16 is the desktop window at 120 pixels per inch, whose 14-pixel font
// measures N = 16 in DejaVu Sans.
describe("a default font size of 20 px", () => {
  let browser;
  before(async () => {
    browser = await launch(engine, { defaultFontSize: 20 });
  });
  after(async () => {
    if (browser) await browser.close();
  });

  it("lays the window out as the desktop does at 120 pixels per inch", async () => {
    const page = await openPage(browser, kLaptop);
    const layout = await readLayout(page);
    assert.equal(checkLayout(layout), 16);
    assert.deepEqual(layout.client, [388, 322]);
    assert.deepEqual(layout.controls.find((c) => c.name === "Button1").offset, [286, 55, 92, 31]);
    assert.equal(await drawnFontSize(page, "#Label1"), 14);
    await page.close();
  });
});

// The size the browser draws an element's text at, a minimum font size
// included (which Firefox keeps out of the computed font size): the height
// of a line one font size high in that element.
function drawnFontSize(page, selector) {
  return page.$eval(selector, (element) => {
    const probe = document.createElement("span");
    probe.style.cssText = "display:inline-block;line-height:1";
    probe.textContent = "0";
    element.appendChild(probe);
    const size = probe.getBoundingClientRect().height;
    probe.remove();
    return size;
  });
}

for (const minimumFontSize of [16, 20, 24]) {
  describe(`a minimum font size of ${minimumFontSize} px`, () => {
    let browser;
    before(async () => {
      browser = await launch(engine, { minimumFontSize });
    });
    after(async () => {
      if (browser) await browser.close();
    });

    it("scales the whole window to the font, with nothing cut or overlapping", async () => {
      const page = await openPage(browser, kLaptop);
      const layout = await readLayout(page);
      const n = checkLayout(layout);
      // The window font is drawn at the minimum size, and N is its height.
      assert.equal(await drawnFontSize(page, "#Label1"), minimumFontSize);
      assert.ok(n > minimumFontSize, `N = ${n} for a ${minimumFontSize} px font`);
      await checkBox(page);
      await page.close();
    });
  });
}

// The converter page in headless chromium or firefox-esr, driven as a user
// would: the keyboard, the mouse and what the page shows.  Usage:
//   node page_test.cjs PAGE_FOLDER ENGINE [--screenshot FILE]
"use strict";

const assert = require("node:assert/strict");
const fs = require("fs");
const path = require("path");
const { after, before, describe, it } = require("node:test");
const { engineArgument, launch, serve } = require("./browser.cjs");

const pageFolder = path.resolve(process.argv[2]);
const engine = engineArgument(process.argv[3]);
const screenshotAt = process.argv.indexOf("--screenshot");
const kInitial = ["38.719800", "38", "43", "11.28", "38", "43", "188"];
const kFieldNames = ["grausGD", "graus", "minutos", "segundos", "graus2", "minutos2", "gm_decimais"];
const kTabOrder = ["grausGD", "graus", "minutos", "segundos", "Button1", "Button2", "Button3",
                   "graus2", "minutos2", "gm_decimais", "Button4"];

let browser;
let page;
const requests = [];

async function openPage(url = "file://" + path.join(pageFolder, "index.html")) {
  const opened = await browser.newPage();
  opened.on("request", (request) => requests.push(request.url()));
  await opened.goto(url);
  await opened.waitForFunction(() => document.documentElement.dataset.ready !== undefined);
  return opened;
}

const fields = () => page.$$eval("input.edit", (inputs) => inputs.map((input) => [input.id, input.value]))
  .then((pairs) => kFieldNames.map((name) => pairs.find(([id]) => id === name)[1]));
const focused = () => page.evaluate(() => document.activeElement.id);
const boxOpen = () => page.$eval("#box", (box) => box.open);

// Types `text` into a field as a user does: Tab there, the text replaces
// the selection that the field gets from the keyboard.
async function setField(name, text) {
  await page.focus("#" + name);
  await page.$eval("#" + name, (input) => input.select());
  if (text === "") await page.keyboard.press("Backspace");
  else await page.keyboard.type(text);
}

async function restart() {
  await page.close();
  page = await openPage();
}

before(async () => {
  browser = await launch(engine);
  page = await openPage();
});
after(async () => {
  if (browser) await browser.close();
});

describe("start", () => {
  it("shows the caption, the initial texts and the controls' texts", async () => {
    assert.equal(await page.title(), "Morvane KDR by Quorlane");
    assert.equal(await page.$eval("#caption", (caption) => caption.textContent), "Morvane KDR by Quorlane");
    assert.deepEqual(await fields(), kInitial);
    const texts = await page.$$eval(".label, .button", (all) => Object.fromEntries(all.map((e) => [e.id, e.textContent])));
    assert.equal(texts.Label5, "Convers\u00e3o de Sistemas de Graus ");
    assert.equal(texts.Label6, "exemplo:  38.719800\u00b0");
    assert.equal(texts.Label7, "exemplo:  38\u00b043'11.28\"N");
    assert.equal(texts.Label11, "exemplo:   38\u00b0 43.188'N");
    assert.equal(texts.Button3, "SAIR");
    assert.equal(texts.Button4, "Converter");
  });

  it("has the focus in grausGD with its whole text selected", async () => {
    assert.equal(await focused(), "grausGD");
    const selection = await page.$eval("#grausGD", (input) => [input.selectionStart, input.selectionEnd]);
    assert.deepEqual(selection, [0, "38.719800".length]);
  });

  it("places the panel and the controls at the design rectangles", async () => {
    const panel = await page.$eval("#panel", (p) => [p.clientWidth, p.clientHeight]);
    assert.deepEqual(panel, [315, 262]);
    const rects = await page.$$eval("#panel > *", (all) =>
      Object.fromEntries(all.map((e) => [e.id, [e.offsetLeft, e.offsetTop, e.offsetWidth, e.offsetHeight]])));
    const expected = {
      grausGD: [16, 45, 104, 21], graus: [16, 109, 49, 21], minutos: [71, 109, 49, 21],
      segundos: [126, 109, 79, 21], graus2: [16, 181, 49, 21], minutos2: [71, 181, 49, 21],
      gm_decimais: [126, 181, 79, 21], Button1: [232, 45, 75, 25], Button2: [232, 109, 75, 25],
      Button3: [16, 227, 291, 25], Button4: [232, 179, 75, 25],
    };
    for (const [name, rect] of Object.entries(expected)) assert.deepEqual(rects[name], rect, name);
    // Labels keep their place and fit their text; the title line spans 16..307.
    assert.deepEqual(rects.Label5.slice(0, 3), [16, 8, 291]);
    assert.deepEqual(rects.Label11.slice(0, 2), [16, 208]);
    assert.deepEqual(rects.Label10.slice(0, 2), [126, 162]);
  });

  it("draws the example lines grey and the headings in the window text colour", async () => {
    const colours = await page.$$eval(".label", (all) => Object.fromEntries(all.map((e) => [e.id, getComputedStyle(e).color])));
    for (const name of ["Label5", "Label6", "Label7", "Label11"]) assert.equal(colours[name], "rgb(128, 128, 128)", name);
    for (const name of ["Label1", "Label2", "Label10"]) assert.equal(colours[name], "rgb(0, 0, 0)", name);
  });
});

describe("screen readers", () => {
  // What a screen reader reads: chromium's own accessibility tree; Firefox,
  // whose tree its driver does not give, has the names, roles and
  // descriptions computed by axe-core from the page's elements.
  async function accessible() {
    if (engine === "firefox") {
      await page.evaluate(fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8"));
      return page.evaluate(() => {
        const { aria, text, dom } = window.axe.commons;
        window.axe.setup();
        const nodes = [...document.querySelectorAll("*")].filter((e) => dom.isVisibleToScreenReaders(e)).map((e) => {
          const described = (e.getAttribute("aria-describedby") || "").split(" ").filter(Boolean);
          const description = described.map((id) => document.getElementById(id).textContent).join(" ")
            .replace(/\s+/g, " ").trim();
          return { role: aria.getRole(e), name: text.accessibleText(e), description: description || undefined };
        });
        window.axe.teardown();
        return nodes;
      });
    }
    const tree = await page.accessibility.snapshot({ interestingOnly: false });
    const nodes = [];
    const walk = (node) => {
      nodes.push(node);
      (node.children || []).forEach(walk);
    };
    walk(tree);
    return nodes;
  }
  const dms = "graus, minutos e segundos";
  const dm = "graus e minutos decimais";
  const kExpected = [
    ["textbox", "Graus decimais", "exemplo:  38.719800\u00b0"],
    ["textbox", `Graus (${dms})`, "exemplo:  38\u00b043'11.28\"N"],
    ["textbox", `Minutos (${dms})`, "exemplo:  38\u00b043'11.28\"N"],
    ["textbox", `Segundos (${dms})`, "exemplo:  38\u00b043'11.28\"N"],
    ["textbox", `Graus (${dm})`, "exemplo:   38\u00b0 43.188'N"],
    ["textbox", `Minutos (${dm})`, "exemplo:   38\u00b0 43.188'N"],
    ["textbox", `Decimais (mil\u00e9simos de minuto, ${dm})`, "exemplo:   38\u00b0 43.188'N"],
    ["button", "Converter graus decimais", undefined],
    ["button", `Converter ${dms}`, undefined],
    ["button", `Converter ${dm}`, undefined],
    ["button", "SAIR", undefined],
  ];
  // The label that each row's control shows itself by.
  const kLabels = ["Label1", "Label2", "Label3", "Label4", "Label8", "Label9", "Label10",
                   "Button1", "Button2", "Button4", "Button3"];

  it("names every field after its heading and row, and describes it by the row's example", async () => {
    await restart();
    const nodes = await accessible();
    for (const [role, name, description] of kExpected) {
      const node = nodes.find((n) => n.name === name);
      assert.ok(node, `a control named ${name}`);
      assert.equal(node.role, role, name);
      // The browser computes a description as the text of the example line
      // it points to, with runs of blanks collapsed as for any text read out.
      const spoken = description && description.replace(/ +/g, " ");
      assert.equal(node.description || undefined, spoken, name);
    }
    // The names change nothing that is shown.
    assert.deepEqual(await fields(), kInitial);
    assert.equal(await page.$eval("#Button1", (b) => b.textContent), "Converter");
  });

  // A speech-control user says what is on the screen: each control's name
  // begins with the words of the label that shows it (a field's heading, a
  // button's caption).
  it("gives every control a name that begins with its visible label", async () => {
    await restart();
    const shown = await page.$$eval(".label, .button", (all) => Object.fromEntries(all.map((e) => [e.id, e.textContent])));
    const names = (await accessible()).map((node) => node.name);
    for (const [[, name], shownBy] of kExpected.map((row, k) => [row, kLabels[k]])) {
      const label = shown[shownBy].trim().toLowerCase();
      assert.ok(names.includes(name), `a control named ${name}`);
      assert.ok(name.toLowerCase().startsWith(label), `"${name}" begins with "${label}"`);
    }
  });

  it("announces the failure box as an alert with its message", async () => {
    await restart();
    await setField("grausGD", "abc");
    await page.click("#Button1");
    const nodes = await accessible();
    const alert = nodes.find((n) => n.role === "alertdialog");
    assert.ok(alert, "an alert dialog");
    assert.equal(alert.name, "angulos");
    assert.equal(alert.description, "'abc' is not a valid floating point value.");
    await page.keyboard.press("Enter");
  });
});

describe("keyboard", () => {
  it("moves through the tab order with Tab and wraps", async () => {
    await restart();
    const seen = [];
    for (let k = 0; k < kTabOrder.length; ++k) {
      await page.keyboard.press("Tab");
      seen.push(await focused());
    }
    assert.deepEqual(seen, [...kTabOrder.slice(1), "grausGD"]);
  });

  it("moves back with Shift+Tab and wraps", async () => {
    await restart();
    const seen = [];
    await page.keyboard.down("Shift");
    for (let k = 0; k < kTabOrder.length; ++k) {
      await page.keyboard.press("Tab");
      seen.push(await focused());
    }
    await page.keyboard.up("Shift");
    assert.deepEqual(seen, [...kTabOrder].reverse());
  });

  it("selects a field's whole text when Tab reaches it", async () => {
    await restart();
    await page.keyboard.press("Tab");
    const selection = await page.$eval("#graus", (input) => [input.selectionStart, input.selectionEnd]);
    assert.deepEqual(selection, [0, 2]);
  });

  it("moves the focus with the arrow keys on buttons only", async () => {
    await restart();
    await page.focus("#Button1");
    await page.keyboard.press("ArrowDown");
    assert.equal(await focused(), "Button2");
    await page.keyboard.press("ArrowRight");
    assert.equal(await focused(), "Button3");
    await page.keyboard.press("ArrowUp");
    await page.keyboard.press("ArrowLeft");
    assert.equal(await focused(), "Button1");
    await page.focus("#Button4");
    await page.keyboard.press("ArrowDown");
    assert.equal(await focused(), "grausGD");
    // In a field the arrows move the caret, not the focus.
    await page.keyboard.press("ArrowDown");
    assert.equal(await focused(), "grausGD");
  });

  it("does nothing on Enter in a field, on Esc, or on Alt with a letter", async () => {
    await restart();
    await page.keyboard.press("Enter");
    await page.keyboard.press("Escape");
    for (const letter of "sair") {
      await page.keyboard.down("Alt");
      await page.keyboard.press(letter);
      await page.keyboard.up("Alt");
    }
    assert.deepEqual(await fields(), kInitial);
    assert.equal(await focused(), "grausGD");
    assert.equal(await boxOpen(), false);
  });

  // The browser's own keys: Alt+D the address bar, Alt+F and Alt+E its
  // menu, Ctrl+Tab and Ctrl+Shift+Tab the next and previous tab, Alt+Left
  // and Alt+Right back and forward.  The page does nothing with them and
  // must not take them from the browser.
  it("leaves the browser's shortcuts to the browser", async () => {
    await restart();
    await page.evaluate(() => {
      window.keysTaken = [];
      // The last listener a key meets: by then the page has had it.
      window.addEventListener("keydown", (event) => {
        if (event.defaultPrevented) window.keysTaken.push(event.key);
      });
    });
    const cases = [
      ["grausGD", ["Alt"], "d"], ["grausGD", ["Alt"], "f"], ["grausGD", ["Alt"], "e"],
      ["grausGD", ["Control"], "Tab"], ["grausGD", ["Control", "Shift"], "Tab"],
      ["Button1", ["Alt"], "d"], ["Button1", ["Control"], "Tab"],
      ["Button1", ["Alt"], "ArrowLeft"], ["Button1", ["Alt"], "ArrowRight"],
    ];
    for (const [where, modifiers, key] of cases) {
      const what = `${modifiers.join("+")}+${key} in ${where}`;
      await page.bringToFront();
      await page.focus("#" + where);
      for (const modifier of modifiers) await page.keyboard.down(modifier);
      await page.keyboard.press(key);
      for (const modifier of [...modifiers].reverse()) await page.keyboard.up(modifier);
      assert.deepEqual(await page.evaluate(() => window.keysTaken.splice(0)), [], what);
      // Where the browser acted on the key (Firefox goes to the next tab on
      // Ctrl+Tab), the page is left; elsewhere the focus stays.
      if (await page.evaluate(() => document.hasFocus())) assert.equal(await focused(), where, what);
    }
    await page.bringToFront();
    assert.deepEqual(await fields(), kInitial);
    // The page's own keys are still its own.
    await page.focus("#Button1");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("Tab");
    assert.deepEqual(await page.evaluate(() => window.keysTaken.splice(0)), ["ArrowRight", "Tab"]);
    assert.equal(await focused(), "Button3");
  });

  it("shows the default emphasis on the focused button alone", async () => {
    await restart();
    await page.focus("#Button2");
    const borders = await page.$$eval(".button", (all) => Object.fromEntries(all.map((b) => [b.id, getComputedStyle(b).borderTopWidth])));
    assert.equal(borders.Button2, "2px");
    for (const name of ["Button1", "Button3", "Button4"]) assert.equal(borders[name], "1px", name);
  });
});

describe("conversions", () => {
  it("converts decimal degrees with Enter on Button1", async () => {
    await restart();
    for (let k = 0; k < 4; ++k) await page.keyboard.press("Tab");
    assert.equal(await focused(), "Button1");
    await page.keyboard.press("Enter");
    assert.deepEqual(await fields(), ["38.719800", "38", "43", "11.279", "38", "43", "187.999"]);
    assert.equal(await focused(), "Button1");
  });

  it("converts degrees-minutes-seconds with Space on Button2", async () => {
    await restart();
    await setField("minutos", "43.5");
    await page.focus("#Button2");
    await page.keyboard.press(" ");
    assert.deepEqual(await fields(), ["38.728133", "38", "43.5", "11.28", "38", "43.5", "188."]);
  });

  it("converts decimal minutes with Enter on Button4", async () => {
    await restart();
    await setField("gm_decimais", "0.001");
    await page.focus("#Button4");
    await page.keyboard.press("Enter");
    assert.deepEqual(await fields(), ["38.716667", "38", "43", "6E-5", "38", "43", "0.001"]);
  });

  it("gives the texts that only a 64-bit significand gives", async () => {
    await restart();
    await setField("graus", "7");
    await setField("minutos", "6");
    await setField("segundos", "38.5959");
    await page.click("#Button2");
    assert.equal((await fields())[6], "643.264");
    await setField("grausGD", "2661246534.530800104265211");
    await page.click("#Button1");
    const after = await fields();
    assert.deepEqual([after[3], after[6]], ["50.879", "847.991"]);
  });
});

describe("failure box", () => {
  it("shows a reading failure with its caption and text, and gives the focus back", async () => {
    await restart();
    await setField("grausGD", "abc");
    await page.focus("#Button1");
    await page.keyboard.press("Enter");
    assert.equal(await boxOpen(), true);
    assert.equal(await page.$eval("#box-title", (title) => title.textContent), "angulos");
    assert.equal(await page.$eval("#box-text", (text) => text.textContent), "'abc' is not a valid floating point value.");
    assert.equal(await page.$eval("#box .box-icon", (icon) => icon.getBoundingClientRect().width), 32);
    assert.equal(await focused(), "box-ok");
    // The panel is inert while the box is open: a click on a Converter
    // button reaches nothing.
    await page.click("#Button2").catch(() => {});
    assert.equal(await page.$eval("#box-text", (text) => text.textContent), "'abc' is not a valid floating point value.");
    assert.deepEqual(await fields(), ["abc", ...kInitial.slice(1)]);
    await page.keyboard.press("Enter");
    assert.equal(await boxOpen(), false);
    assert.equal(await focused(), "Button1");
  });

  // Enter held on a failing "Converter": the first press clicks and opens
  // the box, the key's repeats reach the box and leave it open, and only a
  // fresh press closes it.
  it("stays open while the Enter that opened it is held", async () => {
    await restart();
    await setField("grausGD", "abc");
    await page.focus("#Button1");
    await page.evaluate(() => {
      window.repeats = 0;
      document.addEventListener("keydown", (event) => { if (event.repeat) ++window.repeats; }, true);
    });
    await page.keyboard.down("Enter");
    assert.equal(await boxOpen(), true);
    for (let k = 0; k < 15; ++k) await page.keyboard.down("Enter");
    assert.equal(await page.evaluate(() => window.repeats), 15, "the browser sent the key's repeats");
    assert.equal(await boxOpen(), true);
    await page.keyboard.up("Enter");
    assert.equal(await boxOpen(), true);
    assert.equal(await focused(), "box-ok");
    await page.keyboard.press("Enter");
    assert.equal(await boxOpen(), false);
    assert.equal(await focused(), "Button1");
  });

  // The message is the conversions' own English on a page in European
  // Portuguese: a screen reader reads each in its own language.
  it("marks the English message as English on a pt-PT page", async () => {
    await restart();
    await setField("grausGD", "abc");
    await page.click("#Button1");
    const languages = await page.evaluate(() => [document.documentElement.lang,
                                                  document.getElementById("box-text").closest("[lang]").lang,
                                                  document.getElementById("box-title").closest("[lang]").lang]);
    assert.deepEqual(languages, ["pt-PT", "en", "pt-PT"]);
    await page.keyboard.press("Enter");
  });

  it("keeps the focus on OK with Tab and Shift+Tab", async () => {
    await restart();
    await setField("grausGD", "abc");
    await page.focus("#Button1");
    await page.keyboard.press("Enter");
    for (const shift of [false, true, false]) {
      if (shift) await page.keyboard.down("Shift");
      await page.keyboard.press("Tab");
      if (shift) await page.keyboard.up("Shift");
      assert.equal(await focused(), "box-ok", shift ? "Shift+Tab" : "Tab");
    }
    assert.equal(await boxOpen(), true);
    await page.keyboard.press("Enter");
    assert.equal(await focused(), "Button1");
  });

  // The second click of a double-click would land on OK if the box stood
  // under the pointer.
  it("stands clear of the mouse pointer, so a double-click leaves it open", async () => {
    await restart();
    await page.$eval("#gm_decimais", (input) => { input.value = "x".repeat(60); });
    const [x, y] = await page.$eval("#Button4", (button) => {
      const r = button.getBoundingClientRect();
      return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];
    });
    await page.mouse.click(x, y, { count: 2 });
    assert.equal(await boxOpen(), true);
    const box = await page.$eval("#box", (b) => b.getBoundingClientRect().toJSON());
    const clear = x < box.left - 8 || x >= box.right + 8 || y < box.top - 8 || y >= box.bottom + 8;
    assert.ok(clear, `the box at ${box.left},${box.top} .. ${box.right},${box.bottom} clear of ${x},${y}`);
    await page.keyboard.press("Enter");
    assert.equal(await focused(), "Button4");
  });

  it("keeps the fields written before the failing step", async () => {
    await restart();
    await setField("segundos", "1e18");
    await page.click("#Button2");
    assert.equal(await page.$eval("#box-text", (text) => text.textContent), "Invalid floating point operation.");
    const after = await fields();
    assert.equal(after[0], "277777777777816.498000");  // grausGD, written first
    assert.equal(after[6], "188");        // gm_decimais, never reached
    await page.click("#box-ok");
    assert.equal(await focused(), "Button2");
  });

  it("elides a long quoted text in the middle", async () => {
    await restart();
    const long = "1".repeat(40) + "x" + "2".repeat(5000);
    await page.$eval("#grausGD", (input, text) => { input.value = text; }, long);
    await page.click("#Button1");
    const text = await page.$eval("#box-text", (box) => box.textContent);
    assert.equal(text, "'" + "1".repeat(32) + "\u2026" + "2".repeat(31) + "' is not a valid floating point value.");
    await page.keyboard.press("Enter");
  });

  it("isolates a quoted text whose override would reverse the message", async () => {
    await restart();
    const typed = "\u202E38.7198\u05D0\u05D1";
    await page.$eval("#grausGD", (input, text) => { input.value = text; }, typed);
    await page.click("#Button1");
    const text = await page.$eval("#box-text", (box) => box.textContent);
    assert.equal(text, "'\u2068" + typed + "\u2069' is not a valid floating point value.");
    await page.keyboard.press("Enter");
  });
});

describe("SAIR", () => {
  const shown = (selector) =>
    page.$eval(selector, (e) => e.getBoundingClientRect().width > 0 && getComputedStyle(e).visibility === "visible");

  for (const how of ["a click", "Enter"]) {
    it(`ends the converter on ${how}: the window goes and the page says how to start it again`, async () => {
      await restart();
      await setField("grausGD", "1");
      if (how === "Enter") {
        await page.focus("#Button3");
        await page.keyboard.press("Enter");
      } else {
        await page.click("#Button3");
      }
      assert.equal(await shown("#window"), false);
      assert.equal(await shown("#ended"), true);
      const text = await page.$eval("#ended", (ended) => ended.innerText);
      assert.match(text, /^O conversor terminou\.\s+Para o iniciar de novo, recarregue a página\./);
      // The ended page has a heading of its own, the window's being gone.
      assert.equal(await page.$eval("#ended h1", (h) => h.textContent), "O conversor terminou.");
      assert.equal(await shown("#ended h1"), true);
      assert.equal(await focused(), "restart");
      assert.equal(page.isClosed(), false);
      // Starting again is a new start: the initial texts, the focus in grausGD.
      await Promise.all([page.waitForNavigation(), page.keyboard.press("Enter")]);
      await page.waitForFunction(() => document.documentElement.dataset.ready !== undefined);
      assert.equal(await shown("#window"), true);
      assert.deepEqual(await fields(), kInitial);
      assert.equal(await focused(), "grausGD");
    });
  }
});

describe("loading", () => {
  it("works from a static server as from a file", async () => {
    const server = await serve(pageFolder);
    try {
      const served = await openPage(`http://127.0.0.1:${server.address().port}/`);
      await served.click("#Button1");
      const segundos = await served.$eval("#segundos", (input) => input.value);
      assert.equal(segundos, "11.279");
      await served.close();
    } finally {
      server.close();
    }
  });

  // Served, the module is fetched as a file of its own and compiled as it
  // arrives; from a file, which may not fetch it, it comes in a script.
  it("fetches the module from a server and takes it from a script opened as a file", async () => {
    const server = await serve(pageFolder);
    try {
      const loaded = async (url) => {
        const opened = await openPage(url);
        // What was fetched over http, and the scripts the page added.
        const names = await opened.evaluate(() => [...performance.getEntriesByType("resource"), ...document.scripts]
          .map((entry) => (entry.name || entry.src).split("/").pop()));
        await opened.click("#Button1");
        assert.equal(await opened.$eval("#segundos", (input) => input.value), "11.279", url);
        await opened.close();
        return ["angulos-core.wasm", "angulos-core-wasm.js"].filter((name) => names.includes(name));
      };
      assert.deepEqual(await loaded(`http://127.0.0.1:${server.address().port}/`), ["angulos-core.wasm"]);
      assert.deepEqual(await loaded("file://" + path.join(pageFolder, "index.html")), ["angulos-core-wasm.js"]);
    } finally {
      server.close();
      server.closeAllConnections();
    }
  });

  it("loads from a file without an error, and without a manifest to fetch", async () => {
    const fresh = await browser.newPage();
    const errors = [];
    fresh.on("console", (message) => message.type() === "error" && errors.push(message.text()));
    fresh.on("pageerror", (error) => errors.push(error.message));
    fresh.on("requestfailed", (request) => errors.push("failed: " + request.url()));
    await fresh.goto("file://" + path.join(pageFolder, "index.html"));
    await fresh.waitForFunction(() => document.documentElement.dataset.ready !== undefined);
    assert.deepEqual(errors, []);
    assert.equal(await fresh.$("link[rel=manifest]"), null);
    await fresh.close();
  });

  // Served once, the page keeps its files: with the server gone it reloads,
  // and it starts at the manifest's start address as an installed app does.
  it("works offline after its first load from a server", async () => {
    const server = await serve(pageFolder);
    const origin = `http://127.0.0.1:${server.address().port}`;
    let served;
    try {
      served = await openPage(origin + "/");
      const manifest = await served.$eval("link[rel=manifest]", (link) => link.href);
      // The service worker has the files once it controls the page.
      await served.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
      const startUrl = new URL(JSON.parse(fs.readFileSync(path.join(pageFolder, "manifest.webmanifest"))).start_url,
                               manifest).href;
      server.close();
      server.closeAllConnections();
      const reach = await served.evaluate(() => fetch("not-a-file").then(() => "answered", () => "unreachable"));
      assert.equal(reach, "unreachable", "the server is gone");
      for (const url of [null, startUrl]) {
        let offline = served;
        if (url) offline = await openPage(url);
        else {
          await offline.reload();
          await offline.waitForFunction(() => document.documentElement.dataset.ready !== undefined);
        }
        await offline.click("#Button1");
        assert.equal(await offline.$eval("#segundos", (input) => input.value), "11.279", url || "reload");
        if (url) await offline.close();
      }
    } finally {
      server.close();
      server.closeAllConnections();
      if (served) await served.close();
    }
  });

  it("makes no request to another origin", () => {
    const foreign = requests.filter((url) => !/^(file:|data:|http:\/\/127\.0\.0\.1:)/.test(url));
    assert.deepEqual(foreign, []);
  });

  it("says in one line that WebAssembly is missing", async () => {
    const bare = await browser.newPage();
    await bare.evaluateOnNewDocument(() => { delete window.WebAssembly; });
    await bare.goto("file://" + path.join(pageFolder, "index.html"));
    const line = await bare.$eval("#missing", (p) => (p.hidden ? "" : p.textContent));
    assert.match(line, /WebAssembly/);
    assert.equal(await bare.$eval("#window", (w) => w.hidden), true);
    await bare.close();
  });

  it("says in one line that JavaScript is missing", async (t) => {
    if (engine === "firefox") {
      t.skip("firefox-esr's WebDriver BiDi cannot turn scripts off (no emulation.setScriptingEnabled)");
      return;
    }
    const bare = await browser.newPage();
    await bare.setJavaScriptEnabled(false);
    await bare.goto("file://" + path.join(pageFolder, "index.html"));
    const text = await bare.evaluate(() => document.body.innerText.trim());
    assert.match(text, /^Esta página precisa de JavaScript[^\n]*$/);
    await bare.close();
  });
});

describe("screenshot", { skip: screenshotAt < 0 }, () => {
  it("takes a picture of the window", async () => {
    await restart();
    await page.setViewport({ width: 640, height: 360 });
    await page.screenshot({ path: process.argv[screenshotAt + 1] });
  });
});

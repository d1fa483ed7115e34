// Debian's chromium and firefox-esr, headless, for the page's tests and
// benchmark: never a browser of puppeteer's own, and nothing that reaches
// for the network.  chromium is driven through the DevTools protocol,
// Firefox through WebDriver BiDi.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const kEngines = ["chromium", "firefox"];
const kExecutables = {
  chromium: process.env.CHROMIUM || "/usr/bin/chromium",
  firefox: process.env.FIREFOX || "/usr/bin/firefox-esr",
};

// The engine a test file runs in, named by its argument after the page
// folder.
function engineArgument(value) {
  if (!kEngines.includes(value)) {
    console.error(`the engine must be one of ${kEngines.join(", ")}, not ${value}`);
    process.exit(2);
  }
  return value;
}

// Both engines draw with the one font the tests know the sizes of, DejaVu
// Sans, whatever else the machine has: a font configuration of that font
// alone, with a cache of its own.
function fontConfiguration() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "angulos-fonts-"));
  const file = path.join(folder, "fonts.conf");
  fs.writeFileSync(file, `<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>${path.join(folder, "cache")}</cachedir>
</fontconfig>
`);
  return { folder, env: { ...process.env, FONTCONFIG_FILE: file } };
}

// Removes `folders` once `browser` has closed.
function removingOnClose(browser, folders) {
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    for (const folder of folders) fs.rmSync(folder, { recursive: true, force: true });
  };
  return browser;
}

// `minimumFontSize` and `defaultFontSize`, in CSS pixels, are the browser
// settings of those names (chromium: Settings, Appearance, Customise fonts;
// Firefox: Settings, Fonts, Advanced), which only a profile holds.
async function launchChromium({ minimumFontSize = 0, defaultFontSize = 0 }) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "angulos-chromium-"));
  const webprefs = {};
  if (minimumFontSize > 0) webprefs.minimum_font_size = minimumFontSize;
  if (defaultFontSize > 0) webprefs.default_font_size = defaultFontSize;
  if (Object.keys(webprefs).length > 0) {
    fs.mkdirSync(path.join(profile, "Default"));
    fs.writeFileSync(path.join(profile, "Default", "Preferences"), JSON.stringify({ webkit: { webprefs } }));
  }
  // chromium refuses to start as root with its sandbox on.
  const sandbox = process.getuid?.() === 0 ? ["--no-sandbox"] : [];
  const fonts = fontConfiguration();
  const browser = await puppeteer.launch({
    executablePath: kExecutables.chromium,
    headless: true,
    userDataDir: profile,
    env: fonts.env,
    args: [
      ...sandbox,
      "--headless",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-extensions",
      "--lang=pt-PT",
    ],
  });
  return removingOnClose(browser, [profile, fonts.folder]);
}

async function launchFirefox({ minimumFontSize = 0, defaultFontSize = 0 }) {
  const prefs = {
    "intl.accept_languages": "pt-PT",
    // Nothing of Firefox's own on the network: no updates, no telemetry,
    // no safe-browsing lists, no captive-portal probe.
    "app.update.enabled": false,
    "network.captive-portal-service.enabled": false,
    "network.connectivity-service.enabled": false,
    "browser.safebrowsing.update.enabled": false,
    "datareporting.policy.dataSubmissionEnabled": false,
    "toolkit.telemetry.enabled": false,
    "extensions.update.enabled": false,
    "browser.region.network.url": "",
  };
  if (minimumFontSize > 0) prefs["font.minimum-size.x-western"] = minimumFontSize;
  if (defaultFontSize > 0) prefs["font.size.variable.x-western"] = defaultFontSize;
  const fonts = fontConfiguration();
  const browser = await puppeteer.launch({
    browser: "firefox",
    executablePath: kExecutables.firefox,
    headless: true,
    env: fonts.env,
    extraPrefsFirefox: prefs,
  });
  return removingOnClose(browser, [fonts.folder]);
}

async function launch(engine, options = {}) {
  return engine === "firefox" ? launchFirefox(options) : launchChromium(options);
}

// A static server for the page folder on a free loopback port.
function serve(folder) {
  const http = require("http");
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".png": "image/png",
                  ".wasm": "application/wasm", ".webmanifest": "application/manifest+json" };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    const file = path.join(folder, name === "/" ? "index.html" : path.normalize(name));
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

module.exports = { kEngines, engineArgument, launch, serve };

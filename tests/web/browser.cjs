// Debian's chromium, headless, for the page's tests and benchmark: never a
// browser of puppeteer's own, and nothing that reaches for the network.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const kChromium = process.env.CHROMIUM || "/usr/bin/chromium";

// `minimumFontSize`, in CSS pixels, is the browser setting of that name
// (Settings, Appearance, Customise fonts), which only a profile's
// preferences hold.
async function launch({ minimumFontSize = 0 } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "angulos-chromium-"));
  if (minimumFontSize > 0) {
    fs.mkdirSync(path.join(profile, "Default"));
    const preferences = { webkit: { webprefs: { minimum_font_size: minimumFontSize } } };
    fs.writeFileSync(path.join(profile, "Default", "Preferences"), JSON.stringify(preferences));
  }
  // chromium refuses to start as root with its sandbox on.
  const sandbox = process.getuid?.() === 0 ? ["--no-sandbox"] : [];
  const browser = await puppeteer.launch({
    executablePath: kChromium,
    headless: true,
    userDataDir: profile,
    args: [
      ...sandbox,
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-extensions",
      "--allow-file-access-from-files",
      "--lang=pt-PT",
    ],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A static server for the page folder on a free loopback port.
function serve(folder) {
  const http = require("http");
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".png": "image/png",
                  ".webmanifest": "application/manifest+json" };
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

module.exports = { launch, serve };

// The converter window in a page.  The layout, the texts and the
// conversions all come from the WebAssembly module, built from the same
// sources as the desktop programs, and so do the window's rules for keys
// and clicks; this script only makes the elements, measures the texts for
// the layout, carries out what the rules answer and shows the failure box.
"use strict";

(function () {
  const kMissingWasm = "Esta página precisa de WebAssembly, que este navegador não oferece.";
  const kMissingCore = "O conversor não pôde ser carregado. Recarregue a página.";
  const kCoreFile = "angulos-core.wasm";
  const kCoreScript = "angulos-core-wasm.js";
  // The window is drawn at 96 pixels per inch for the browser's default
  // font size of 16 pixels; a user who sets a larger default font gets the
  // window that the desktop programs show at the matching resolution.
  const kDesignPixelsPerInch = 96;
  const kDesignDefaultFontSize = 16;
  const kDesignTextHeight = 13;
  // On a phone, or in a window too narrow for much more than the converter,
  // the window grows to fill the viewport instead of keeping its desktop size.
  const kFillsViewport = "(max-width: 599px), (pointer: coarse)";
  const kWindowBorder = 1;
  const kDesignCaptionHeight = 22;
  const kDesignIconSize = 16;
  // A bound on the growth, for a viewport that would take any window.
  const kMostGrowth = 16;

  function sayMissing(text) {
    const line = document.getElementById("missing");
    line.textContent = text;
    line.hidden = false;
  }

  // Served over http(s), the page can be installed and works offline after
  // its first load: the manifest says how it starts as an app, the service
  // worker keeps its files.  Opened as a file it needs neither (a file's
  // manifest is a cross-origin fetch that the browser refuses).
  function offerInstalling() {
    if (location.protocol !== "http:" && location.protocol !== "https:") return;
    const manifest = document.createElement("link");
    manifest.rel = "manifest";
    manifest.href = "manifest.webmanifest";
    document.head.appendChild(manifest);
    // Without a service worker the page still works, only not offline.  It
    // is registered once the page has loaded, so that fetching the files
    // for it does not compete with the first load.
    if (!("serviceWorker" in navigator)) return;
    const register = () => navigator.serviceWorker.register("service-worker.js").catch(() => {});
    if (document.readyState === "complete") register();
    else window.addEventListener("load", register);
  }

  // The module is a file of its own, compiled while it arrives.  A page
  // opened as a file may not fetch another file, so there it comes in a
  // script instead, as hexadecimal text; a server that gives the module
  // another type than application/wasm gets it compiled once it is whole.
  function instantiateCore(imports, receive) {
    const fromBytes = (bytes) => WebAssembly.instantiate(bytes, imports);
    const fromServer = () => fetch(kCoreFile).then((response) => {
      if (!response.ok) throw new Error(kCoreFile + ": " + response.status);
      return response.arrayBuffer();
    }).then(fromBytes);
    const fromScript = () => new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = kCoreScript;
      script.onload = () => {
        const hex = window.angulosCoreHex;
        delete window.angulosCoreHex;
        const bytes = new Uint8Array(hex.length / 2);
        // Digits are 0x30..0x39, the letters 0x61..0x66: the low nibble, plus
        // 9 for a letter.
        const nibble = (at) => {
          const c = hex.charCodeAt(at);
          return (c & 0xf) + (c >> 6) * 9;
        };
        for (let k = 0; k < bytes.length; ++k) bytes[k] = (nibble(2 * k) << 4) | nibble(2 * k + 1);
        resolve(fromBytes(bytes));
      };
      script.onerror = () => reject(new Error(kCoreScript));
      document.head.appendChild(script);
    });
    const fromModule = (module) => WebAssembly.instantiate(module, imports).then((instance) => ({ instance, module }));
    // The page's head set the module compiling as the page began to arrive
    // (angulosCoreCompiling, null where that failed).
    const compiling = window.angulosCoreCompiling;
    delete window.angulosCoreCompiling;
    let instantiated;
    if (location.protocol === "file:") instantiated = fromScript();
    else if (compiling) instantiated = compiling.then((module) => (module ? fromModule(module) : fromServer()));
    else if (typeof WebAssembly.instantiateStreaming === "function") {
      instantiated = WebAssembly.instantiateStreaming(fetch(kCoreFile), imports).catch(fromServer);
    } else instantiated = fromServer();
    instantiated.then((result) => receive(result.instance, result.module), () => sayMissing(kMissingCore));
    return {};
  }

  if (typeof WebAssembly !== "object" || typeof AngulosCore !== "function") {
    sayMissing(kMissingWasm);
    return;
  }
  AngulosCore({ instantiateWasm: instantiateCore }).then(start, () => sayMissing(kMissingCore));

  function start(core) {
    // Texts cross as UTF-16 units, lone surrogates and all: a TextDecoder
    // would replace those, and a field must come back exactly as typed.
    function readText(pointer, length) {
      const units = core.HEAPU16.subarray(pointer >> 1, (pointer >> 1) + length);
      let text = "";
      for (let at = 0; at < units.length; at += 8192) {
        text += String.fromCharCode.apply(null, units.subarray(at, at + 8192));
      }
      return text;
    }
    function writeIncoming(text) {
      const pointer = core._angulos_incoming(text.length) >> 1;
      const heap = core.HEAPU16;
      for (let k = 0; k < text.length; ++k) heap[pointer + k] = text.charCodeAt(k);
    }

    const model = JSON.parse(readText(core._angulos_window_model(), core._angulos_window_model_length()));
    const windowElement = document.getElementById("window");
    const box = document.getElementById("box");
    const panel = document.getElementById("panel");
    document.getElementById("caption").textContent = model.caption;
    document.getElementById("box-title").textContent = model.boxTitle;

    const byName = {};
    const order = [];
    for (const control of model.controls) {
      let element;
      if (control.kind === "label") {
        element = document.createElement("span");
        element.className = "label" + (control.grey ? " grey" : "") + (control.centred ? " centred" : "");
        element.textContent = control.text;
      } else if (control.kind === "edit") {
        element = document.createElement("input");
        element.type = "text";
        element.className = "edit";
        element.spellcheck = false;
        element.autocomplete = "off";
        element.setAttribute("autocapitalize", "off");
        element.value = control.text;
      } else {
        element = document.createElement("button");
        element.type = "button";
        element.className = "button";
        element.textContent = control.text;
      }
      element.id = control.name;
      // What a screen reader says: a field's heading is a label of its own
      // and the three "Converter" buttons look alike, so each takes the
      // window's accessible name (a label keeps its own text).
      if (control.kind !== "label") element.setAttribute("aria-label", control.accessibleName);
      if (control.tab >= 0) {
        order[control.tab] = element;
        element.tabIndex = 0;
      }
      byName[control.name] = element;
      panel.appendChild(element);
    }
    // Indexed as the control table, by which the module names a control.
    const controls = model.controls.map((control) => byName[control.name]);
    // A field is described by its row's example line, the label that shows
    // that very text.
    for (const control of model.controls) {
      if (!control.accessibleDescription) continue;
      const example = model.controls.find((c) => c.kind === "label" && c.text === control.accessibleDescription);
      if (example) byName[control.name].setAttribute("aria-describedby", example.name);
      else byName[control.name].setAttribute("aria-description", control.accessibleDescription);
    }

    // The layout pass of the desktop window, with the texts measured in
    // the font that the browser really draws: a minimum font size or the
    // user's own fonts change the text height N, and the window scales by
    // N / 13 as it does on the desktop, so that no text outgrows its control.
    // The meter, an element in the window font, tells the size and the
    // family that the browser gives a character height (a minimum font size
    // applies there, not on a canvas); a canvas measures the text in them.
    // The size is the meter's line height, one font size high: Firefox
    // keeps a minimum font size out of the computed font size, and both
    // engines put it in the line height.
    // A text's height is its font's ascent plus its descent, each rounded
    // to a pixel, as the desktop windows take it (Qt's QFontMetrics::height,
    // GDI's text extent): never a line box's height, which each engine makes
    // its own way (14 px in Firefox where chromium makes 13).  Each engine
    // rounds the two at a size of its own way too, so they are read once
    // for a font of 2048 pixels, the design size of most fonts, where
    // nothing is rounded, and scaled.
    const meter = document.getElementById("meter");
    const measuring = document.createElement("canvas").getContext("2d");
    const kExactSize = 2048;
    const drawnFonts = new Map();
    const heights = new Map();
    function drawnFont(characterHeight) {
      let font = drawnFonts.get(characterHeight);
      if (font === undefined) {
        meter.style.fontSize = characterHeight + "px";
        const style = getComputedStyle(meter);
        font = { size: parseFloat(style.lineHeight), family: style.fontFamily };
        drawnFonts.set(characterHeight, font);
      }
      return font;
    }
    function ascentAndDescent(family) {
      let extent = heights.get(family);
      if (extent === undefined) {
        measuring.font = kExactSize + "px " + family;
        const metrics = measuring.measureText("0");
        extent = [metrics.fontBoundingBoxAscent / kExactSize, metrics.fontBoundingBoxDescent / kExactSize];
        heights.set(family, extent);
      }
      return extent;
    }
    core.measureText = (characterHeight, pointer, length) => {
      const { size, family } = drawnFont(characterHeight);
      const [ascent, descent] = ascentAndDescent(family);
      measuring.font = size + "px " + family;
      const width = measuring.measureText(readText(pointer, length)).width;
      return [Math.ceil(width), Math.round(ascent * size) + Math.round(descent * size)];
    };
    function layOut(pixelsPerInch) {
      const at = core._angulos_lay_out(pixelsPerInch) >> 2;
      const out = core.HEAP32.slice(at, at + 5 + 4 * controls.length);
      const rects = [];
      for (let k = 5; k < out.length; k += 4) rects.push(out.subarray(k, k + 4));
      return { pixelsPerInch, windowFont: out[0], textHeight: out[1], greyFont: out[2],
               width: out[3], height: out[4], rects };
    }
    const scaled = (length, textHeight) => Math.round((length * textHeight) / kDesignTextHeight);
    const outerWidth = (layout) => layout.width + 2 * kWindowBorder;
    const outerHeight = (layout) =>
      layout.height + scaled(kDesignCaptionHeight, layout.textHeight) + 2 * kWindowBorder;
    function userPixelsPerInch() {
      const defaultFontSize = parseFloat(getComputedStyle(document.documentElement).fontSize);
      return Math.round((kDesignPixelsPerInch * defaultFontSize) / kDesignDefaultFontSize) || kDesignPixelsPerInch;
    }
    // The window at the user's resolution.  Where it fills the viewport, it
    // takes the largest window font whose window still fits, at the lowest
    // resolution that gives that font, but never a smaller window than the
    // user's fonts make.  Each pass measures every text, so the search
    // starts from a guess: the font at which N would fill the viewport if
    // it grew in proportion to the font.
    function chooseLayout() {
      const own = layOut(userPixelsPerInch());
      if (!matchMedia(kFillsViewport).matches) return own;
      const viewport = document.documentElement;
      const fits = (layout) => outerWidth(layout) <= viewport.clientWidth && outerHeight(layout) <= viewport.clientHeight;
      const withTextHeight = (n) => ({ textHeight: n, width: scaled(model.width, n), height: scaled(model.height, n) });
      let most = own.textHeight;
      while (most < own.textHeight * kMostGrowth && fits(withTextHeight(most + 1))) ++most;
      const withFont = (font) => {
        let pixelsPerInch = own.pixelsPerInch;
        while (core._angulos_window_font_height(pixelsPerInch) < font) ++pixelsPerInch;
        return layOut(pixelsPerInch);
      };
      if (most === own.textHeight) return own;
      let font = Math.max(own.windowFont + 1, Math.round((own.windowFont * most) / own.textHeight));
      let layout = withFont(font);
      if (fits(layout)) {
        while (font < own.windowFont * kMostGrowth) {
          const larger = withFont(++font);
          if (!fits(larger)) break;
          layout = larger;
        }
        return layout;
      }
      while (--font > own.windowFont) {
        layout = withFont(font);
        if (fits(layout)) return layout;
      }
      return own;
    }
    const captionIcon = document.getElementById("caption-icon");
    function applyLayout(layout) {
      const root = document.documentElement.style;
      root.setProperty("--scale", String(layout.textHeight / kDesignTextHeight));
      root.setProperty("--font", layout.windowFont + "px");
      panel.style.width = layout.width + "px";
      panel.style.height = layout.height + "px";
      captionIcon.sizes = scaled(kDesignIconSize, layout.textHeight) + "px";
      model.controls.forEach((control, index) => {
        const [left, top, width, height] = layout.rects[index];
        const style = controls[index].style;
        style.left = left + "px";
        style.top = top + "px";
        style.width = width + "px";
        style.height = height + "px";
        if (control.kind === "label") style.lineHeight = height + "px";
        style.fontSize = (control.grey ? layout.greyFont : layout.windowFont) + "px";
      });
    }
    // A turned phone, a resized window or the browser's zoom (which can
    // change what a minimum font size makes of the font) lay it out anew.
    let layoutPending = false;
    window.addEventListener("resize", () => {
      if (layoutPending) return;
      layoutPending = true;
      requestAnimationFrame(() => {
        layoutPending = false;
        drawnFonts.clear();
        applyLayout(chooseLayout());
        if (box.open) placeBox();
      });
    });

    // A field reached from the keyboard gets its whole text selected, one
    // clicked with the mouse does not.
    function focusFromKeyboard(element) {
      element.focus();
      if (element.tagName === "INPUT") element.select();
    }

    // The failure box stands over the window, but never where the pointer
    // is: the second press of a double-click or a double tap on a failing
    // "Converter" would land on OK and close the box unread.  A finger gets
    // more room than a mouse, since the browser moves a tap onto a control
    // near it.  With no pointer over the page the box is centred.
    let pointer = null;
    const notePointer = (event) => {
      const kind = event.pointerType === "mouse" ? 1 : 2;
      pointer = { kind, x: Math.round(event.clientX), y: Math.round(event.clientY) };
    };
    document.addEventListener("pointerdown", notePointer, true);
    document.addEventListener("pointermove", (event) => event.pointerType === "mouse" && notePointer(event), true);
    document.documentElement.addEventListener("pointerleave", (event) => {
      if (event.pointerType === "mouse") pointer = null;
    });
    function placeBox() {
      const owner = windowElement.getBoundingClientRect();
      const viewport = document.documentElement;
      const { kind, x, y } = pointer || { kind: 0, x: 0, y: 0 };
      const at = core._angulos_box_position(
        Math.round(owner.left), Math.round(owner.top), Math.round(owner.width), Math.round(owner.height),
        box.offsetWidth, box.offsetHeight, kind, x, y, viewport.clientWidth, viewport.clientHeight) >> 2;
      box.style.left = core.HEAP32[at] + "px";
      box.style.top = core.HEAP32[at + 1] + "px";
    }

    const boxText = document.getElementById("box-text");
    const boxOk = document.getElementById("box-ok");
    let focusAfterBox = null;
    function showBox(text, clicked) {
      focusAfterBox = clicked;
      boxText.textContent = text;
      box.showModal();
      placeBox();
      boxOk.focus();
    }
    boxOk.addEventListener("click", () => box.close());
    box.addEventListener("close", () => {
      if (focusAfterBox) focusAfterBox.focus();
      focusAfterBox = null;
    });

    // The click rule of the window reads the fields and writes back those
    // whose text changed, also when the conversion failed part-way; the
    // others keep their caret and selection.
    core.fieldText = (index) => controls[index].value;
    core.setFieldText = (index, pointer, length) => {
      controls[index].value = readText(pointer, length);
    };
    model.controls.forEach((control, index) => {
      if (!control.converts) return;
      controls[index].addEventListener("click", () => {
        if (core._angulos_click(index) !== 0) {
          showBox(readText(core._angulos_message(), core._angulos_message_length()), controls[index]);
        }
      });
    });

    // SAIR ends the converter as the desktop program ends: the window goes.
    // A page may not close a tab that the user opened, so the page says
    // that the converter has ended and how to start it again.
    const ended = document.getElementById("ended");
    const restart = document.getElementById("restart");
    byName.Button3.addEventListener("click", () => {
      windowElement.hidden = true;
      ended.hidden = false;
      restart.focus();
    });
    restart.addEventListener("click", () => location.reload());

    // The window's keys, by the keyboard rule.  Only a key that the page
    // itself acts on is taken from the browser: Ctrl+Tab, Alt+Left or an
    // Alt+letter, which the window does nothing with, stay the browser's.
    document.addEventListener(
      "keydown",
      (event) => {
        if (!ended.hidden) return;
        const plain = !event.altKey && !event.ctrlKey && !event.metaKey;
        if (box.open) {
          // The repeats of a held key are no answer: the Enter that opened
          // the box would close it unread.
          if (!core._angulos_box_takes_key(event.repeat)) {
            event.preventDefault();
            return;
          }
          // The box has one button, and the focus stays on it.
          if (event.key === "Tab" && plain) {
            event.preventDefault();
            boxOk.focus();
          }
          return;
        }
        writeIncoming(event.key || "");
        const at = core._angulos_key(event.shiftKey, event.ctrlKey, event.altKey, event.metaKey, event.repeat,
                                     controls.indexOf(document.activeElement)) >> 2;
        const [cancel, focusTo, clickOn] = core.HEAP32.subarray(at, at + 3);
        if (cancel) event.preventDefault();
        if (focusTo >= 0) focusFromKeyboard(controls[focusTo]);
        if (clickOn >= 0) controls[clickOn].click();
      },
      true,
    );
    // A press on a label or the background keeps the focus where it is, as
    // in the desktop window, where only fields and buttons take it; while
    // the box is open, a press outside it keeps the focus in the box.
    document.addEventListener("mousedown", (event) => {
      const outsideBox = box.open && !box.contains(event.target);
      if (outsideBox || !event.target.closest("input, button")) event.preventDefault();
    });

    applyLayout(chooseLayout());
    windowElement.hidden = false;
    focusFromKeyboard(order[0]);
    offerInstalling();
    window.angulosCore = core;
    document.documentElement.dataset.ready = String(performance.now());
  }
})();

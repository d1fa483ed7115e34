// The converter window in a page.  The layout, the texts and the
// conversions all come from the WebAssembly module, built from the same
// sources as the desktop programs; this script only makes the elements,
// keeps the keyboard rules of the window and shows the failure box.
"use strict";

(function () {
  const kMissingWasm = "Esta página precisa de WebAssembly, que este navegador não oferece.";
  const kFieldNames = ["grausGD", "graus", "minutos", "segundos", "graus2", "minutos2", "gm_decimais"];
  const kRowOfButton = { Button1: 0, Button2: 1, Button4: 2 };

  function sayMissing(text) {
    const line = document.getElementById("missing");
    line.textContent = text;
    line.hidden = false;
  }

  if (typeof WebAssembly !== "object" || typeof AngulosCore !== "function") {
    sayMissing(kMissingWasm);
    return;
  }
  AngulosCore().then(start, () => sayMissing(kMissingWasm));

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
    function writeField(index, text) {
      const pointer = core._angulos_incoming(text.length) >> 1;
      const heap = core.HEAPU16;
      for (let k = 0; k < text.length; ++k) heap[pointer + k] = text.charCodeAt(k);
      core._angulos_set_field(index);
    }
    const readField = (index) => readText(core._angulos_field(index), core._angulos_field_length(index));

    const model = JSON.parse(readText(core._angulos_window_model(), core._angulos_window_model_length()));
    const panel = document.getElementById("panel");
    panel.style.width = model.width + "px";
    panel.style.height = model.height + "px";
    document.getElementById("caption").textContent = model.caption;
    document.getElementById("box-title").textContent = model.boxTitle;

    const byName = {};
    const order = [];
    for (const control of model.controls) {
      let element;
      if (control.kind === "label") {
        element = document.createElement("span");
        element.className = "label" + (control.grey ? " grey" : "") + (control.centred ? " centred" : "");
        // A label fits its text, except the title line, centred in its span.
        if (control.centred) element.style.width = control.width + "px";
        element.textContent = control.text;
      } else if (control.kind === "edit") {
        element = document.createElement("input");
        element.type = "text";
        element.className = "edit";
        element.spellcheck = false;
        element.autocomplete = "off";
        element.setAttribute("autocapitalize", "off");
        element.style.width = control.width + "px";
        element.value = control.text;
      } else {
        element = document.createElement("button");
        element.type = "button";
        element.className = "button";
        element.style.width = control.width + "px";
        element.style.height = control.height + "px";
        element.textContent = control.text;
      }
      element.id = control.name;
      // What a screen reader says: a field's heading is a label of its own
      // and the three "Converter" buttons look alike, so each takes the
      // window's accessible name (a label keeps its own text).
      if (control.kind !== "label") element.setAttribute("aria-label", control.accessibleName);
      element.style.left = control.left + "px";
      element.style.top = control.top + "px";
      if (control.tab >= 0) {
        order[control.tab] = element;
        element.tabIndex = 0;
      }
      byName[control.name] = element;
      panel.appendChild(element);
    }
    const fields = kFieldNames.map((name) => byName[name]);
    // A field is described by its row's example line, the label that shows
    // that very text.
    for (const control of model.controls) {
      if (!control.accessibleDescription) continue;
      const example = model.controls.find((c) => c.kind === "label" && c.text === control.accessibleDescription);
      if (example) byName[control.name].setAttribute("aria-describedby", example.name);
      else byName[control.name].setAttribute("aria-description", control.accessibleDescription);
    }

    // Tab order, wrapping at both ends; a field reached from the keyboard
    // gets its whole text selected, one clicked with the mouse does not.
    function moveFocus(step) {
      const at = order.indexOf(document.activeElement);
      const next = at < 0 ? (step > 0 ? 0 : order.length - 1) : (at + step + order.length) % order.length;
      focusFromKeyboard(order[next]);
    }
    function focusFromKeyboard(element) {
      element.focus();
      if (element.tagName === "INPUT") element.select();
    }

    const box = document.getElementById("box");
    const boxText = document.getElementById("box-text");
    let focusAfterBox = null;
    function showBox(text, clicked) {
      focusAfterBox = clicked;
      boxText.textContent = text;
      box.showModal();
      document.getElementById("box-ok").focus();
    }
    document.getElementById("box-ok").addEventListener("click", () => box.close());
    box.addEventListener("close", () => {
      if (focusAfterBox) focusAfterBox.focus();
      focusAfterBox = null;
    });

    // The click rule of the window: the fields as they stand go in, the
    // conversion runs, and every field it wrote comes back, also when it
    // failed part-way; only changed fields are touched, so the others keep
    // their caret and selection.
    function convert(row, button) {
      fields.forEach((field, index) => writeField(index, field.value));
      const failed = core._angulos_click(row) !== 0;
      fields.forEach((field, index) => {
        const text = readField(index);
        if (field.value !== text) field.value = text;
      });
      if (failed) showBox(readText(core._angulos_message(), core._angulos_message_length()), button);
    }
    for (const [name, row] of Object.entries(kRowOfButton)) {
      byName[name].addEventListener("click", () => convert(row, byName[name]));
    }
    // SAIR closes the page where the browser lets a page close itself.
    byName.Button3.addEventListener("click", () => window.close());

    document.addEventListener(
      "keydown",
      (event) => {
        if (box.open) return;
        // No caption has an accelerator, so Alt with a key does nothing
        // (AltGr, which arrives as Ctrl+Alt on some systems, still types).
        if (event.altKey && !event.ctrlKey && event.key.length === 1) {
          event.preventDefault();
          return;
        }
        const onButton = document.activeElement instanceof HTMLButtonElement;
        switch (event.key) {
          case "Tab":
            event.preventDefault();
            moveFocus(event.shiftKey ? -1 : 1);
            break;
          case "ArrowRight":
          case "ArrowDown":
            if (onButton) {
              event.preventDefault();
              moveFocus(1);
            }
            break;
          case "ArrowLeft":
          case "ArrowUp":
            if (onButton) {
              event.preventDefault();
              moveFocus(-1);
            }
            break;
          case "Enter":
            // Enter clicks the focused button; in a field there is no
            // default button, so it does nothing.
            event.preventDefault();
            if (onButton && !event.repeat) document.activeElement.click();
            break;
          case "Escape":
            event.preventDefault();
            break;
        }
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

    document.getElementById("window").hidden = false;
    focusFromKeyboard(fields[0]);
    window.angulosCore = core;
    document.documentElement.dataset.ready = String(performance.now());
  }
})();

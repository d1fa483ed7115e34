// Writes COUNT field-set lines for angulos-cli --fields, drawn from a fixed
// seed so every run compares the same inputs.  Most texts are numbers near
// the places where the roundings decide a digit: whole and half seconds,
// minutes near 60, long decimal tails, large and tiny exponents; some are
// no number at all.   Usage: node field_sets.cjs COUNT [SEED]
"use strict";

const count = Number(process.argv[2] || 100000);
let state = Number(process.argv[3] || 20261216) >>> 0;
function random() {  // mulberry32
  state = (state + 0x6d2b79f5) >>> 0;
  let t = state;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const pick = (items) => items[Math.floor(random() * items.length)];
const digits = (n) => Array.from({ length: n }, () => Math.floor(random() * 10)).join("");

function number() {
  switch (Math.floor(random() * 9)) {
    case 0: return String(Math.floor(random() * 360));
    case 1: return `${Math.floor(random() * 180)}.${digits(1 + Math.floor(random() * 8))}`;
    case 2: return `${Math.floor(random() * 60)}.${digits(1 + Math.floor(random() * 4))}`;
    case 3: return `${pick(["59", "59.99", "59.999", "59.9999", "60", "0", "0.0001"])}${digits(Math.floor(random() * 3))}`;
    case 4: return `${pick(["", "-"])}${digits(1 + Math.floor(random() * 12))}.${digits(Math.floor(random() * 20))}`;
    case 5: return `${digits(1 + Math.floor(random() * 3))}e${pick(["", "-", "+"])}${Math.floor(random() * 40)}`;
    case 6: return `${pick(["1e308", "1e309", "9223372036854775807", "9223372036854775808", "4e-4951", "1e18", "5.53e17"])}`;
    case 7: return `${digits(1 + Math.floor(random() * 3))},${digits(1 + Math.floor(random() * 6))}`;
    default: return pick(["", "abc", " 38 ", "38.7.1", "-", ".", "1e", "0x10", "\\t1"]);
  }
}

const lines = [];
for (let k = 0; k < count; ++k) {
  const fields = Array.from({ length: 7 }, number);
  lines.push([pick(["1", "2", "4"]), ...fields].join("\t"));
  if (lines.length === 4096) {
    process.stdout.write(lines.join("\n") + "\n");
    lines.length = 0;
  }
}
if (lines.length) process.stdout.write(lines.join("\n") + "\n");

// Runs the Fluent project's own parser (@fluent/syntax) and formatter
// (@fluent/bundle, isolation off) on FTL files and prints what they make of
// them as JSON, for platform-fluent's tests to compare with.
//
//   node reference.cjs NODE_MODULES ARGS.json LOCALES OUT.json FILE.ftl...
//
// LOCALES is a comma-separated list, or "-" for entries only. For each
// file: its entries (type, id, first line) and, per locale, message and
// argument set, the formatted value and its error count.
"use strict";
const fs = require("fs");
const path = require("path");
const [modules, argsFile, locales, outFile, ...files] = process.argv.slice(2);
const { FluentParser } = require(path.join(modules, "@fluent/syntax"));
const { FluentBundle, FluentResource } = require(path.join(modules, "@fluent/bundle"));
const argSets = JSON.parse(fs.readFileSync(argsFile, "utf8"));

function lineOf(text, offset) {
  let line = 1;
  for (let i = 0; i < offset; i++) if (text.charCodeAt(i) === 10) line++;
  return line;
}

const parser = new FluentParser({ withSpans: true });
const result = [];
for (const file of files) {
  const text = fs.readFileSync(file, "utf8");
  const resource = parser.parse(text);
  const entries = [];
  for (const e of resource.body) {
    if (e.type === "Message") entries.push({ type: "Message", id: e.id.name, line: lineOf(text, e.span.start) });
    else if (e.type === "Term") entries.push({ type: "Term", id: "-" + e.id.name, line: lineOf(text, e.span.start) });
    else if (e.type === "Junk") entries.push({ type: "Junk", id: "", line: lineOf(text, e.span.start) });
  }
  const formats = [];
  if (locales !== "-") {
    for (const locale of locales.split(",")) {
      const bundle = new FluentBundle(locale, { useIsolating: false });
      bundle.addResource(new FluentResource(text));
      for (const e of entries) {
        if (e.type !== "Message") continue;
        const message = bundle.getMessage(e.id);
        if (!message || !message.value) continue;
        argSets.forEach((args, set) => {
          const errors = [];
          const out = bundle.formatPattern(message.value, args, errors);
          formats.push({ id: e.id, locale, set, out, errors: errors.length });
        });
      }
    }
  }
  result.push({ entries, formats });
}
fs.writeFileSync(outFile, JSON.stringify(result));

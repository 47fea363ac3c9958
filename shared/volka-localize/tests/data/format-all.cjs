// Formats every message of FTL files with @fluent/bundle (isolation off) for
// each argument set, as the differential check of the built-in catalogues
// compares them.
//
//   node format-all.cjs NODE_MODULES ARGS.json OUT.json LOCALE=FILE...
"use strict";
const fs = require("fs");
const path = require("path");
const [modules, argsFile, outFile, ...pairs] = process.argv.slice(2);
const { FluentBundle, FluentResource } = require(path.join(modules, "@fluent/bundle"));
const { FluentParser } = require(path.join(modules, "@fluent/syntax"));
const argSets = JSON.parse(fs.readFileSync(argsFile, "utf8"));
const out = [];
for (const pair of pairs) {
  const [locale, file] = pair.split("=");
  const text = fs.readFileSync(file, "utf8");
  const parsed = new FluentParser().parse(text);
  const junk = parsed.body.filter((e) => e.type === "Junk").length;
  const bundle = new FluentBundle(locale, { useIsolating: false });
  bundle.addResource(new FluentResource(text));
  const results = [];
  for (const e of parsed.body) {
    if (e.type !== "Message" || !e.value) continue;
    argSets.forEach((args, set) => {
      const errors = [];
      results.push({ id: e.id.name, set, out: bundle.formatPattern(bundle.getMessage(e.id.name).value, args, errors) });
    });
  }
  out.push({ locale, junk, results });
}
fs.writeFileSync(outFile, JSON.stringify(out));

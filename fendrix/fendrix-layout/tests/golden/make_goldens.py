#!/usr/bin/env python3
"""Writes the browser's rectangles into the layout golden cases.

Each case file beside this script holds one tree of CSS styles; leaves may
carry "words", fixed-size boxes that a browser lines up and wraps the way the
tests' measure callable does. This script lays every case out in one page in
headless Chromium, reads back each element's border box and stores it, with
the browser's version, in the case file. The tests read only the JSON files;
they never need a browser.

Regenerating needs Debian's browser, installed by hand and never listed in
scripts/packages.txt:

    apt-get install chromium
    python3 fendrix/fendrix-layout/tests/golden/make_goldens.py

Case file fields:
    about     what the case shows
    viewport  [width, height] of the box the root is laid out in
    tree      {"style": {css property: value}, "children": [...]} or a leaf
              {"style": {...}, "words": [[w, h], ...]}
    chromium  written here: the browser's version line
    rects     written here: [x, y, w, h] of every node in pre-order, relative
              to the viewport box, in CSS pixels
"""

import argparse
import glob
import html
import html.parser
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# Every element is a border-box flex container placed relatively, without
# the browser's default margins; a block box is a flow-root so that no margin
# collapses through it. Word leaves are flow-roots whose inline content is
# the words with no spaces between them: the browser's line breaking then
# gives min-content = the widest word, max-content = their sum, and greedy
# wrapping at a definite width.
PAGE_HEAD = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><style>
body { margin: 0; }
.case { position: absolute; left: 0; top: 0; display: block; }
.case div { box-sizing: border-box; display: flex; position: relative;
            margin: 0; padding: 0; border: 0; min-width: auto; min-height: auto; }
.case div.words { display: flow-root; font-size: 0; line-height: 0; }
.case span { display: inline-block; vertical-align: top; margin: 0; padding: 0; }
</style></head><body>
"""

PAGE_TAIL = """<script>
for (const el of document.querySelectorAll('[data-n]')) {
  const r = el.getBoundingClientRect();
  const c = el.closest('.case').getBoundingClientRect();
  el.setAttribute('data-rect', [r.x - c.x, r.y - c.y, r.width, r.height].join(','));
}
</script></body></html>
"""


def css_of(style):
    parts = []
    for key, value in style.items():
        if key == "display" and value == "block":
            value = "flow-root"
        parts.append(f"{key}: {value}")
    return "; ".join(parts)


def write_node(out, case_index, node, counter):
    n = counter[0]
    counter[0] += 1
    style = css_of(node.get("style", {}))
    words = node.get("words")
    cls = ' class="words"' if words is not None else ""
    out.append(f'<div data-n="{case_index}-{n}"{cls} style="{html.escape(style)}">')
    if words is not None:
        for w, h in words:
            out.append(f'<span style="width: {w}px; height: {h}px"></span>')
    for child in node.get("children", []):
        write_node(out, case_index, child, counter)
    out.append("</div>")


class RectReader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.rects = {}

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "data-n" in a and "data-rect" in a:
            self.rects[a["data-n"]] = [float(v) for v in a["data-rect"].split(",")]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--chromium", default="chromium")
    ap.add_argument("cases", nargs="*", help="case files (default: all beside this script)")
    args = ap.parse_args()

    paths = args.cases or sorted(glob.glob(os.path.join(HERE, "*.json")))
    cases = []
    for p in paths:
        with open(p, encoding="utf-8") as f:
            cases.append(json.load(f))

    out = [PAGE_HEAD]
    counts = []
    for i, case in enumerate(cases):
        w, h = case["viewport"]
        out.append(f'<div class="case" style="width: {w}px; height: {h}px">')
        counter = [0]
        write_node(out, i, case["tree"], counter)
        counts.append(counter[0])
        out.append("</div>")
    out.append(PAGE_TAIL)

    version = subprocess.run([args.chromium, "--version"], capture_output=True,
                             text=True, check=True).stdout.strip()
    with tempfile.TemporaryDirectory() as tmp:
        page = os.path.join(tmp, "cases.html")
        with open(page, "w", encoding="utf-8") as f:
            f.write("\n".join(out))
        dom = subprocess.run(
            [args.chromium, "--headless=new", "--no-sandbox", "--disable-gpu",
             f"--user-data-dir={tmp}/profile", "--dump-dom", "file://" + page],
            capture_output=True, text=True, check=True).stdout

    reader = RectReader()
    reader.feed(dom)
    for i, (p, case) in enumerate(zip(paths, cases)):
        rects = []
        for n in range(counts[i]):
            key = f"{i}-{n}"
            if key not in reader.rects:
                sys.exit(f"{p}: the browser gave no rectangle for node {n}")
            rects.append(reader.rects[key])
        case["chromium"] = version
        case["rects"] = rects
        with open(p, "w", encoding="utf-8") as f:
            json.dump(case, f, indent=1)
            f.write("\n")
    print(f"{len(cases)} cases written with {version}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Regenerates lines.json: how Chromium breaks and places each case's lines.

Run by hand (never by the tests) after changing a case:
    python3 make_goldens.py [chromium]
Each case becomes a block of one HTML page: the Debian font file loaded with
@font-face from where its package installs it, white-space: pre-wrap, the
case's width, line height and alignment. Chromium measures every character's
Range rectangle; characters with the same top share a line. For each line it
records where it starts (a byte offset into the UTF-8 text), its width
without and with trailing spaces, and its x offset in the block.
Python's standard library only.
"""
import json
import pathlib
import subprocess
import sys
import tempfile

FONTS = {
    "DejaVu Sans": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",  # fonts-dejavu-core
    "Inter": "/usr/share/fonts/opentype/inter/Inter-Regular.otf",  # fonts-inter
}
EMOJI = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"  # fonts-noto-color-emoji

ES = "La carta natal muestra el Sol en Aries y la Luna en Cáncer, con ascendente en Libra."
EN = "The natal chart shows the Sun in Aries and the Moon in Cancer, with Libra rising."
ES2 = "Júpiter transita la casa diez y abre puertas en el trabajo, mientras Saturno pide orden."

# id, text, family, size px, width px, line height px, align, overflow-wrap anywhere
CASES = [
    ("es-dejavu-16-200", ES, "DejaVu Sans", 16, 200, 20, "start", False),
    ("es-dejavu-16-200-center", ES, "DejaVu Sans", 16, 200, 20, "center", False),
    ("es-dejavu-16-320-end", ES, "DejaVu Sans", 16, 320, 20, "end", False),
    ("en-inter-14-200", EN, "Inter", 14, 200, 18, "start", False),
    ("en-inter-14-120-center", EN, "Inter", 14, 120, 18, "center", False),
    ("en-inter-13-320-end", EN, "Inter", 13, 320, 16, "end", False),
    ("es2-inter-13-120", ES2, "Inter", 13, 120, 16, "start", False),
    ("es2-inter-16-320-center", ES2, "Inter", 16, 320, 20, "center", False),
    ("en-dejavu-13-120-end", EN, "DejaVu Sans", 13, 120, 16, "end", False),
    ("hard-break-dejavu-14", "Sol en Aries\nLuna en Cáncer, casa cuatro", "DejaVu Sans", 14, 320, 18, "start", False),
    ("anywhere-dejavu-16-120", "La palabra electroencefalografistas no cabe", "DejaVu Sans", 16, 120, 20, "start", True),
    ("emoji-dejavu-16-200", "Hoy 👍 es buen día para empezar algo nuevo", "DejaVu Sans", 16, 200, 20, "start", False),
]

SCRIPT = r"""
document.fonts.ready.then(() => {
  const out = {};
  for (const div of document.querySelectorAll('div[data-id]')) {
    const box = div.getBoundingClientRect();
    const node = div.firstChild;
    const text = node.data;
    const lines = [];  // {top, start (UTF-16 index), chars: [{left, right, space}]}
    for (let i = 0; i < text.length; ) {
      const cp = text.codePointAt(i);
      const n = cp > 0xffff ? 2 : 1;
      if (text[i] !== '\n') {
        const r = document.createRange();
        r.setStart(node, i);
        r.setEnd(node, i + n);
        const rect = r.getClientRects()[0];
        if (rect) {
          let line = lines.find(l => Math.abs(l.top - rect.top) < 1);
          if (!line) { line = {top: rect.top, start: i, chars: []}; lines.push(line); }
          line.chars.push({left: rect.left - box.left, right: rect.right - box.left, space: text[i] === ' '});
        }
      }
      i += n;
    }
    lines.sort((a, b) => a.top - b.top);
    out[div.dataset.id] = lines.map(l => {
      let body = l.chars.length;
      while (body > 0 && l.chars[body - 1].space) body--;
      const left = l.chars[0].left;
      return {start16: l.start, x: left,
              width: body ? l.chars[body - 1].right - left : 0,
              full_width: l.chars[l.chars.length - 1].right - left};
    });
  }
  document.getElementById('out').textContent = JSON.stringify(out);
});
"""


def utf16_to_utf8_offset(text, index16):
    count = 0
    for i, ch in enumerate(text):
        if count >= index16:
            return len(text[:i].encode("utf-8"))
        count += 2 if ord(ch) > 0xFFFF else 1
    return len(text.encode("utf-8"))


def main():
    chromium = sys.argv[1] if len(sys.argv) > 1 else "chromium"
    here = pathlib.Path(__file__).resolve().parent
    faces = "".join(
        f"@font-face {{ font-family: 'F{i}'; src: url('file://{path}'); }}\n"
        for i, path in enumerate(FONTS.values()))
    faces += f"@font-face {{ font-family: 'E'; src: url('file://{EMOJI}'); }}\n"
    blocks = []
    for cid, text, family, size, width, lh, align, anywhere in CASES:
        fi = list(FONTS).index(family)
        style = (f"font-family: 'F{fi}', 'E'; font-size: {size}px; width: {width}px; line-height: {lh}px; "
                 f"text-align: {align}; white-space: pre-wrap; margin: 0 0 40px 0; padding: 0;"
                 + (" overflow-wrap: anywhere;" if anywhere else ""))
        esc = text.replace("&", "&amp;").replace("<", "&lt;")
        blocks.append(f'<div data-id="{cid}" style="{style}">{esc}</div>')
    page = ("<!doctype html><html><head><meta charset='utf-8'><style>" + faces +
            "body { margin: 0; font-kerning: normal; }</style></head><body>" + "".join(blocks) +
            "<pre id='out'></pre><script>" + SCRIPT + "</script></body></html>")
    with tempfile.TemporaryDirectory() as tmp:
        html = pathlib.Path(tmp) / "cases.html"
        html.write_text(page, encoding="utf-8")
        dom = subprocess.run(
            [chromium, "--headless=new", "--no-sandbox", "--disable-gpu", "--allow-file-access-from-files",
             "--virtual-time-budget=10000", "--dump-dom", html.as_uri()],
            check=True, capture_output=True, text=True).stdout
    raw = dom.split("<pre id=\"out\">", 1)[1].split("</pre>", 1)[0]
    measured = json.loads(raw.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">"))
    cases = []
    for cid, text, family, size, width, lh, align, anywhere in CASES:
        lines = [{"start": utf16_to_utf8_offset(text, l["start16"]), "x": l["x"], "width": l["width"],
                  "full_width": l["full_width"]} for l in measured[cid]]
        cases.append({"id": cid, "text": text, "family": family, "font": FONTS[family], "size": size,
                      "width": width, "line_height": lh, "align": align, "anywhere": anywhere, "lines": lines})
    (here / "lines.json").write_text(json.dumps({"chromium": subprocess.run(
        [chromium, "--version"], capture_output=True, text=True).stdout.strip(), "cases": cases},
        ensure_ascii=False, indent=1) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()

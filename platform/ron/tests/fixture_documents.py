"""The fixture documents: seeded corpus-shaped RON documents and their
mutations, with the reference reader's answers. Called by
generate_fixtures.sh with the answering program, this library's data
directory and the corpus library's test data directory.

Files written (one record a line; bytes outside printable ASCII, and the
backslash, written as \\xHH):
  reference_read.txt     D <document> / A OK <compact text> or A ERR <message>
  reference_pretty.txt   D <document> / P<n> <pretty text at depth limit n>, n = 1…5
and in the corpus library's test data:
  reference_corpus.txt   like reference_read.txt, with canonical keys only
  reference_arquetipos.ron
                         arquetipos_tabla.ron (the eighteen distilled records,
                         compact) written pretty at depth limit 4
"""
import random
import subprocess
import sys

SEEDS = 48
MUTATIONS = 42
PRETTY_EXTRA = 40
SHARED_ONLY = False  # strings of SHARED_PIECES only, for the pretty documents
CANONICAL_ONLY = False  # keys of CANONICAL_KEYS only, for the corpus library
CORPUS_SEEDS = 32
CORPUS_MUTATIONS = 24

AXES = ["material", "vinculo", "cuerpo", "mente", "limite", "expansion", "transformacion",
        "origen", "publico", "afecto", "impulso"]
NAMES = ["c1", "c10", "mars", "venus", "moon", "aries", "virgo", "square"]
TIPOS = ["planeta", "signo", "casa", "aspecto"]
DOMINIOS = ["vital", "social", "psiquico"]
F32 = ["1.0", "0.5", "0.17921989", "1", "0", "-0.0", "3.4028235e38", "1e-45", "1e-40", "2.5E3",
       ".5", "5.", "+1.0", "1e-7", "0.1", "100", "0.31726852", "-inf", "inf", "-3.25", "1E-2"]
# Literals the reference refuses for an f32 (hex, "_") or makes infinite (1e39).
F32_ODD = ["1e39", "0x10", "1_000"]
TEXT_PIECES = ["Marte", " ", "en ", "virgo", "ñandú", "árbol", "¿qué?", "¡sí!", "·", "\t", "\n",
               "a-b", "1/2", "(x)", "[y]", "{z}", "100%", "#1", "~", "|", "<>", "=", "*", "+",
               "\\\"", "\\\\", "\\n", "\\t", "\\r", "\\0", "\\'", "'", "\\u{e9}", "\\u{1F600}",
               "\\x41", "\\u{2028}", "Ü"]
# Pieces whose characters both writers put the same way (no apostrophe, no
# character the reference escapes as non-printable).
SHARED_PIECES = [p for p in TEXT_PIECES if p not in ("\\'", "'", "\\u{2028}", "\\0", "\\r", "\\u{1F600}")]
KEYS = ["mars·virgo", "mars@c6", "@c6", "*mars", "mars square saturn", "gr:sun>moon", "v90:mars-sun",
        "asc:mars·leo", "saturn square mars"]
# Keys as their parser writes them back, for byte-for-byte comparisons.
CANONICAL_KEYS = ["mars·virgo", "mars@c6", "@c6", "*mars", "mars square saturn", "gr:sun>moon", "gr:sun<>moon",
                  "v90:mars-sun", "asc:mars·leo", "asc:moon@c4", "venus·libra"]


def ws(rng):
    r = rng.random()
    if r < 0.55:
        return ""
    if r < 0.8:
        return rng.choice([" ", "\n", "\n    ", "\t", "  "])
    if r < 0.9:
        return rng.choice([" // nota\n", "/* c */", "/* a /* b */ c */", "\n// línea\n"])
    return rng.choice(["\r\n", " \n\t "])


def string(rng):
    pieces = SHARED_PIECES if SHARED_ONLY else TEXT_PIECES
    if rng.random() < 0.1:
        body = "".join(rng.choice(["a", "\"", "b", "\\", " ", "ñ"]) for _ in range(rng.randint(0, 6)))
        return 'r#"' + body + '"#'
    return '"' + "".join(rng.choice(pieces) for _ in range(rng.randint(0, 6))) + '"'


def perfil(rng):
    entries = []
    for _ in range(rng.randint(0, 4)):
        key = rng.choice(AXES) if rng.random() < 0.9 else rng.choice(['"con espacio"', '"ñ"'])
        key = key if key.startswith('"') else '"' + key + '"'
        number = rng.choice(F32_ODD) if rng.random() < 0.03 else rng.choice(F32)
        entries.append(key + ws(rng) + ":" + ws(rng) + number)
    return "{" + ws(rng) + ("," + ws(rng)).join(entries) + (rng.choice(["", ","]) if entries else "") + ws(rng) + "}"


def any_value(rng, depth=0):
    r = rng.random()
    if depth > 2 or r < 0.3:
        return rng.choice(["1", "-2", "0x1F", "1_000", "2.5", "true", "None", "()", "'c'", "'\\''", "nota",
                           '"texto"', "inf", "-NaN", "1e400", "123456789012345678901234567890123456789012"])
    if r < 0.5:
        return "[" + ", ".join(any_value(rng, depth + 1) for _ in range(rng.randint(0, 3))) + "]"
    if r < 0.65:
        return "{" + ", ".join(any_value(rng, depth + 1) + ": " + any_value(rng, depth + 1)
                               for _ in range(rng.randint(0, 2))) + "}"
    if r < 0.8:
        return "(" + ", ".join(any_value(rng, depth + 1) for _ in range(rng.randint(1, 3))) + ")"
    if r < 0.9:
        return "Nota(a: " + any_value(rng, depth + 1) + ", b: " + any_value(rng, depth + 1) + ")"
    return "Some(" + any_value(rng, depth + 1) + ")"


def record(rng, name, fields):
    rng.shuffle(fields)
    if rng.random() < 0.2:
        fields.insert(rng.randint(0, len(fields)), "nota:" + ws(rng) + any_value(rng))
    head = name if rng.random() < 0.25 else ""
    body = ("," + ws(rng)).join(f for f in fields)
    return head + "(" + ws(rng) + body + rng.choice(["", ","]) + ws(rng) + ")"


def arquetipo(rng):
    return record(rng, "Arquetipo", [
        "nombre:" + ws(rng) + string(rng) if rng.random() < 0.2 else 'nombre: "' + rng.choice(NAMES) + '"',
        "tipo:" + ws(rng) + rng.choice(TIPOS),
        "perfil:" + ws(rng) + perfil(rng),
    ])


def pasaje(rng, implicit):
    fields = ['combinacion: "' + rng.choice(CANONICAL_KEYS if CANONICAL_ONLY else KEYS) + '"', "texto:" + ws(rng) + string(rng),
              "fuente:" + ws(rng) + string(rng)]
    if rng.random() < 0.6:
        fields.append("perfil: " + perfil(rng))
    r = rng.random()
    if r < 0.3:
        fields.append("dominio: None")
    elif r < 0.7:
        d = rng.choice(DOMINIOS)
        fields.append("dominio: " + (d if implicit and rng.random() < 0.6 else "Some(" + ws(rng) + d + ws(rng) + ")"))
    return record(rng, "Pasaje", fields)


def document(rng):
    implicit = rng.random() < 0.25
    header = "#![enable(implicit_some)]\n" if implicit else ""
    arqs = "[" + ws(rng) + ("," + ws(rng)).join(arquetipo(rng) for _ in range(rng.randint(0, 3))) + ws(rng) + "]"
    pas = "[" + ws(rng) + ("," + ws(rng)).join(pasaje(rng, implicit) for _ in range(rng.randint(0, 3))) + ws(rng) + "]"
    body = record(rng, "Corpus", ["arquetipos: " + arqs, "pasajes: " + pas])
    return (ws(rng) + header + body + ws(rng)).encode("utf-8")


def mutate(rng, doc):
    b = bytearray(doc)
    at = rng.randint(0, len(b))
    kind = rng.randint(0, 7)
    if kind == 0 and b:
        i = rng.randrange(len(b))
        b[i] ^= 1 << rng.randrange(8)
    elif kind == 1:
        b[at:at] = rng.choice([b"(", b"[", b"{", b'"', b"\\", b"/*"])
    elif kind == 2:
        del b[at:]
    elif kind == 3:
        b[at:at] = rng.choice([b"(", b"[", b"{"]) * rng.randint(1, 300)
    elif kind == 4:
        b[at:at] = bytes([rng.randint(0x80, 0xFF)])
    elif kind == 5 and b:
        del b[rng.randrange(len(b))]
    elif kind == 6:
        # balanced nesting around the limit in an ignored field
        n = rng.randint(120, 135)
        close = b.rfind(b")")
        if close > 0:
            b[close:close] = b", nota: " + b"[" * n + b"]" * n
    else:
        b[at:at] = rng.choice([b"\\b", b"\\f", b"\\u{D800}", b"\\u{110000}", b"1e39", b"u8", b"'", b"r#", b",,"])
    return bytes(b)


def escape(data):
    out = []
    for c in data:
        if 0x20 <= c < 0x7F and c != 0x5C:
            out.append(chr(c))
        else:
            out.append("\\x%02X" % c)
    return "".join(out)


def ask(program, args, docs):
    framed = b"".join(str(len(d)).encode() + b"\n" + d + b"\n" for d in docs)
    out = subprocess.run([program] + args, input=framed, capture_output=True, check=True).stdout
    answers, i = [], 0
    while i < len(out):
        nl = out.index(b"\n", i)
        tag, n = out[i:nl].split(b" ")
        n = int(n)
        answers.append((tag.decode(), out[nl + 1:nl + 1 + n]))
        i = nl + 1 + n + 1
    return answers


def write_read_answers(program, path, title, docs):
    with open(path, "w") as f:
        f.write("# " + title + "; see platform/ron/tests/generate_fixtures.sh\n")
        for d, (tag, body) in zip(docs, ask(program, ["read"], docs)):
            f.write("D " + escape(d) + "\nA " + tag + " " + escape(body) + "\n")


def corpus_fixtures(program, corpus_data):
    global SHARED_ONLY, CANONICAL_ONLY
    SHARED_ONLY, CANONICAL_ONLY = False, True
    docs = []
    for s in range(CORPUS_SEEDS):
        rng = random.Random(9000 + s)
        if s % 2 == 1:
            SHARED_ONLY = True  # half the seeds within the alphabet both writers share
        seed_doc = document(rng)
        SHARED_ONLY = False
        docs.append(seed_doc)
        docs.extend(mutate(rng, seed_doc) for _ in range(CORPUS_MUTATIONS))
    write_read_answers(program, corpus_data + "/reference_corpus.txt",
                       "ron 0.7.1 read as a corpus and written compactly, canonical keys", docs)
    table = open(corpus_data + "/arquetipos_tabla.ron", "rb").read().strip()
    (tag, body), = ask(program, ["envoltura", "4"], [table])
    assert tag == "OK", body
    with open(corpus_data + "/reference_arquetipos.ron", "wb") as f:
        f.write(body)


def main():
    program, data, corpus_data = sys.argv[1], sys.argv[2], sys.argv[3]
    seeds, docs = [], []
    for s in range(SEEDS):
        rng = random.Random(1000 + s)
        seed_doc = document(rng)
        seeds.append(seed_doc)
        docs.append(seed_doc)
        docs.extend(mutate(rng, seed_doc) for _ in range(MUTATIONS))
    write_read_answers(program, data + "/reference_read.txt", "ron 0.7.1 read as a corpus and written compactly", docs)
    global SHARED_ONLY
    SHARED_ONLY = True
    extra = [document(random.Random(5000 + s)) for s in range(PRETTY_EXTRA)]
    candidates = seeds + extra
    readable = [d for d, (tag, _) in zip(candidates, ask(program, ["read"], candidates)) if tag == "OK"]
    pretty = [ask(program, ["pretty", str(n)], readable) for n in range(1, 6)]
    with open(data + "/reference_pretty.txt", "w") as f:
        f.write("# ron 0.7.1 pretty output at depth limits 1 to 5; see generate_fixtures.sh\n")
        for i, d in enumerate(readable):
            f.write("D " + escape(d) + "\n")
            for n in range(5):
                f.write("P%d %s\n" % (n + 1, escape(pretty[n][i][1])))
    corpus_fixtures(program, corpus_data)


main()

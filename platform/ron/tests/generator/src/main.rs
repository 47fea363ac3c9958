// Answers of the format's reference reader and writer (ron 0.7.1) for the
// fixture documents. Reads documents framed as "<byte count>\n<bytes>\n" on
// standard input and writes one answer per document in the same framing,
// prefixed "OK " or "ERR ":
//
//   read            the document read as a corpus, written back compactly
//   pretty N        the same, written pretty with depth limit N
//   envoltura N     the document read as an archetype wrapper, written
//                   pretty with depth limit N
use serde::{Deserialize, Serialize};
use std::collections::BTreeMap;
use std::io::{self, BufRead, Read, Write};

#[allow(non_camel_case_types)]
#[derive(Serialize, Deserialize)]
enum TipoArquetipo {
    planeta,
    signo,
    casa,
    aspecto,
}

#[allow(non_camel_case_types)]
#[derive(Serialize, Deserialize)]
enum Dominio {
    vital,
    social,
    psiquico,
}

#[derive(Serialize, Deserialize)]
struct Arquetipo {
    nombre: String,
    tipo: TipoArquetipo,
    perfil: BTreeMap<String, f32>,
}

#[derive(Serialize, Deserialize)]
struct Pasaje {
    combinacion: String,
    texto: String,
    fuente: String,
    #[serde(default)]
    perfil: BTreeMap<String, f32>,
    #[serde(default)]
    dominio: Option<Dominio>,
}

#[derive(Serialize, Deserialize)]
struct Corpus {
    arquetipos: Vec<Arquetipo>,
    pasajes: Vec<Pasaje>,
}

#[derive(Serialize, Deserialize)]
struct Envoltura {
    arquetipos: Vec<Arquetipo>,
}

fn pretty(depth: usize) -> ron::ser::PrettyConfig {
    ron::ser::PrettyConfig::new()
        .depth_limit(depth)
        .new_line("\n".to_string())
        .indentor("    ".to_string())
}

fn answer(mode: &str, depth: usize, doc: &[u8]) -> Result<String, String> {
    let text = |r: Result<String, ron::Error>| r.map_err(|e| e.to_string());
    match mode {
        "read" => {
            let c: Corpus = ron::de::from_bytes(doc).map_err(|e| e.to_string())?;
            text(ron::to_string(&c))
        }
        "pretty" => {
            let c: Corpus = ron::de::from_bytes(doc).map_err(|e| e.to_string())?;
            text(ron::ser::to_string_pretty(&c, pretty(depth)))
        }
        "envoltura" => {
            let e: Envoltura = ron::de::from_bytes(doc).map_err(|e| e.to_string())?;
            text(ron::ser::to_string_pretty(&e, pretty(depth)))
        }
        _ => Err(format!("unknown mode {}", mode)),
    }
}

fn main() {
    let args: Vec<String> = std::env::args().collect();
    let mode = args.get(1).map(String::as_str).unwrap_or("read").to_string();
    let depth: usize = args.get(2).and_then(|d| d.parse().ok()).unwrap_or(usize::MAX);
    let stdin = io::stdin();
    let mut input = stdin.lock();
    let out = io::stdout();
    let mut out = out.lock();
    loop {
        let mut count = String::new();
        if input.read_line(&mut count).unwrap() == 0 {
            break;
        }
        let n: usize = count.trim().parse().expect("byte count");
        let mut doc = vec![0u8; n + 1];
        input.read_exact(&mut doc).unwrap();
        doc.truncate(n);
        let (tag, body) = match answer(&mode, depth, &doc) {
            Ok(s) => ("OK", s),
            Err(e) => ("ERR", e),
        };
        write!(out, "{} {}\n{}\n", tag, body.len(), body).unwrap();
    }
}

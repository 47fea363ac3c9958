//! Cálculos de posiciones para una carta: tipos genéricos, vidas, macros.

use std::collections::HashMap;
use std::fmt;

/// Un ángulo en grados, siempre reducido a [0, 360).
#[derive(Debug, Clone, Copy, PartialEq)]
pub struct Grados(pub f64);

impl Grados {
    pub fn nuevo(valor: f64) -> Self {
        let mut v = valor % 360.0;
        if v < 0.0 {
            v += 360.0;
        }
        Grados(v)
    }

    pub fn signo(&self) -> usize {
        (self.0 / 30.0) as usize
    }
}

impl fmt::Display for Grados {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "{:.2}°", self.0)
    }
}

/* Un comentario de bloque
   que ocupa varias líneas. */
pub trait Cuerpo {
    fn nombre(&self) -> &str;
    fn longitud(&self, jd: f64) -> Grados;
}

pub struct Planeta<'a> {
    nombre: &'a str,
    periodo: f64,
    fase: f64,
}

impl<'a> Planeta<'a> {
    pub const fn new(nombre: &'a str, periodo: f64, fase: f64) -> Self {
        Planeta { nombre, periodo, fase }
    }
}

impl<'a> Cuerpo for Planeta<'a> {
    fn nombre(&self) -> &str {
        self.nombre
    }

    fn longitud(&self, jd: f64) -> Grados {
        Grados::nuevo(self.fase + 360.0 * jd / self.periodo)
    }
}

macro_rules! planetas {
    ($($n:expr => $p:expr),* $(,)?) => {
        vec![$(Planeta::new($n, $p, 0.0)),*]
    };
}

#[derive(Debug)]
pub enum Error {
    SinCuerpos,
    Fuera { jd: f64 },
}

impl fmt::Display for Error {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match self {
            Error::SinCuerpos => write!(f, "no hay cuerpos"),
            Error::Fuera { jd } => write!(f, "fecha fuera de rango: {jd}"),
        }
    }
}

pub fn posiciones<'b, C: Cuerpo + ?Sized>(cuerpos: &'b [Box<C>], jd: f64) -> Result<Vec<(&'b str, Grados)>, Error> {
    if cuerpos.is_empty() {
        return Err(Error::SinCuerpos);
    }
    if !(0.0..=5_000_000.0).contains(&jd) {
        return Err(Error::Fuera { jd });
    }
    Ok(cuerpos.iter().map(|c| (c.nombre(), c.longitud(jd))).collect())
}

pub fn por_signo<T, F>(items: &[T], clave: F) -> HashMap<usize, Vec<&T>>
where
    F: Fn(&T) -> usize,
{
    let mut mapa: HashMap<usize, Vec<&T>> = HashMap::new();
    for item in items {
        mapa.entry(clave(item)).or_default().push(item);
    }
    mapa
}

pub const PLANTILLA: &str = r#"{"cuerpo": "sol", "nota": "un \"texto\""}"#;
pub const BYTES: &[u8] = b"abc\x00";
pub static ESCAPES: &str = "línea\n\tsangrada \u{00e9}";

pub struct Cache<K, V> {
    datos: HashMap<K, V>,
    aciertos: u64,
}

impl<K: std::hash::Hash + Eq + Clone, V: Clone> Cache<K, V> {
    pub fn new() -> Self {
        Cache { datos: HashMap::new(), aciertos: 0 }
    }

    pub fn obtener_o<F: FnOnce() -> V>(&mut self, k: &K, f: F) -> V {
        if let Some(v) = self.datos.get(k) {
            self.aciertos += 1;
            return v.clone();
        }
        let v = f();
        self.datos.insert(k.clone(), v.clone());
        v
    }

    pub fn aciertos(&self) -> u64 {
        self.aciertos
    }
}

impl<K: std::hash::Hash + Eq + Clone, V: Clone> Default for Cache<K, V> {
    fn default() -> Self {
        Self::new()
    }
}

pub fn resumen(jd: f64) -> String {
    let cuerpos: Vec<Box<Planeta<'static>>> = planetas!["Mercurio" => 87.97, "Venus" => 224.7, "Marte" => 686.98]
        .into_iter()
        .map(Box::new)
        .collect();
    let mut salida = String::new();
    match posiciones(&cuerpos, jd) {
        Ok(lista) => {
            for (nombre, g) in lista {
                salida += &format!("{nombre}: {g} (signo {})\n", g.signo());
            }
        }
        Err(e) => salida.push_str(&e.to_string()),
    }
    let total: u32 = (1..=12).filter(|n| n % 2 == 0).sum();
    salida += &total.to_string();
    salida
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn reduce() {
        assert_eq!(Grados::nuevo(-30.0).0, 330.0);
        assert!(resumen(10.0).contains("Venus"));
    }
}

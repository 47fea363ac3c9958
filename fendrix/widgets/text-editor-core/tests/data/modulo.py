"""Lectura de cartas: clases, corrutinas, decoradores y cadenas f."""

from __future__ import annotations

import asyncio
import functools
import math
from dataclasses import dataclass, field
from typing import Callable, Iterable, Optional

SIGNOS = ("aries", "tauro", "géminis", "cáncer", "leo", "virgo",
          "libra", "escorpio", "sagitario", "capricornio", "acuario", "piscis")


def memo(func: Callable) -> Callable:
    """Guarda los resultados por argumentos."""
    cache: dict = {}

    @functools.wraps(func)
    def envoltura(*args, **kwargs):
        clave = (args, tuple(sorted(kwargs.items())))
        if clave not in cache:
            cache[clave] = func(*args, **kwargs)
        return cache[clave]

    return envoltura


@dataclass(frozen=True)
class Grados:
    valor: float

    def __post_init__(self) -> None:
        object.__setattr__(self, "valor", self.valor % 360.0)

    @property
    def signo(self) -> str:
        return SIGNOS[int(self.valor // 30)]

    def __str__(self) -> str:
        return f"{self.valor:.2f}° en {self.signo!r}"


@dataclass
class Año:
    numero: int
    notas: list[str] = field(default_factory=list)

    def es_bisiesto(self) -> bool:
        n = self.numero
        return n % 4 == 0 and (n % 100 != 0 or n % 400 == 0)


class Cuerpo:
    """Un cuerpo con periodo y fase."""

    def __init__(self, nombre: str, periodo: float, fase: float = 0.0) -> None:
        self.nombre = nombre
        self.periodo = periodo
        self.fase = fase

    def longitud(self, jd: float) -> Grados:
        return Grados(self.fase + 360.0 * jd / self.periodo)

    def __repr__(self) -> str:
        return f"Cuerpo({self.nombre!r}, {self.periodo})"


class Luna(Cuerpo):
    def __init__(self) -> None:
        super().__init__("Luna", 27.321661, fase=218.3)

    def longitud(self, jd: float) -> Grados:
        base = super().longitud(jd)
        return Grados(base.valor + 6.29 * math.sin(math.radians(jd * 13.06)))


@memo
def posiciones(jd: float, cuerpos: tuple[Cuerpo, ...]) -> dict[str, Grados]:
    return {c.nombre: c.longitud(jd) for c in cuerpos}


def por_signo(items: Iterable[Grados]) -> dict[str, int]:
    conteo: dict[str, int] = {}
    for g in items:
        conteo[g.signo] = conteo.get(g.signo, 0) + 1
    return conteo


async def calcular(jd: float, demora: float = 0.0) -> list[str]:
    await asyncio.sleep(demora)
    cuerpos = (Cuerpo("Mercurio", 87.97), Cuerpo("Venus", 224.7), Luna())
    resultado = posiciones(jd, cuerpos)
    return [f"{nombre}: {g}" for nombre, g in sorted(resultado.items())]


async def varias(fechas: list[float]) -> list[list[str]]:
    tareas = [asyncio.create_task(calcular(jd)) for jd in fechas]
    return await asyncio.gather(*tareas)


def buscar(nombre: str, cuerpos: list[Cuerpo]) -> Optional[Cuerpo]:
    for c in cuerpos:
        if c.nombre.lower() == nombre.lower():
            return c
    return None


def informe(jd: float, *, Clave: str = "x", detalle: bool = False) -> str:
    lineas = asyncio.run(calcular(jd))
    cabecera = f"Informe {Clave} para JD {jd:>12.4f}"
    if detalle:
        lineas.append(f"total: {len(lineas)} cuerpos, {sum(len(l) for l in lineas)} letras")
    texto = """Notas:
  - generado automáticamente
"""
    return "\n".join([cabecera, *lineas, texto])


def clasificar(valores: list[int]) -> tuple[list[int], list[int]]:
    pares, impares = [], []
    for v in valores:
        (pares if v % 2 == 0 else impares).append(v)
    return pares, impares


def primero(valores: list[int]) -> int | None:
    match valores:
        case []:
            return None
        case [x, *_]:
            return x


class Registro:
    contador = 0

    def __init__(self) -> None:
        self.entradas: list[tuple[str, float]] = []

    def añadir(self, texto: str, peso: float = 1.0) -> "Registro":
        Registro.contador += 1
        self.entradas.append((texto, peso))
        return self

    def total(self) -> float:
        return sum(p for _, p in self.entradas)

    def __len__(self) -> int:
        return len(self.entradas)

    def __iter__(self):
        yield from self.entradas


def main() -> None:
    reg = Registro().añadir("uno").añadir("dos", peso=2.5)
    print(informe(2451545.0, Clave="J2000", detalle=True))
    print(len(reg), reg.total(), primero([3, 4]), clasificar(list(range(10))))
    try:
        print(Año(2024).es_bisiesto(), buscar("venus", [Cuerpo("Venus", 224.7)]))
    except (ValueError, KeyError) as e:
        print(f"error: {e!s}")
    finally:
        print(True, False, None)


if __name__ == "__main__":
    main()

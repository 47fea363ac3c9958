// The two built-in texts of a fresh start, kept in the source so that a first
// run needs no file beside the program.

#include "velmor_app_fendrix/arranque.hpp"

namespace velmor_app_fendrix::arranque {

// The raw-string delimiter "ron" lets the text hold quotes and parentheses unescaped; the literal
// ends only at a closing parenthesis followed by ron and a quote, so that sequence must not appear
// inside. The lines starting with // here are part of the text, not C++ comments, and reach
// whoever reads the view. The text starts right after the opening parenthesis, so there is no
// blank first line. The three archetypes are exactly the names the sample passages combine: mars,
// saturn and virgo. Two passages leave out dominio and the third writes it as Some(psiquico), so
// both forms are shown. The view points at static storage and stays valid for the whole run.
const std::string_view kPlantillaCorpus = R"ron(// Plantilla del corpus de interpretación de Velmor.
//
// Copia este archivo como "corpus.ron" en el directorio de datos de Velmor
// ("velmor" dentro de XDG_DATA_HOME, o ~/.local/share/velmor) y reemplaza los
// ejemplos por tus propios textos, cada uno con su cita y su autor.
//
// Tus archivos se suman a los corpus generados que encuentres a su lado: no
// los reemplazan. Esta plantilla solo se usa cuando no hay ningún corpus en
// el disco.
//
// Las claves de los pasajes:
//   "mars·virgo"          un planeta en un signo
//   "mars@c6"             un planeta en una casa
//   "@c6"                 una casa
//   "*mars"               un planeta
//   "mars square saturn"  un aspecto entre dos planetas (en cualquier orden)
//   "gr:sun>moon"         una dirección; "asc:mars·leo", una posición ascensional
// Cada pasaje lleva su texto y su fuente; el dominio (vital, social o
// psiquico) y el perfil son optativos.
(
    arquetipos: [
        (nombre: "mars", tipo: planeta, perfil: {"accion": 0.9, "deseo": 0.7, "agresion": 0.5}),
        (nombre: "saturn", tipo: planeta, perfil: {"estructura": 0.9, "limite": 0.8, "miedo": 0.5}),
        (nombre: "virgo", tipo: signo, perfil: {"precision": 0.9, "servicio": 0.6, "ansiedad": 0.4}),
    ],
    pasajes: [
        (
            combinacion: "mars·virgo",
            texto: "La energía marciana se vuelve cirujana: actúa con método, corrige, perfecciona. El impulso ya no arrasa, disecciona.",
            fuente: "plantilla — reemplaza por tu cita y su autor",
        ),
        (
            combinacion: "mars@c6",
            texto: "El deseo se descarga en el trabajo cotidiano y en el cuidado del cuerpo. Riesgo de agotamiento por exceso de tarea.",
            fuente: "plantilla — reemplaza por tu cita y su autor",
        ),
        (
            combinacion: "mars square saturn",
            texto: "Acción y freno tironean a la vez. La frustración, con los años, forja una voluntad templada.",
            fuente: "plantilla — reemplaza por tu cita y su autor",
            dominio: Some(psiquico),
        ),
    ],
)
)ron";

// A dot orbiting the centre once per loop over a slowly pulsing ring.
const std::string_view kAnimacionVacia = R"json({
  "v": "5.7.0", "fr": 30, "ip": 0, "op": 90, "w": 240, "h": 240, "nm": "velmor-empty", "ddd": 0, "assets": [],
  "layers": [
    {
      "ddd": 0, "ind": 1, "ty": 4, "nm": "punto", "sr": 1, "ip": 0, "op": 90, "st": 0, "bm": 0,
      "ks": {
        "o": {"a": 0, "k": 100},
        "r": {"a": 1, "k": [
          {"t": 0, "s": [0], "i": {"x": [0.5], "y": [1]}, "o": {"x": [0.5], "y": [0]}},
          {"t": 90, "s": [360]}
        ]},
        "p": {"a": 0, "k": [120, 120, 0]},
        "a": {"a": 0, "k": [0, 0, 0]},
        "s": {"a": 0, "k": [100, 100, 100]}
      },
      "shapes": [
        {"ty": "gr", "nm": "punto", "it": [
          {"ty": "el", "nm": "círculo", "p": {"a": 0, "k": [0, -74]}, "s": {"a": 0, "k": [22, 22]}},
          {"ty": "fl", "nm": "relleno", "c": {"a": 0, "k": [0.56, 0.62, 0.95, 1]}, "o": {"a": 0, "k": 100}, "r": 1},
          {"ty": "tr", "p": {"a": 0, "k": [0, 0]}, "a": {"a": 0, "k": [0, 0]}, "s": {"a": 0, "k": [100, 100]},
           "r": {"a": 0, "k": 0}, "o": {"a": 0, "k": 100}}
        ]}
      ]
    },
    {
      "ddd": 0, "ind": 2, "ty": 4, "nm": "anillo", "sr": 1, "ip": 0, "op": 90, "st": 0, "bm": 0,
      "ks": {
        "o": {"a": 1, "k": [
          {"t": 0, "s": [85], "i": {"x": [0.5], "y": [1]}, "o": {"x": [0.5], "y": [0]}},
          {"t": 45, "s": [30], "i": {"x": [0.5], "y": [1]}, "o": {"x": [0.5], "y": [0]}},
          {"t": 90, "s": [85]}
        ]},
        "r": {"a": 0, "k": 0},
        "p": {"a": 0, "k": [120, 120, 0]},
        "a": {"a": 0, "k": [0, 0, 0]},
        "s": {"a": 0, "k": [100, 100, 100]}
      },
      "shapes": [
        {"ty": "gr", "nm": "anillo", "it": [
          {"ty": "el", "nm": "círculo", "p": {"a": 0, "k": [0, 0]}, "s": {"a": 0, "k": [132, 132]}},
          {"ty": "st", "nm": "trazo", "c": {"a": 0, "k": [0.42, 0.48, 0.80, 1]}, "o": {"a": 0, "k": 100},
           "w": {"a": 0, "k": 5}, "lc": 2, "lj": 2},
          {"ty": "tr", "p": {"a": 0, "k": [0, 0]}, "a": {"a": 0, "k": [0, 0]}, "s": {"a": 0, "k": [100, 100]},
           "r": {"a": 0, "k": 0}, "o": {"a": 0, "k": 100}}
        ]}
      ]
    }
  ]
})json";

}  // namespace velmor_app_fendrix::arranque

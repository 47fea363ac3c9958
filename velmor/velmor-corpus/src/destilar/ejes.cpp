// The reading axes and their keyword stems, Spanish and English.

#include <algorithm>

#include "velmor_corpus/destilar.hpp"

namespace velmor_corpus::destilar {

namespace {

using Stems = std::vector<std::string>;

// The source lists as written; nueva sorts them and drops the repeats.
const Stems kMaterial = {"dinero", "posesion", "recurso", "bien", "material", "riqueza", "ahorro", "comprar",
                         "consumo", "financ", "abundancia", "money", "possess", "wealth", "income", "riches",
                         "propert", "purchase", "gains", "substance"};
// "sociab" is kept narrow so that "sociable" counts here, while "social" and "sociedad" match only
// stems of kPublico.
const Stems kVinculo = {"pareja", "socio", "matrimonio", "otro", "vincul", "relacion", "union", "compan",
                        "compañer", "companer", "amigo", "ajen", "sociab", "partner", "marriage", "spouse",
                        "relation", "associat", "friend"};
// "organo" and "organs" are long enough to leave out words such as "organizar", which a bare
// "organ" would take in.
const Stems kCuerpo = {"cuerpo", "salud", "fisic", "vital", "energia", "enferm", "sangre", "organo", "body",
                       "health", "physic", "vital", "disease", "illness", "blood", "sickness", "organs",
                       "constitution"};
// Stems match only the beginning of a word, so "mente" does not pick up adverbs such as
// "lentamente".
const Stems kMente = {"mente", "idea", "pensa", "comunica", "aprend", "estudi", "intelig", "razon", "curios",
                      "lenguaje", "mind", "think", "thought", "communicat", "learn", "study", "intellect",
                      "reason", "mental", "speech"};
// Overlapping stems are harmless to the profile: "disciplina" begins with both "disciplin" and
// "discipl" but cuenta_eje adds 1. por_que lists it under each.
const Stems kLimite = {"limit", "disciplin", "estructur", "deber", "restric", "control", "norma", "obedien",
                       "rigid", "obstacl", "limit", "discipl", "restrain", "delay", "caution", "denial", "privation",
                       "endur", "sober"};
// "abundan" overlaps "abundancia" in kMaterial, so that word raises both axes.
const Stems kExpansion = {"expan", "crec", "viaj", "extranjer", "filosof", "abundan", "libertad", "frontera",
                          "abrir", "imagina", "expan", "growth", "travel", "foreign", "philosoph", "journey",
                          "increase", "liberty", "voyage"};
const Stems kTransformacion = {"transform", "muerte", "renac", "profund", "crisis", "secret", "oculto", "legac",
                               "transform", "death", "regenerat", "occult", "hidden", "inherit", "mystic",
                               "transmut", "esoteric"};
const Stems kOrigen = {"familia", "hogar", "padre", "madre", "raiz", "infancia", "herencia", "ancestr", "arraig",
                       "domestic", "family", "home", "father", "mother", "roots", "childhood", "ancest",
                       "domestic", "parent", "hereditary"};
const Stems kPublico = {"publico", "carrera", "reconoc", "prestigio", "profesion", "honor", "poder",
                        "ambicion", "jerarqu", "sociedad", "public", "career", "fame", "honour", "profession",
                        "reputat", "ambition", "author", "dignit", "social"};
// afecto with the four stems that ejes_por_defecto moves to impulso.
const Stems kAfecto = {"amor", "afecto", "emocion", "sentim", "placer", "disfrut", "goce", "love", "affection",
                       "emotion", "feeling", "pleasure", "romance", "beauty", "artist", "creativ", "deseo",
                       "pasion", "desire", "passion"};
// "acci" takes in the Spanish "accion" once its accent is folded; the English "action" needs its
// own entry.
const Stems kImpulsoPropios = {"impuls", "empuj", "acci", "lucha", "pelea", "furia", "arrojo", "coraje",
                               "anger", "fight", "force", "action", "strife", "courage", "impulse", "aggress",
                               "quarrel", "violen", "conquer", "assert", "combat"};
// Each of these must also stand in kAfecto. One that did not would be added to impulso without
// being taken from anywhere.
const Stems kMovidos = {"pasion", "passion", "desire", "deseo"};

}  // namespace

// Takes the stems by value, so sorting leaves the shared lists above untouched. The sort must
// precede unique, which only removes neighbours; a repeat left in would appear twice in por_que
// and inflate that axis total.
Dimension Dimension::nueva(std::string_view nombre, std::vector<std::string> raices) {
  std::sort(raices.begin(), raices.end());
  raices.erase(std::unique(raices.begin(), raices.end()), raices.end());
  return {std::string(nombre), std::move(raices)};
}

// Ten axes, with the four movable stems still under afecto. The names become the keys of every
// profile, so renaming one detaches it from profiles already written. The stem lists are built at
// program start, so call this only after static initialisation.
std::vector<Dimension> ejes_sin_impulso() {
  return {Dimension::nueva("material", kMaterial), Dimension::nueva("vinculo", kVinculo),
          Dimension::nueva("cuerpo", kCuerpo),     Dimension::nueva("mente", kMente),
          Dimension::nueva("limite", kLimite),     Dimension::nueva("expansion", kExpansion),
          Dimension::nueva("transformacion", kTransformacion), Dimension::nueva("origen", kOrigen),
          Dimension::nueva("publico", kPublico),   Dimension::nueva("afecto", kAfecto)};
}

// Builds eleven axes from the ten: the stems in kMovidos leave afecto and join impulso, so
// "passion" raises one axis and not both.
std::vector<Dimension> ejes_por_defecto() {
  Stems afecto;
  for (const std::string& s : kAfecto) {
    if (std::find(kMovidos.begin(), kMovidos.end(), s) == kMovidos.end()) afecto.push_back(s);
  }
  Stems impulso = kImpulsoPropios;
  impulso.insert(impulso.end(), kMovidos.begin(), kMovidos.end());
  std::vector<Dimension> ejes = ejes_sin_impulso();
  for (Dimension& d : ejes) {
    // Found by name: if ejes_sin_impulso renamed this axis, no entry would be replaced and the
    // moved stems would count in both places.
    if (d.nombre == "afecto") d = Dimension::nueva("afecto", afecto);
  }
  ejes.push_back(Dimension::nueva("impulso", impulso));
  return ejes;
}

}  // namespace velmor_corpus::destilar

#pragma once
// velmor_app_fendrix::corpus_propio — the user's own files in the data
// directory: interpretation corpus documents, the questions by house of the
// rectification panel; and the built-in vocabulary of the houses.
//
//   directorio()          "velmor" in XDG_DATA_HOME when that is absolute, else in
//                         HOME/.local/share; none without either (an empty HOME
//                         counts as unset: no directory relative to wherever the
//                         program was started)
//   cargar()              "corpus.ron", then "corpus-vavavozov.ron", appended in
//                         that order (nothing de-duplicated); none when neither parses
//   con_vocabulario(c)    c with the built-in vocabulary's twelve house passages appended
//   preguntas_por_casa()  "preguntas-por-casa.json": house number → its questions in
//                         file order; read on every call
//
// Files are read whole (platform_atomic_file::read_whole: a FIFO, device or
// directory is refused at once, never waited on) and must be UTF-8. An absent
// file is skipped silently; any other failure, and a document that does not
// parse, is written through the framework's notice writer, "velmor · corpus
// {path}: no se pudo leer — {reason}" (or "velmor · preguntas …"), and the
// file is skipped. An unparsable vocabulary writes "velmor: vocabulario.ron
// ilegible ({reason}) — se sigue sin él" on standard error and adds nothing.
// Runs on the caller's thread; reads the environment, shares nothing.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "velmor_corpus/corpus.hpp"

namespace velmor_app_fendrix::corpus_propio {

std::optional<std::filesystem::path> directorio();
std::optional<velmor_corpus::Corpus> cargar();
velmor_corpus::Corpus con_vocabulario(velmor_corpus::Corpus corpus);
std::map<std::uint8_t, std::vector<std::string>> preguntas_por_casa();

}  // namespace velmor_app_fendrix::corpus_propio

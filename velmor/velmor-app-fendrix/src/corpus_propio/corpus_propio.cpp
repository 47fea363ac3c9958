// The user's corpus files, the built-in vocabulary and the questions by house.
#include "velmor_app_fendrix/corpus_propio.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <system_error>

#include <fmt/format.h>

#include "detail/corpus_propio.hpp"
#include "fendrix_hal/aviso.hpp"
#include "platform_atomic_file/atomic_file.hpp"
#include "platform_json/json.hpp"
#include "platform_json/read.hpp"
#include "platform_unicode/utf8.hpp"

// These two symbols bracket the embedded vocabulary: the second one marks the position just past
// the last byte. The length comes from their difference, so the data needs no terminating zero.
extern "C" const unsigned char velmor_app_fendrix_vocabulario[];
extern "C" const unsigned char velmor_app_fendrix_vocabulario_end[];

namespace velmor_app_fendrix::corpus_propio {

namespace {

using velmor_corpus::Corpus;

// The value is copied into a string, so a later change to the environment does not reach it. An
// unset variable gives none but a variable set to nothing gives an empty string, and callers have
// to rule that out themselves.
std::optional<std::string> entorno(const char* nombre) {
  const char* v = std::getenv(nombre);
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

// Why a present file was not read, in the notice's words.
std::string razon(const std::error_code& e) {
  // A directory can be reported either by the file library's own code or by the system's, and both
  // get the same words.
  if (e == platform_atomic_file::not_regular_file() || e == std::errc::is_a_directory) return "no es un archivo común";
  if (e == platform_atomic_file::too_large()) return "es demasiado grande";
  return e.message();
}

// The file's text; the error is none for an absent file (skipped silently),
// else the reason it could not be read.
std::expected<std::string, std::optional<std::string>> texto_de_archivo(const std::filesystem::path& ruta) {
  auto bytes = platform_atomic_file::read_whole(ruta);
  if (!bytes) {
    // The error is itself an optional, so callers make two tests: whether there is text, and if
    // not, whether there is a reason to show.
    if (bytes.error() == std::errc::no_such_file_or_directory) return std::unexpected(std::nullopt);
    return std::unexpected(razon(bytes.error()));
  }
  // The encoding is checked here, before either parser sees the text.
  if (!platform_unicode::is_well_formed_utf8(*bytes)) return std::unexpected(std::string("UTF-8 inválido"));
  return std::move(*bytes);
}

// Appends b after what a already holds, keeping both orders. The elements of b are moved from, so
// b is not to be read afterwards.
template <class T>
void anexar(std::vector<T>& a, std::vector<T>&& b) {
  a.insert(a.end(), std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()));
}

// A member name as a house number: an optional "+", then decimal digits
// (leading zeros allowed), at most 255.
std::optional<std::uint8_t> numero_de_casa(std::string_view nombre) {
  // At most one sign is dropped: "+7" gives 7, while a bare "+" becomes empty and is refused on
  // the next line.
  if (nombre.starts_with('+')) nombre.remove_prefix(1);
  if (nombre.empty()) return std::nullopt;
  unsigned valor = 0;
  for (const char c : nombre) {
    if (c < '0' || c > '9') return std::nullopt;
    valor = valor * 10 + static_cast<unsigned>(c - '0');
    // Testing after every digit keeps the number from overflowing however long the name is, since
    // valor never exceeds 255 × 10 + 9. "007" gives 7, and "256" is refused at its last digit.
    if (valor > 255) return std::nullopt;
  }
  return static_cast<std::uint8_t>(valor);
}

}  // namespace

std::optional<std::filesystem::path> directorio() {
  // An empty or relative XDG_DATA_HOME counts as unset, since neither makes an absolute path, and
  // HOME is tried next.
  if (const auto xdg = entorno("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
    return std::filesystem::path(*xdg) / "velmor";
  }
  if (const auto home = entorno("HOME"); home && !home->empty()) {
    return std::filesystem::path(*home) / ".local/share" / "velmor";
  }
  return std::nullopt;
}

// The two files are independent: one that is absent or unreadable is passed over and the other
// still counts. None means that neither could be parsed, which differs from a corpus that parsed
// and is empty.
std::optional<Corpus> cargar() {
  const auto dir = directorio();
  if (!dir) return std::nullopt;
  Corpus corpus;
  bool alguno = false;
  // The order of the names is the order of the result: entries of the first file precede those of
  // the second.
  for (const char* nombre : {"corpus.ron", "corpus-vavavozov.ron"}) {
    const std::filesystem::path ruta = *dir / nombre;
    auto texto = texto_de_archivo(ruta);
    if (!texto) {
      if (texto.error()) fendrix_hal::aviso::escribir("velmor · corpus {}: no se pudo leer — {}", ruta.string(), *texto.error());
      continue;
    }
    auto leido = Corpus::desde_ron(*texto);
    if (!leido) {
      fendrix_hal::aviso::escribir("velmor · corpus {}: no se pudo leer — {}", ruta.string(), leido.error());
      continue;
    }
    anexar(corpus.arquetipos, std::move(leido->arquetipos));
    anexar(corpus.pasajes, std::move(leido->pasajes));
    alguno = true;
  }
  if (!alguno) return std::nullopt;
  return corpus;
}

Corpus con_vocabulario(Corpus corpus) { return detail::con_vocabulario_de(std::move(corpus), detail::vocabulario()); }

// The file is taken whole or not at all: one value of the wrong shape empties the result, even
// when the members before it were good.
std::map<std::uint8_t, std::vector<std::string>> preguntas_por_casa() {
  const auto dir = directorio();
  if (!dir) return {};
  const std::filesystem::path ruta = *dir / "preguntas-por-casa.json";
  const auto aviso = [&](const std::string& por_que) {
    fendrix_hal::aviso::escribir("velmor · preguntas {}: no se pudo leer — {}", ruta.string(), por_que);
  };
  auto texto = texto_de_archivo(ruta);
  if (!texto) {
    if (texto.error()) aviso(*texto.error());
    return {};
  }
  // Of a name met twice the later member wins (the reader's option).
  auto documento = platform_json::parse(*texto, platform_json::ParseOptions{true});
  if (!documento) {
    aviso(platform_json::display(documento.error()));
    return {};
  }
  const auto* miembros = documento->get<platform_json::Value::Object>();
  if (miembros == nullptr) {
    aviso(platform_json::display(platform_json::detail::invalid_type(*documento, "a map")));
    return {};
  }
  // Every value must be a list of texts, those of dropped names too.
  std::map<std::string, std::vector<std::string>> por_nombre;
  for (const auto& m : *miembros) {
    std::vector<std::string> preguntas;
    if (auto r = platform_json::json_read(m.value, preguntas); !r) {
      aviso(platform_json::display(r.error()));
      return {};
    }
    por_nombre[m.key] = std::move(preguntas);
  }
  // By name in byte order, so that of names of one number the last wins.
  std::map<std::uint8_t, std::vector<std::string>> out;
  // Names that are not numbers up to 255 are dropped without a notice. "+" sorts before the digits
  // and "0" before "1", so of "+1", "01" and "1" the questions under "1" stay.
  for (auto& [nombre, preguntas] : por_nombre) {
    if (const auto casa = numero_de_casa(nombre)) out[*casa] = std::move(preguntas);
  }
  return out;
}

namespace detail {

std::string_view vocabulario() {
  const auto n = static_cast<std::size_t>(velmor_app_fendrix_vocabulario_end - velmor_app_fendrix_vocabulario);
  return {reinterpret_cast<const char*>(velmor_app_fendrix_vocabulario), n};
}

Corpus con_vocabulario_de(Corpus corpus, std::string_view documento) {
  // A vocabulary that does not parse costs one line on stderr, and the corpus comes back as it was
  // given.
  auto vocabulario = Corpus::desde_ron(documento);
  if (!vocabulario) {
    const std::string linea = fmt::format("velmor: vocabulario.ron ilegible ({}) — se sigue sin él\n", vocabulario.error());
    std::fwrite(linea.data(), 1, linea.size(), stderr);
    return corpus;
  }
  // The vocabulary goes after the user's own entries, which keep their positions at the front.
  anexar(corpus.pasajes, std::move(vocabulario->pasajes));
  anexar(corpus.arquetipos, std::move(vocabulario->arquetipos));
  return corpus;
}

}  // namespace detail

}  // namespace velmor_app_fendrix::corpus_propio

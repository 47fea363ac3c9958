/*
 * Builds the answer that the chooser leaves for its caller: a path becomes a percent-encoded file
 * URI, and a URI or its absence becomes one line of JSON. escribir_respuesta gets its text from
 * texto_respuesta but takes a URI already encoded, so uri_de has to run before it.
 */
#include "tesvar_filechooser/respuesta.hpp"

#include <fmt/format.h>

#include "platform_atomic_file/atomic_file.hpp"
#include "platform_json/json.hpp"

namespace tesvar_filechooser::respuesta {

namespace fs = std::filesystem;

namespace {

bool sin_escapar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string uri_de(const fs::path& path) {
  std::error_code ec;
  fs::path absoluta = fs::absolute(path, ec);
  // If the path cannot be made absolute, it is encoded as given instead of throwing.
  if (ec) absoluta = path;
  std::string out = "file://";
  for (const char ch : absoluta.lexically_normal().string()) {
    // Without the cast, bytes above 0x7F could be negative and format wrongly; "ñ" gives C3 B1,
    // hence %C3%B1.
    const auto c = static_cast<unsigned char>(ch);
    if (sin_escapar(c)) {
      out.push_back(ch);
    } else {
      out += fmt::format("%{:02X}", c);
    }
  }
  return out;
}

std::string texto_respuesta(const std::optional<std::string>& uri) {
  platform_json::Value::Array uris;
  if (uri) uris.emplace_back(*uri);
  const platform_json::Value::Object respuesta{{"response", platform_json::Value(uri ? 0 : 1)},
                                               {"uris", platform_json::Value(std::move(uris))}};
  return platform_json::write_compact(platform_json::Value(respuesta)) + "\n";
}

std::expected<void, std::string> escribir_respuesta(const fs::path& out, const std::optional<std::string>& uri) {
  // Only the owner may read or write the answer.
  auto escrito = platform_atomic_file::replace_whole(out, texto_respuesta(uri),
                                                     fs::perms::owner_read | fs::perms::owner_write);
  if (!escrito) return std::unexpected(fmt::format("{}: {}", out.string(), escrito.error().message()));
  return {};
}

}  // namespace tesvar_filechooser::respuesta

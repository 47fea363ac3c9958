#include "marca/marca.hpp"

#include <cstdlib>
#include <limits>

#include "marca_assets.hpp"
#include "platform_atomic_file/atomic_file.hpp"
#include "platform_xdg/xdg.hpp"

namespace marca {
namespace {

// The whole file, or none when it cannot be read. Only regular files are
// read (a FIFO of that name would block the caller forever); their size is
// not limited, since the bytes are handed out unchecked.
std::optional<std::vector<std::uint8_t>> leer(const std::filesystem::path& p) {
  auto text = platform_atomic_file::read_whole(p, std::numeric_limits<std::uint64_t>::max());
  if (!text) return std::nullopt;
  return std::vector<std::uint8_t>(text->begin(), text->end());
}

Asset buscar(std::string_view file, std::span<const std::uint8_t> fallback) {
  if (const auto dir = override_dir()) {
    if (auto bytes = leer(*dir / file)) return Asset::owned(std::move(*bytes));
  }
  return Asset::built_in(fallback);
}

}  // namespace

std::string_view Brand::name() const {
  switch (v_) {
    case Tessar: return "tessar";
    case Quillon: return "quillon";
    case Mivo: return "mivo";
  }
  return "tessar";
}

std::span<const std::uint8_t> Brand::built_in() const {
  switch (v_) {
    case Tessar: return assets::tessar();
    case Quillon: return assets::quillon();
    case Mivo: return assets::mivo();
  }
  return assets::tessar();
}

Asset Brand::image() const { return buscar(std::string(name()) + ".png", built_in()); }

std::optional<std::filesystem::path> override_dir() {
  // Set to anything, even empty, the variable is the directory as given: an
  // empty value therefore means the current directory.
  if (const char* v = std::getenv("DORVENKA_MARCA")) return std::filesystem::path(v);
  if (auto config = platform_xdg::config_home()) return *config / "dorvenka" / "marca";
  return std::nullopt;
}

Asset wallpaper() { return buscar("wallpaper.png", built_in_wallpaper()); }

std::span<const std::uint8_t> built_in_wallpaper() { return assets::wallpaper(); }

}  // namespace marca

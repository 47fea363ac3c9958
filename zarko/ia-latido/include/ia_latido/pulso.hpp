#pragma once
// ia_latido's reader: the beacon directory as a snapshot.
//
//   leer()                  leer_en(raiz())
//   leer_en(root)           the calls in flight (newest start first) and the
//                           last result of each application (newest end
//                           first); never fails. Usage files that are
//                           unreadable, malformed, older than ten minutes or
//                           whose process is gone (when "/proc" exists) are
//                           removed; bad last-result files are skipped.
//                           Dot-prefixed names are left alone.
//   Pulso::apps_activas()   the applications with a call in flight, in byte
//                           order, once each
//   Pulso::fallo_fresco(now_us)
//                           the newest failed last result that ended less than
//                           five minutes before now_us

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ia_latido {

struct Uso {
  std::string app;
  std::string backend;
  std::string model;
  std::uint64_t inicio = 0;  // µs since 1970-01-01 UTC
  bool operator==(const Uso&) const = default;
};

struct Ultimo {
  std::string app;
  bool ok = false;
  std::uint64_t fin = 0;  // µs since 1970-01-01 UTC
  std::string backend;
  std::string model;
  std::uint64_t duracion_ms = 0;
  std::string error;
  bool operator==(const Ultimo&) const = default;
};

struct Pulso {
  std::vector<Uso> usos;
  std::vector<Ultimo> ultimos;

  std::vector<std::string> apps_activas() const;
  std::optional<Ultimo> fallo_fresco(std::uint64_t ahora_us) const;
};

Pulso leer();
Pulso leer_en(const std::filesystem::path& raiz);

}  // namespace ia_latido

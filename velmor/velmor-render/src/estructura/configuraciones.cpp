// Aspect configurations of a natal chart and the chains of sign rulers.
//
// Only "natal" rows with the five major aspect keys take part; their orbs
// were already limited by the aspect search, so none is applied here. The
// grand-trine pass is cubic in the bodies and scans the rows per pair: with
// the few tens of bodies of a chart that needs no index.

#include <algorithm>
#include <map>

#include "estructura/orden_estable.hpp"
#include "velmor_render/estructura.hpp"

namespace velmor_render::estructura {

namespace {

bool aspecto_mayor(std::string_view aspect) {
  return aspect == "trine" || aspect == "square" || aspect == "sextile" ||
         aspect == "opposition" || aspect == "conjunction";
}

// Some row of `rows` pairs x and y, either way round, with this aspect key.
bool par(std::span<const AspectSummary* const> rows, std::string_view aspect,
         std::string_view x, std::string_view y) {
  return std::any_of(rows.begin(), rows.end(), [&](const AspectSummary* r) {
    return r->aspect == aspect &&
           ((r->body_a == x && r->body_b == y) || (r->body_a == y && r->body_b == x));
  });
}

std::optional<std::uint8_t> casa_de_clave(std::string_view key, std::span<const float> cusps,
                                          std::span<const Cuerpo> bodies) {
  for (const Cuerpo& b : bodies)
    if (b.first == key) return casa_de(b.second, cusps);
  return std::nullopt;
}

const Cuerpo* primero(std::string_view key, std::span<const Cuerpo> bodies) {
  for (const Cuerpo& b : bodies)
    if (b.first == key) return &b;
  return nullptr;
}

}  // namespace

float puntaje_base(const Configuracion& configuracion) {
  struct {
    float operator()(const Configuracion::Stellium& s) const {
      return 0.5f * static_cast<float>(s.cuerpos.size()) + 2.0f;
    }
    float operator()(const Configuracion::TCuadrada&) const { return 3.6f; }
    float operator()(const Configuracion::GranTrigono&) const { return 4.3f; }
    float operator()(const Configuracion::RecepcionMutua&) const { return 4.0f; }
    float operator()(const Configuracion::Suelto&) const { return 4.6f; }
  } base;
  return std::visit(base, configuracion.value);
}

std::vector<Configuracion> configuraciones(std::span<const float> cusps,
                                           std::span<const Cuerpo> bodies,
                                           std::span<const AspectSummary> rows) {
  std::vector<Configuracion> out;
  std::vector<const AspectSummary*> mayores;
  for (const AspectSummary& r : rows)
    if (r.source == "natal" && aspecto_mayor(r.aspect)) mayores.push_back(&r);

  // 1. Crowded houses: every key counts, nodes and points included.
  if (cusps.size() >= 12) {
    for (std::uint8_t h = 1; h <= 12; ++h) {
      std::vector<std::string> in;
      for (const Cuerpo& b : bodies)
        if (casa_de(b.second, cusps) == h) in.push_back(b.first);
      if (in.size() >= 3) out.push_back({Configuracion::Stellium{std::move(in), h}});
    }
  }

  // 2. T-squares: one per opposition and apex.
  if (!mayores.empty() && !bodies.empty()) {
    for (const AspectSummary* o : mayores) {
      if (o->aspect != "opposition") continue;
      for (const Cuerpo& x : bodies) {
        if (x.first == o->body_a || x.first == o->body_b) continue;
        if (par(mayores, "square", x.first, o->body_a) &&
            par(mayores, "square", x.first, o->body_b)) {
          out.push_back({Configuracion::TCuadrada{x.first, o->body_a, o->body_b,
                                                  casa_de_clave(x.first, cusps, bodies)}});
        }
      }
    }
  }

  // 3. Grand trines over body positions i < j < k.
  if (!mayores.empty()) {
    for (std::size_t i = 0; i < bodies.size(); ++i)
      for (std::size_t j = i + 1; j < bodies.size(); ++j) {
        if (!par(mayores, "trine", bodies[i].first, bodies[j].first)) continue;
        for (std::size_t k = j + 1; k < bodies.size(); ++k)
          if (par(mayores, "trine", bodies[j].first, bodies[k].first) &&
              par(mayores, "trine", bodies[i].first, bodies[k].first))
            out.push_back({Configuracion::GranTrigono{bodies[i].first, bodies[j].first,
                                                      bodies[k].first}});
      }
  }

  // 4. Mutual receptions: i stands in the sign j rules and j in the sign i rules.
  for (std::size_t i = 0; i < bodies.size(); ++i)
    for (std::size_t j = i + 1; j < bodies.size(); ++j)
      if (bodies[j].first == REGENTES[signo_de(bodies[i].second)] &&
          bodies[i].first == REGENTES[signo_de(bodies[j].second)])
        out.push_back({Configuracion::RecepcionMutua{bodies[i].first, bodies[j].first}});

  // 5. Unaspected bodies.
  for (const Cuerpo& b : bodies) {
    const bool aspectado = std::any_of(mayores.begin(), mayores.end(), [&](const AspectSummary* r) {
      return r->body_a == b.first || r->body_b == b.first;
    });
    if (!aspectado) out.push_back({Configuracion::Suelto{b.first, casa_de(b.second, cusps)}});
  }

  // 6. Highest base score first; equal scores keep the order of the passes.
  detail::orden_estable(out, [](const Configuracion& a, const Configuracion& b) {
    return puntaje_base(a) > puntaje_base(b);
  });
  return out;
}

std::vector<std::string> dispositores_finales(std::span<const Cuerpo> bodies) {
  std::vector<std::string> out;
  for (const Cuerpo& b : bodies)
    if (b.first == REGENTES[signo_de(b.second)]) out.push_back(b.first);
  return out;
}

std::vector<std::string> cadena_de_dispositores(std::string_view start,
                                                std::span<const Cuerpo> bodies) {
  std::vector<std::string> chain{std::string(start)};
  std::string current(start);
  for (int step = 0; step < 12; ++step) {
    const Cuerpo* body = primero(current, bodies);
    if (body == nullptr) break;
    const std::string_view r = REGENTES[signo_de(body->second)];
    if (r == current) break;  // rules its own sign: a final dispositor
    chain.emplace_back(r);
    if (primero(r, bodies) == nullptr) break;  // the ruler is not in the chart
    if (std::count(chain.begin(), chain.end(), r) >= 2) break;  // a cycle closes
    current = std::string(r);
  }
  return chain;
}

std::optional<std::pair<std::string, std::uint64_t>> quien_recibe_mas(
    std::span<const Cuerpo> bodies) {
  const std::vector<std::string> finales = dispositores_finales(bodies);
  if (finales.empty()) return std::nullopt;
  // std::string orders by char_traits<char>, which compares as unsigned bytes.
  std::map<std::string, std::uint64_t> cuenta;
  for (const std::string& f : finales) cuenta.emplace(f, 0);
  for (const Cuerpo& b : bodies) {
    const std::vector<std::string> chain = cadena_de_dispositores(b.first, bodies);
    const auto it = cuenta.find(chain.back());
    if (it != cuenta.end()) ++it->second;
  }
  auto best = cuenta.begin();
  for (auto it = cuenta.begin(); it != cuenta.end(); ++it)
    if (it->second > best->second) best = it;
  return std::make_pair(best->first, best->second);
}

}  // namespace velmor_render::estructura

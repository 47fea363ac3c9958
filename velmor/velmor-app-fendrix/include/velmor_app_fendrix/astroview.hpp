#pragma once
// velmor_app_fendrix::astroview — the astronomy panels' readings for one
// place and instant, computed off the UI thread and taken in by generation.
//
//   AstroState                    a plain value: instant and place texts, the
//                                 ten bodies' sky positions and rise/transit/set,
//                                 tide, sundial, eclipses, local sidereal time
//   compute_astro(chart, use_now) the readings (the chart's month must be 1..12
//                                 unless use_now is set; else the exit-101 stop)
//   astro_job<M>(chart, use_now, generation)
//                                 the job for Handle<M>::spawn, owning a copy of
//                                 the chart; none for a month outside 1..12
//                                 when the chart's own date is used
//   recibir_astro(actual, gen_actual, gen, state)
//                                 stores a result of the current generation
//                                 (moved when its box has no other holder); true
//                                 when it did

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "velmor_app_fendrix/view/mensajes.hpp"
#include "velmor_eclipses/eclipses.hpp"
#include "velmor_model/chart.hpp"
#include "velmor_rise_set/rise_set.hpp"
#include "velmor_skywatch/skywatch.hpp"
#include "velmor_sundial/sundial.hpp"
#include "velmor_tides/tides.hpp"

namespace velmor_app_fendrix::astroview {

struct AstroState {
  std::string iso;
  std::string lugar;
  std::vector<std::pair<velmor_skywatch::Body, velmor_skywatch::SkyPosition>> cielo;
  std::vector<std::pair<velmor_skywatch::Body, velmor_rise_set::RiseTransitSet>> orto_ocaso;
  velmor_tides::TideReading marea{};
  velmor_sundial::SundialReading sundial{};
  velmor_eclipses::SolarReading eclipse_solar{};
  velmor_eclipses::LunarReading eclipse_lunar{};
  double lst_deg = 0.0;
  double lat_deg = 0.0;
};

// Whether the chart's own civil date can be converted (month 1..12).
bool fecha_convertible(const velmor_model::Chart& chart);
// The horizon each body's rising and setting is searched against.
velmor_rise_set::RiseSetHorizon horizonte_de(velmor_skywatch::Body body);
// Local mean sidereal time of a UTC Julian date (no UT1), degrees [0, 360).
double lst_deg_de(double jd, double longitude_deg);

AstroState compute_astro(const velmor_model::Chart& chart, bool use_now);

template <class M>
std::optional<std::function<M()>> astro_job(const velmor_model::Chart& chart, bool use_now, std::uint64_t generation) {
  if (!use_now && !fecha_convertible(chart)) return std::nullopt;
  return std::function<M()>([chart, use_now, generation]() -> M {
    auto estado = std::make_shared<AstroState>(compute_astro(chart, use_now));
    return view::TileMessages<M>::astro_ready(generation, std::move(estado));
  });
}

bool recibir_astro(std::optional<AstroState>& actual, std::uint64_t gen_actual, std::uint64_t gen,
                   std::shared_ptr<AstroState> estado);

}  // namespace velmor_app_fendrix::astroview

// The best offset of the sweep written into the chart's birth time.
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "velmor_app_fendrix/persist.hpp"
#include "velmor_app_fendrix/rectify_ops.hpp"
#include "velmor_app_fendrix/update.hpp"
#include "volka_localize/localize.hpp"

namespace velmor_app_fendrix::rectify_ops {

namespace {

constexpr std::int64_t kSegundosDia = 86'400;

std::int64_t suma_saturada(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (!__builtin_add_overflow(a, b, &r)) return r;
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// The stored date moved by `dias` days on the proleptic Gregorian calendar
// the record uses. A stored date that is not a calendar date, or a result
// beyond the calendar's years, leaves the date as it was: such a record is
// refused by the engine anyway, and only its time of day is then rewritten.
void mover_fecha(velmor_model::StoredBirthData& b, std::int64_t dias) {
  namespace ch = std::chrono;
  if (dias == 0) return;
  if (b.year < static_cast<std::int32_t>(ch::year::min()) || b.year > static_cast<std::int32_t>(ch::year::max())) return;
  if (b.month < 1 || b.month > 12 || b.day < 1 || b.day > 31) return;
  const ch::year_month_day antes{ch::year{b.year}, ch::month{b.month}, ch::day{b.day}};
  if (!antes.ok()) return;
  const std::int64_t desde = ch::sys_days{antes}.time_since_epoch().count();
  constexpr std::int64_t kPrimero = ch::sys_days{ch::year::min() / ch::January / 1}.time_since_epoch().count();
  constexpr std::int64_t kUltimo = ch::sys_days{ch::year::max() / ch::December / 31}.time_since_epoch().count();
  if (dias < kPrimero - desde || dias > kUltimo - desde) return;
  const ch::year_month_day despues{ch::sys_days{ch::days{desde + dias}}};
  b.year = static_cast<int>(despues.year());
  b.month = static_cast<unsigned>(despues.month());
  b.day = static_cast<unsigned>(despues.day());
}

}  // namespace

void apply_rectify(model::Model& m) {
  // A sweep of another tab, chart, birth time or house system is not this
  // chart's: nothing is written.
  if (!m.rect_sweep || !mismo_origen(m.rect_sweep->origen, origen_actual(m))) {
    m.rect_sweep.reset();
    m.status = volka_localize::t("velmor-rect-needs-sweep");
    return;
  }
  velmor_model::Chart carta = m.chart;
  velmor_model::StoredBirthData& b = carta.birth_data;
  // Hour and minute are u32, so 3600 h + 60 m stays far inside the i64 range.
  const std::int64_t reloj = 3600 * static_cast<std::int64_t>(b.hour) + 60 * static_cast<std::int64_t>(b.minute);
  const std::int64_t t = suma_saturada(suma_saturada(truncar_saturado(b.second), m.rect_sweep->best_offset_s), reloj);
  // Floor division: the days crossed, negative before the recorded date.
  std::int64_t dias = t / kSegundosDia;
  std::int64_t del_dia = t % kSegundosDia;
  if (del_dia < 0) {
    del_dia += kSegundosDia;
    dias -= 1;
  }
  mover_fecha(b, dias);
  b.hour = static_cast<std::uint32_t>(del_dia / 3600);
  b.minute = static_cast<std::uint32_t>((del_dia % 3600) / 60);
  b.second = static_cast<double>(del_dia % 60);
  b.time_certainty = velmor_model::TimeCertainty::Exact;
  const std::string hecho =
      fmt::format("Hora rectificada: {:02}:{:02}:{:02}", b.hour, b.minute, static_cast<std::uint32_t>(b.second));

  // The new birth time drops the sweep (and every result of the old time).
  m.poner_carta(std::move(carta));
  m.time_offset = 0;
  m.rect_sweep.reset();
  persist::save_chart_to_disk(m.chart);
  update::recompute_chart(m);
  m.astro_dirty = true;
  m.estrellas_dirty = true;
  m.notice = hecho;
}

}  // namespace velmor_app_fendrix::rectify_ops

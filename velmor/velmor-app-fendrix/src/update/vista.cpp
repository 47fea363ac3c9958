// The handlers of the chart tabs, the graphic's pan, zoom and rotation, the
// sphere's orientation, the wheel's pick and the chart settings.

#include <algorithm>
#include <cmath>
#include <utility>

#include "velmor_app_fendrix/nav_ops.hpp"
#include "velmor_app_fendrix/persist.hpp"
#include "velmor_app_fendrix/update.hpp"
#include "velmor_app_fendrix/update/vista.hpp"

namespace velmor_app_fendrix::update {

namespace {

// Hamilton product a ⊗ b, (x, y, z, w) order.
model::Quat producto(const model::Quat& a, const model::Quat& b) {
  // The order of the factors matters: as a rotation, the product applies b first and then a.
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

float norma(const model::Quat& q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

// q ÷ |q|; none for a quaternion that names no rotation (zero, or not finite).
std::optional<model::Quat> normalizado(const model::Quat& q) {
  const float n = norma(q);
  // Written as a negated comparison so that a NaN norm is refused along with zero; an infinite
  // norm, which very large components can also give, is caught by isfinite.
  if (!(n > 0.0f) || !std::isfinite(n)) return std::nullopt;
  return model::Quat{q.x / n, q.y / n, q.z / n, q.w / n};
}

// r wrapped into [0, periodo).
float envuelto(float r, float periodo) {
  // fmod keeps the sign of r, hence the added period: with a period of 90, -100 leaves -10 and
  // becomes 80, while 100 gives 10 directly.
  r = std::fmod(r, periodo);
  if (r < 0.0f) r += periodo;
  return r;
}

}  // namespace

Paso manejar(model::Model& m, msg::TabActivate&& p, const Handle&) {
  nav_ops::activate_tab(m, p.tab);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::TabClose&& p, const Handle&) {
  nav_ops::close_chart_tab(m, p.tab);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::TileModeToggle&&, const Handle&) {
  m.tile_mode = !m.tile_mode;
  return Paso::Guarda;
}

Paso manejar(model::Model& m, msg::SphereDrag&& p, const Handle&) {
  // A unit quaternion holds the sine and cosine of half its angle, so ay and ax are half turns
  // already and are not halved again below.
  const float ay = p.dx * kMediaVueltaPorPixel;
  const float ax = p.dy * kMediaVueltaPorPixel;
  const model::Quat qy{0.0f, std::sin(ay), 0.0f, std::cos(ay)};
  const model::Quat qx{std::sin(ax), 0.0f, 0.0f, std::cos(ax)};
  // Both turns multiply from the left, so they go about the fixed axes, not the sphere's own:
  // first the vertical drag about x, then the horizontal one about y. Normalising each time keeps
  // rounding errors from building up over a long drag.
  if (const auto q = normalizado(producto(qy, producto(qx, m.sphere_orient)))) m.sphere_orient = *q;
  // A drag asks for no save of its own; the orientation is written with the next message that
  // returns Paso::Guarda.
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::SphereReset&&, const Handle&) {
  m.sphere_orient = model::default_orient();
  return Paso::Guarda;
}

Paso manejar(model::Model& m, msg::SphereOrient&& p, const Handle&) {
  // A zero or non-finite quaternion has no direction; the sphere stays as
  // it is rather than turning into NaNs.
  if (const auto q = normalizado(p.orient)) m.sphere_orient = *q;
  return Paso::Guarda;
}

Paso manejar(model::Model& m, msg::GraphicPan&& p, const Handle&) {
  // Pan, zoom and dial rotation are not among the fields save_ui copies, so their handlers return
  // Paso::Sigue.
  m.pan[0] += p.dx;
  m.pan[1] += p.dy;
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::GraphicZoom&& p, const Handle&) {
  m.zoom = std::min(std::max(m.zoom * p.factor, kZoomMin), kZoomMax);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::GraphicReset&&, const Handle&) {
  m.pan = {0.0f, 0.0f};
  m.zoom = 1.0f;
  m.dial_rot = 0.0f;
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::DialRotate&& p, const Handle&) {
  // The dial's rotation stays within a quarter turn: at 88 degrees, a step worth 5 leaves it at 3.
  m.dial_rot = envuelto(m.dial_rot + kDialPorPaso * p.delta, 90.0f);
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::GraphicZoomAt&& p, const Handle&) {
  // Zoom and pan replace the held values together, since the pan was worked out for exactly this
  // zoom to keep the point under the pointer in place. Velmor::on_wheel clamps the zoom before it
  // builds the message.
  m.zoom = p.zoom;
  m.pan = {p.pan_x, p.pan_y};
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::SkyNadirToggle&&, const Handle&) {
  m.sky_nadir = !m.sky_nadir;
  return Paso::Guarda;
}

Paso manejar(model::Model& m, msg::WheelPick&& p, const Handle&) {
  // The pick is cleared both by a message without a key and by picking the same key again.
  if (!p.key || p.key == m.wheel_pick) {
    m.wheel_pick.reset();
  } else {
    m.wheel_pick = std::move(p.key);
  }
  return Paso::Sigue;
}

Paso manejar(model::Model& m, msg::OverlayToggle&& p, const Handle&) {
  apply_overlay(m, p.kind);
  return Paso::Guarda;
}

Paso manejar(model::Model& m, msg::HarmonicSet&& p, const Handle&) {
  // The chart is recomputed only when the harmonic really changes.
  if (p.harmonic != m.harmonic) {
    m.harmonic = p.harmonic;
    recompute_chart(m);
  }
  return Paso::Guarda;
}

Paso manejar(model::Model& m, msg::HouseSystemPick&& p, const Handle&) {
  // An index outside the table selects Placidus.
  const auto sistema =
      p.index < kSistemasDeCasas.size() ? kSistemasDeCasas[p.index].value : velmor_model::HouseSystem::Placidus;
  velmor_model::Chart carta = m.chart;
  carta.config.house_system = sistema;
  // The chart is edited as a copy and handed over whole. Saving and recomputing come after this
  // call because they read the model, and the local copy has been moved away.
  m.poner_carta(std::move(carta));
  // The chart file holds the chart on screen, so a restart shows the pick.
  persist::save_chart_to_disk(m.chart);
  recompute_chart(m);
  return Paso::Guarda;
}

Paso manejar(model::Model& m, msg::ThemeModePick&& p, const Handle&) {
  // Anything past print is dark, however wide the value.
  set_theme_mode(m, p.mode <= 2 ? static_cast<std::uint32_t>(p.mode) : 0u);
  return Paso::Guarda;
}

Paso manejar(model::Model& m, msg::WheelOptionToggle&& p, const Handle&) {
  // Options 0 and 4 also recompute the chart; an unknown option changes no setting.
  toggle_wheel(m, p.option);
  return Paso::Guarda;
}

Paso manejar(model::Model& m, msg::ChartRotate&& p, const Handle&) {
  // Kept within one full turn: 350 degrees turned by 20 gives 10, and 0 turned by -10 gives 350.
  m.cfg.rot_offset_deg = envuelto(m.cfg.rot_offset_deg + p.degrees, 360.0f);
  return Paso::Guarda;
}

Paso manejar(model::Model& m, msg::UseNowSet&& p, const Handle&) {
  m.cfg.use_now = p.on;
  // The astronomy job is given use_now, and the stars depend on the sidereal time in its result,
  // so both are marked stale.
  m.astro_dirty = true;
  m.estrellas_dirty = true;
  return Paso::Guarda;
}

Paso manejar(model::Model& m, msg::SheetMonoToggle&&, const Handle&) {
  m.cfg.sheet_mono = !m.cfg.sheet_mono;
  return Paso::Guarda;
}

Paso manejar(model::Model& m, msg::ChartViewPick&& p, const Handle&) {
  // Velmor::on_wheel reads this view: Carto and Cielo can zoom about the pointer, the others by
  // the factor alone.
  m.chart_view = p.view;
  return Paso::Guarda;
}

}  // namespace velmor_app_fendrix::update

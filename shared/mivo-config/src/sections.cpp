// The input, brondel and agent sections.

#include "mivo_config/sections.hpp"

#include <array>
#include <ostream>

#include "json_util.hpp"
#include "platform_unicode/white_space.hpp"

namespace mivo_config {

namespace pj = platform_json;

// Only the exact lower-case word counts, with blanks around it allowed; an empty or unknown value
// means not natural.
bool EntradaConfig::raton_natural() const { return platform_unicode::trim_white_space(rueda_raton) == "natural"; }
bool EntradaConfig::touchpad_natural() const {
  return platform_unicode::trim_white_space(rueda_touchpad) == "natural";
}

// Either key may be absent. The names must match those in to_value below, or a written setting
// would not be found again.
pj::Result json_read(const pj::Value& v, EntradaConfig& out) {
  static constexpr std::array<pj::Field<EntradaConfig>, 2> kFields = {
      pj::field<&EntradaConfig::rueda_raton>("rueda_raton", pj::Missing::Default),
      pj::field<&EntradaConfig::rueda_touchpad>("rueda_touchpad", pj::Missing::Default),
  };
  return detail::read_struct(v, "struct EntradaConfig", kFields, out);
}

pj::Result json_read(const pj::Value& v, BrondelSettings& out) {
  static constexpr std::array<pj::Field<BrondelSettings>, 2> kFields = {
      pj::field<&BrondelSettings::reactiva>("reactiva", pj::Missing::Default),
      pj::field<&BrondelSettings::titila_idle>("titila_idle", pj::Missing::Default),
  };
  return detail::read_struct(v, "struct BrondelSettings", kFields, out);
}

pj::Result json_read(const pj::Value& v, AgenteSettings& out) {
  using A = AgenteSettings;
  constexpr auto D = pj::Missing::Default;
  // The size is written out: a 25th field needs it raised or the table does not compile. Every key
  // may be absent, and to_value relies on that when it leaves out unset flags and empty lists. A
  // new field belongs in both places.
  static constexpr std::array<pj::Field<A>, 24> kFields = {
      pj::field<&A::perfil>("perfil", D),
      pj::field<&A::turno>("turno", D),
      pj::field<&A::observe>("observe", D),
      pj::field<&A::compositor>("compositor", D),
      pj::field<&A::control_plane>("control_plane", D),
      pj::field<&A::deploy>("deploy", D),
      pj::field<&A::unit_restart>("unit_restart", D),
      pj::field<&A::identity_bus>("identity_bus", D),
      pj::field<&A::network>("network", D),
      pj::field<&A::document_write>("document_write", D),
      pj::field<&A::root>("root", D),
      pj::field<&A::vencimiento>("vencimiento", D),
      pj::field<&A::sesion>("sesion", D),
      pj::field<&A::concedido_en>("concedido_en", D),
      pj::field<&A::revocado>("revocado", D),
      pj::field<&A::exigir_firma>("exigir_firma", D),
      pj::field<&A::autoridades>("autoridades", D),
      pj::field<&A::concesion_path>("concesion_path", D),
      pj::field<&A::escritorios>("escritorios", D),
      pj::field<&A::unidades>("unidades", D),
      pj::field<&A::deploy_origenes>("deploy_origenes", D),
      pj::field<&A::deploy_destinos>("deploy_destinos", D),
      pj::field<&A::equipos>("equipos", D),
      pj::field<&A::documentos>("documentos", D),
  };
  return detail::read_struct(v, "struct AgenteSettings", kFields, out);
}

pj::Value to_value(const EntradaConfig& x) {
  return detail::ObjectBuilder().add("rueda_raton", x.rueda_raton).add("rueda_touchpad", x.rueda_touchpad).finish();
}

pj::Value to_value(const BrondelSettings& x) {
  return detail::ObjectBuilder().add("reactiva", x.reactiva).add("titila_idle", x.titila_idle).finish();
}

// Keys appear in the order of the calls below, so moving a line changes the written text.
pj::Value to_value(const AgenteSettings& x) {
  detail::ObjectBuilder b;
  // A flag has three states. True and false are both written; only an unset one is left out, so an
  // explicit false stays distinct from a flag nobody set.
  const auto flag = [&b](std::string_view key, const std::optional<bool>& f) {
    if (f) b.add(key, *f);
  };
  // An empty list is left out, so in the written text it looks the same as one that was never
  // given.
  const auto list = [&b](std::string_view key, const auto& items) {
    if (!items.empty()) b.add(key, items);
  };
  b.add("perfil", x.perfil);
  flag("turno", x.turno);
  flag("observe", x.observe);
  flag("compositor", x.compositor);
  flag("control_plane", x.control_plane);
  flag("deploy", x.deploy);
  flag("unit_restart", x.unit_restart);
  flag("identity_bus", x.identity_bus);
  flag("network", x.network);
  flag("document_write", x.document_write);
  flag("root", x.root);
  // These are written whatever they hold, empty values included, unlike the flags above and the
  // lists below.
  b.add("vencimiento", x.vencimiento)
      .add("sesion", x.sesion)
      .add("concedido_en", x.concedido_en)
      .add("revocado", x.revocado)
      .add("exigir_firma", x.exigir_firma)
      .add("autoridades", x.autoridades)
      .add("concesion_path", x.concesion_path);
  list("escritorios", x.escritorios);
  list("unidades", x.unidades);
  list("deploy_origenes", x.deploy_origenes);
  list("deploy_destinos", x.deploy_destinos);
  list("equipos", x.equipos);
  list("documentos", x.documentos);
  return b.finish();
}

// The debug texts are built from to_value, so they show the same keys as the written form: an
// unset flag or an empty list of the agent section does not appear. A field added to to_value
// shows up here through masked_debug without further work.
std::string debug(const EntradaConfig& x) { return detail::masked_debug("EntradaConfig", to_value(x)); }
std::string debug(const BrondelSettings& x) { return detail::masked_debug("BrondelSettings", to_value(x)); }
std::string debug(const AgenteSettings& x) { return detail::masked_debug("AgenteSettings", to_value(x)); }

// GoogleTest finds PrintTo by argument-dependent lookup, so these must stay in the namespace of
// their types; failed assertions then print the debug text instead of raw bytes.
void PrintTo(const EntradaConfig& x, std::ostream* os) { *os << debug(x); }
void PrintTo(const BrondelSettings& x, std::ostream* os) { *os << debug(x); }
void PrintTo(const AgenteSettings& x, std::ostream* os) { *os << debug(x); }

}  // namespace mivo_config

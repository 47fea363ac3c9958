#pragma once
// A small library on a real store in a fresh configuration directory, for the
// navigation tests: the model's tree built from it, the es-PE texts.
//
//   Familia            g:familia
//     Ana              c:ana     "natal Ana", "retorno Ana"
//     Primos           g:primos
//       Luis           c:luis    "natal Luis"
//   Sola (no group)    c:sola    "natal Sola"
//
// The current chart is the example chart, in one keyless tab.

#include <gtest/gtest.h>

#include <string>

#include "apoyo.hpp"
#include "velmor_app_fendrix/engine.hpp"
#include "velmor_app_fendrix/library.hpp"
#include "velmor_app_fendrix/nav_ops.hpp"
#include "velmor_model_testkit/records.hpp"
#include "volka_localize/localize.hpp"

namespace nav_prueba {

namespace lib = velmor_app_fendrix::library;
namespace mdl = velmor_app_fendrix::model;
namespace nav_ops = velmor_app_fendrix::nav_ops;

struct Biblioteca {
  app_test::HogarTemporal hogar;
  mdl::Model m;
  velmor_model::GroupId familia, primos;
  velmor_model::ContactId ana, luis, sola;
  std::string ana_natal, ana_retorno, luis_natal, sola_natal;  // chart identifiers

  Biblioteca() {
    EXPECT_TRUE(volka_localize::set_locale("es-PE"));
    auto abierto = lib::open_store();
    if (!abierto.store) {
      ADD_FAILURE() << abierto.error.value_or("no store");
      return;
    }
    m.store = *abierto.store;
    const auto& s = *m.store;
    familia = s.create_group(std::nullopt, "Familia", std::nullopt)->id;
    primos = s.create_group(familia, "Primos", std::nullopt)->id;
    ana = s.create_contact(familia, "Ana", std::nullopt)->id;
    luis = s.create_contact(primos, "Luis", std::nullopt)->id;
    sola = s.create_contact(std::nullopt, "Sola", std::nullopt)->id;
    ana_natal = carta(ana, "natal Ana", 6);
    ana_retorno = carta(ana, "retorno Ana", 9);
    luis_natal = carta(luis, "natal Luis", 12);
    sola_natal = carta(sola, "natal Sola", 15);
    m.tabs[0].chart = velmor_app_fendrix::engine::sample_chart();
    m.chart = m.tabs[0].chart;
    nav_ops::refresh_nav(m);
  }

  std::string carta(const velmor_model::ContactId& c, const std::string& label, std::uint32_t hour) const {
    auto birth = velmor_model_testkit::lima_1990();
    birth.hour = hour;
    auto chart = m.store->create_chart(c, velmor_model::ChartKind::Natal, label, birth, {}, std::nullopt);
    EXPECT_TRUE(chart.has_value());
    return chart ? chart->id.to_string() : std::string();
  }

  static std::string g(const velmor_model::GroupId& id) { return "g:" + id.to_string(); }
  static std::string c(const velmor_model::ContactId& id) { return "c:" + id.to_string(); }
  static std::string h(const std::string& chart_id) { return "h:" + chart_id; }

  // python3's sqlite3 on the library file.
  std::string sql(const std::string& query) const { return app_test::sql(hogar, query); }
  // "groups|contacts|charts" as sqlite3 counts them.
  std::string conteos() const {
    return sql("SELECT (SELECT count(*) FROM groups), (SELECT count(*) FROM contacts), (SELECT count(*) FROM charts)");
  }
};

inline constexpr const char* kConteosIniciales = "2|3|4\n";

}  // namespace nav_prueba

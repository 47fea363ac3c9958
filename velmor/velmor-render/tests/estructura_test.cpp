// Chart structure: signs and houses, configurations, dispositor chains and
// the chart facts. Expected values are worked by hand from the traditional
// ruler table and the stated thresholds; each row says how.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "velmor_render/estructura.hpp"

namespace {

using namespace velmor_render::estructura;
using velmor_render::AspectSummary;

using Cuerpos = std::vector<Cuerpo>;
using Claves = std::vector<std::string>;

constexpr float kInfEstructura = std::numeric_limits<float>::infinity();
constexpr float kNaNEstructura = std::numeric_limits<float>::quiet_NaN();

// Twelve 30° houses whose first cusp stands at `first` degrees.
std::vector<float> cuspides_iguales(float first) {
  // The cusps are not reduced to one turn: a first cusp of 100° gives a last one of 100 + 330 =
  // 430°, so any code fed from here has to do its own reduction.
  std::vector<float> c;
  for (int i = 0; i < 12; ++i) c.push_back(first + 30.0f * static_cast<float>(i));
  return c;
}

// Builds a row in the order source, first body, second body, aspect, orb. The last member is
// value-initialised because no case here depends on it.
AspectSummary fila_estructura(std::string source, std::string a, std::string b, std::string aspect,
                   double orb) {
  return AspectSummary{std::move(source), std::move(a), std::move(b), std::move(aspect), orb, {}};
}

template <class T>
std::vector<Hecho> de_tipo(const std::vector<Hecho>& facts) {
  // Copies the matching facts in the order they arrive, so a filtered list still follows the
  // ranking, and each copy keeps its house, weight and valence for later checks.
  std::vector<Hecho> out;
  for (const Hecho& h : facts)
    if (std::holds_alternative<T>(h.tipo)) out.push_back(h);
  return out;
}

// Signs count from 0 (aries) to 11 (pisces). The tiny negative input guards the upper end: near
// 360 neighbouring f32 values lie about 0.00003 apart, so 360 − 0.000001 rounds to 360.0, and 360
// ÷ 30 = 12 would index past pisces without the limit.
TEST(SignoDe, Cases) {
  struct Case {
    float lon;
    std::size_t want;
    const char* why;
  };
  const Case cases[] = {
      {-0.5f, 11, "359.5° is pisces"},
      {360.0f, 0, "a full turn is aries"},
      {-0.000001f, 11, "reduces to exactly 360.0 in f32, limited to 11"},
      {29.9999f, 0, "still aries"},
      {45.0f, 1, "taurus"},
      {kNaNEstructura, 0, "not a number"},
      {kInfEstructura, 0, "infinity reduces to NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(signo_de(c.lon), c.want) << c.lon << ": " << c.why;
}

// Houses count from 1, unlike signs. Each house includes its opening cusp and excludes the next
// one: 40.0° is already house 2, while 9.999° still belongs to house 12, which opened at 340°.
TEST(CasaDe, Cases) {
  const std::vector<float> from10 = cuspides_iguales(10.0f);  // 10, 40, … 340
  // The same cusps without the twelfth. 20° lies plainly in house 1 of the full list, so the
  // missing result comes from the count of cusps alone.
  const std::vector<float> once(from10.begin(), from10.begin() + 11);
  const std::vector<float> planas(12, 50.0f);
  struct Case {
    float lon;
    // A pointer keeps the table from copying cusp lists. The three vectors above must therefore
    // outlive the table.
    const std::vector<float>* cusps;
    std::optional<std::uint8_t> want;
    const char* why;
  };
  const Case cases[] = {
      {10.0f, &from10, 1, "a cusp opens its house"},
      {9.999f, &from10, 12, "just before cusp 1"},
      {40.0f, &from10, 2, "cusp 2"},
      {355.0f, &from10, 12, "house 12 runs across 0°"},
      {-350.0f, &from10, 1, "reduced to 10°"},
      {20.0f, &once, std::nullopt, "eleven cusps"},
      {20.0f, &planas, std::nullopt, "zero-width houses hold nothing"},
  };
  for (const Case& c : cases) EXPECT_EQ(casa_de(c.lon, *c.cusps), c.want) << c.lon << ": " << c.why;
}

// Whole lists are compared, so the order of the configurations is part of what is expected, as is
// the order of the bodies inside each one.
TEST(Configuraciones, Cases) {
  using C = Configuracion;
  // With the first cusp at 0°, house boundaries fall on sign boundaries, so 61° is both gemini and
  // house 3, and 95° is house 4.
  const std::vector<float> aries0 = cuspides_iguales(0.0f);  // house n = sign n
  const std::vector<float> once(aries0.begin(), aries0.begin() + 11);
  struct Case {
    const char* what;
    std::vector<float> cusps;
    Cuerpos bodies;
    std::vector<AspectSummary> rows;
    std::vector<Configuracion> want;
  };
  // The pairs are named in mixed order (mars–sun, but moon–mars), so the T-square has to be found
  // whichever body a row names first. The expected result puts the apex Mars first, then the two
  // opposed bodies, then the apex's house: 95° lies in house 4.
  const std::vector<AspectSummary> tsq = {fila_estructura("natal", "sun", "moon", "opposition", 1),
                                          fila_estructura("natal", "mars", "sun", "square", 2),
                                          fila_estructura("natal", "moon", "mars", "square", 3)};
  // The second row names Jupiter before the Moon, yet the expected trine reads sun, moon, jupiter,
  // the order of the body list.
  const std::vector<AspectSummary> trig = {fila_estructura("natal", "sun", "moon", "trine", 1),
                                           fila_estructura("natal", "jupiter", "moon", "trine", 1),
                                           fila_estructura("natal", "sun", "jupiter", "trine", 1),
                                           fila_estructura("transit", "sun", "moon", "square", 0)};
  // Besides the configuration under test, the rows keep bodies from being reported as Suelto. In
  // the own-sign case the trine does this, since a semi-sextile is not a major aspect. In the
  // three-body case the Sueltos come before the stellium, whereas six members put the stellium
  // first further down. The eleven-cusp bodies all stand in gemini, so sharing a sign does not
  // make a stellium without houses.
  const Case cases[] = {
      {"Mars in Taurus, Venus in Aries: one reception, the earlier body first",
       {},
       {{"mars", 45}, {"venus", 15}},
       {fila_estructura("natal", "mars", "venus", "sextile", 0)},
       {{C::RecepcionMutua{"mars", "venus"}}}},
      {"a body in its own sign gives no reception",
       {},
       {{"mars", 15}, {"venus", 45}},
       {fila_estructura("natal", "mars", "venus", "semi_sextile", 0), fila_estructura("natal", "mars", "venus", "trine", 1)},
       {}},
      {"three bodies in one house: a stellium, then the unaspected at 4.6",
       aries0,
       {{"sun", 61}, {"north_node", 65}, {"mercury", 70}},
       {},
       {{C::Suelto{"sun", 3}}, {C::Suelto{"north_node", 3}}, {C::Suelto{"mercury", 3}},
        {C::Stellium{{"sun", "north_node", "mercury"}, 3}}}},
      {"eleven cusps: no stellium, no houses",
       once,
       {{"sun", 61}, {"moon", 65}, {"mercury", 70}},
       {fila_estructura("natal", "sun", "moon", "conjunction", 4), fila_estructura("natal", "mercury", "moon", "conjunction", 5)},
       {}},
      {"T-square: Mars squares both ends of Sun–Moon",
       aries0,
       {{"sun", 5}, {"moon", 185}, {"mars", 95}},
       tsq,
       {{C::TCuadrada{"mars", "sun", "moon", 4}}}},
      {"grand trine in list order; overlay rows are not read",
       {},
       {{"sun", 0}, {"moon", 120}, {"jupiter", 240}},
       trig,
       {{C::GranTrigono{"sun", "moon", "jupiter"}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(configuraciones(c.cusps, c.bodies, c.rows), c.want) << c.what;

  // Without major natal rows every body is a Suelto (4.6), ahead of the
  // reception (4.0), behind a stellium of six members (5.0).
  const Cuerpos seis = {{"mars", 45}, {"venus", 15}, {"sun", 16}, {"moon", 17}, {"mercury", 18},
                        {"saturn", 19}, {"uranus", 20}};
  const std::vector<Configuracion> got = configuraciones(aries0, seis, {});
  // Nine is one stellium, seven Sueltos and one reception. Venus to Uranus, at 15° to 20°, fill
  // house 1, while Mars at 45° stands alone in house 2. The size must be asserted first because
  // the checks below index up to 8.
  ASSERT_EQ(got.size(), 9u);
  EXPECT_TRUE(std::holds_alternative<C::Stellium>(got[0].value));
  for (std::size_t i = 1; i <= 7; ++i) EXPECT_TRUE(std::holds_alternative<C::Suelto>(got[i].value)) << i;
  // The extra parentheses are needed: the preprocessor splits macro arguments at commas inside
  // braces, but not at commas inside parentheses.
  EXPECT_EQ(got[8], (Configuracion{C::RecepcionMutua{"mars", "venus"}}));
}

// A chain steps from a body to the ruler of the sign it stands in. It ends in one of three ways:
// at a body in its own sign, which is not repeated; at a ruler absent from the chart, which is
// still listed; or at a key already visited, which is written a second time to show the loop. The
// Moon at 250° is in sagittarius, hence Jupiter.
TEST(Dispositores, Chains) {
  struct Case {
    const char* what;
    std::string start;
    Cuerpos bodies;
    Claves want;
  };
  const Case cases[] = {
      {"a mutual reception closes on the repeated key", "mars", {{"mars", 45}, {"venus", 15}},
       {"mars", "venus", "mars"}},
      {"the ruler is not in the chart", "moon", {{"moon", 250}}, {"moon", "jupiter"}},
      {"the Moon in Leo ends in the Sun in Leo", "moon", {{"moon", 130}, {"sun", 125}},
       {"moon", "sun"}},
      {"a body in its own sign is its own chain", "sun", {{"sun", 125}}, {"sun"}},
      {"a key not in the chart", "pluto", {{"sun", 125}}, {"pluto"}},
  };
  for (const Case& c : cases) EXPECT_EQ(cadena_de_dispositores(c.start, c.bodies), c.want) << c.what;

  // The Moon at 130° is in leo and ends in the Sun, so two chains reach the Sun, but it is listed
  // once. The finals follow the order of the bodies.
  EXPECT_EQ(dispositores_finales(Cuerpos{{"sun", 125}, {"moon", 130}, {"mars", 15}}),
            (Claves{"sun", "mars"}));
}

TEST(Dispositores, WhoReceivesMost) {
  // Mars in Aries ends Mars, Venus and Mercury in Aries; the Sun in Leo ends
  // the Sun, the Moon and Jupiter in Leo: three each, "mars" sorts first.
  const Cuerpos empate = {{"sun", 125}, {"moon", 130}, {"jupiter", 140},
                          {"mars", 15}, {"venus", 16}, {"mercury", 17}};
  // The Sun comes first in the body list, so a tie settled by list order would give "sun". The
  // count includes the final body itself.
  EXPECT_EQ(quien_recibe_mas(empate), std::make_pair(std::string("mars"), std::uint64_t{3}));
  // The Moon leads to Jupiter and Venus in aries leads to Mars. Neither ruler is in the chart, so
  // no chain closes on a body in its own sign.
  EXPECT_EQ(quien_recibe_mas(Cuerpos{{"moon", 250}, {"venus", 15}}), std::nullopt);  // no finals
}

TEST(Tablas, ValenceTerrainPhaseCounting) {
  const std::vector<AspectSummary> rows = {
      fila_estructura("natal", "mars", "sun", "trine", 0),         // +1
      fila_estructura("natal", "sun", "moon", "square", 4),        // −0.5
      fila_estructura("natal", "sun", "venus", "conjunction", 2),  // benefic: +0.75
      fila_estructura("natal", "sun", "saturn", "conjunction", 8), // malefic at 8°: −0
      fila_estructura("natal", "sun", "mercury", "conjunction", 0),// neutral: nothing
      fila_estructura("natal", "sun", "uranus", "quincunx", 0),    // not read
      fila_estructura("transit", "sun", "moon", "trine", 0),       // not natal
  };
  // The terms fit a weight of 1 − orb ÷ 8: an orb of 4° leaves 0.5, 2° leaves 0.75 and 8° leaves
  // 0. The sum is 1 − 0.5 + 0.75 = 1.25. The Sun is the second body in the first row, so either
  // position counts.
  EXPECT_FLOAT_EQ(valencia_de_cuerpo("sun", rows), 1.25f);
  EXPECT_EQ(valencia_de_cuerpo("pluto", rows), 0.0f);

  struct T {
    const char* key;
    float lon;
    Terreno want;
  };
  // 125° is leo, the Sun's own sign, and 305° is aquarius opposite it. 215° is scorpio, opposite
  // Venus's taurus. Uranus in aquarius stays neutral because the traditional table gives that sign
  // to Saturn.
  const T terrenos[] = {{"sun", 125, Terreno::Comodo},     {"sun", 305, Terreno::Contrapelo},
                        {"venus", 215, Terreno::Contrapelo}, {"uranus", 305, Terreno::Neutro},
                        {"mars", 100, Terreno::Neutro}};
  for (const T& t : terrenos) EXPECT_EQ(terreno(t.key, t.lon), t.want) << t.key << " " << t.lon;

  struct F {
    float sun, moon;
    std::optional<Fase> want;
  };
  // The phase follows the Moon's distance ahead of the Sun. 24 − 10 = 14° and 356 − 10 = 346°,
  // that is 14° behind, are both Junta, but 15° is already Creciendo. Likewise 166° is within 14°
  // of the opposition, while 195° is past it. The last row crosses 0°: from 350° to 20° is 30°.
  const F fases[] = {{10, 24, Fase::Junta},      {10, 356, Fase::Junta},     {10, 25, Fase::Creciendo},
                     {10, 176, Fase::Enfrentada}, {10, 205, Fase::Menguando}, {350, 20, Fase::Creciendo}};
  for (const F& f : fases)
    EXPECT_EQ(fase_de(Cuerpos{{"moon", f.moon}, {"sun", f.sun}}), f.want) << f.sun << " " << f.moon;
  EXPECT_EQ(fase_de(Cuerpos{{"sun", 0}}), std::nullopt);

  // These keys are left out of the counts behind the hemisphere facts, which is why lilith changes
  // nothing in the distribution test below.
  for (const char* k : {"lilith", "fortune", "north_node", "south_node", "lot:spirit"})
    EXPECT_FALSE(cuenta_para_reparto(k)) << k;
  for (const char* k : {"sun", "chiron", ""}) EXPECT_TRUE(cuenta_para_reparto(k)) << k;

  EXPECT_TRUE(contiene(Hemisferio::Oriental, 12));
  // House 0 is how a fact without a house is marked, and 13 is out of range. Neither may fall into
  // a hemisphere.
  EXPECT_FALSE(contiene(Hemisferio::Bajo, 0));
  EXPECT_FALSE(contiene(Hemisferio::Occidental, 13));
}

TEST(Regencias, RulersAndWhereTheyStand) {
  // Cusp 1 at 10° aries: ruler Mars, standing unreduced at 400° (40°, house 2).
  const std::vector<float> cusps = cuspides_iguales(10.0f);
  // Mars appears twice and the first entry wins, so 100° is not used. The longitude is reported as
  // given, 400°, but the house comes from 400 − 360 = 40°, which is exactly cusp 2.
  const std::vector<Regencia> r = regencias(cusps, Cuerpos{{"mars", 400}, {"mars", 100}});
  ASSERT_EQ(r.size(), 12u);
  EXPECT_EQ(r[0], (Regencia{"mars", 400.0f, 0, 2, 1}));
  // A ruler missing from the chart still gets its entry. Only its longitude and house are absent,
  // so the result keeps one entry per cusp.
  EXPECT_EQ(r[1], (Regencia{"venus", std::nullopt, 1, std::nullopt, 2}));
  // Cusp 12 stands at 340°, in pisces, which the traditional table gives to Jupiter.
  EXPECT_EQ(r[11].regente, "jupiter");
  EXPECT_TRUE(regencias(std::vector<float>(11, 0.0f), Cuerpos{{"mars", 1}}).empty());
}

TEST(Hechos, DistributionAnglesAndHemispheres) {
  const std::vector<float> aries0 = cuspides_iguales(0.0f);
  // Counting bodies in houses 1, 2, 3, 4, 5 and 7, 8; lilith does not count.
  const Cuerpos siete = {{"sun", 5},   {"moon", 35},   {"mercury", 65}, {"venus", 95},
                         {"mars", 125}, {"jupiter", 185}, {"saturn", 215}, {"lilith", 10}};
  // Dropping the Sun removes one body from below. Lilith stays in both lists as a check: if it
  // counted, this one would have 5 of 7 below and wrongly give a fact. The limit thus lies above
  // 0.667 and no higher than 0.714.
  const Cuerpos seis(siete.begin() + 1, siete.end());  // 4 of 6 below
  struct Case {
    const char* what;
    Cuerpos bodies;
    std::vector<Hecho::HemisferioDominante> want;
  };
  const Case cases[] = {
      {"5 of 7 (0.714) below", siete, {{5, Hemisferio::Bajo}}},
      {"4 of 6 (0.667): nothing", seis, {}},
  };
  for (const Case& c : cases) {
    std::vector<Hecho::HemisferioDominante> got;
    for (const Hecho& h : de_tipo<Hecho::HemisferioDominante>(hechos(aries0, c.bodies, {}, {})))
      got.push_back(std::get<Hecho::HemisferioDominante>(h.tipo));
    // Only the payload is compared, so a change of weight does not break this check.
    EXPECT_EQ(got, c.want) << c.what;
  }

  // A body on an angle: within 3.0° inclusive of the ASC at 10°.
  const std::vector<float> from10 = cuspides_iguales(10.0f);
  struct A {
    float lon;
    std::size_t pegadas;
  };
  // The last row is the opposite angle: 10 + 180 = 190°, so the other angles are tested too, not
  // just the ASC.
  const A angulos[] = {{13.0f, 1}, {7.0f, 1}, {13.0001f, 0}, {190.0f, 1}};
  for (const A& a : angulos) {
    const auto got = de_tipo<Hecho::PegadaAngulo>(hechos(from10, Cuerpos{{"sun", a.lon}}, {}, {}));
    EXPECT_EQ(got.size(), a.pegadas) << a.lon;
  }
  const auto dsc = de_tipo<Hecho::PegadaAngulo>(hechos(from10, Cuerpos{{"sun", 190}}, {}, {}));
  ASSERT_EQ(dsc.size(), 1u);
  // The house is counted from 1 and the angle by its own index, so the descendant appears as house
  // 7 and angle 2.
  EXPECT_EQ(dsc[0].casa, 7);
  EXPECT_EQ(std::get<Hecho::PegadaAngulo>(dsc[0].tipo).angulo, 2);

  // The highest body: none when a counting body is 2° from the MC (280°).
  EXPECT_TRUE(de_tipo<Hecho::LaMasAlta>(
                  hechos(from10, Cuerpos{{"sun", 282}, {"moon", 100}}, {}, {})).empty());
  const auto alta = de_tipo<Hecho::LaMasAlta>(hechos(from10, Cuerpos{{"moon", 250}, {"sun", 310}}, {}, {}));
  ASSERT_EQ(alta.size(), 1u);  // both 30° from the MC: "moon" sorts first
  EXPECT_EQ(std::get<Hecho::LaMasAlta>(alta[0].tipo).cuerpo, "moon");

  // Zero-width houses: no house anywhere, no ruler facts, no angular house.
  const std::vector<Hecho> planos = hechos(std::vector<float>(12, 50.0f), siete, {}, {});
  for (const Hecho& h : planos) {
    EXPECT_EQ(h.casa, 0);
    EXPECT_FALSE(std::holds_alternative<Hecho::ALaVista>(h.tipo));
    EXPECT_FALSE(std::holds_alternative<Hecho::RegenteEnCasa>(h.tipo));
    EXPECT_FALSE(std::holds_alternative<Hecho::QuienGobierna>(h.tipo));
  }
}

TEST(Hechos, AspectsAndContacts) {
  // The longitudes do not match the aspects in the table, and Mars is not even listed. Aspect and
  // contact facts are built from the rows, not from measured separations.
  const Cuerpos bodies = {{"venus", 100}, {"saturn", 101}, {"sun", 102}};
  struct Case {
    const char* what;
    AspectSummary row;
    std::size_t encuentros, aspectos;
    float valencia;  // of the one fact, when there is one
  };
  // The first two rows differ only in source: the slow-body condition applies to transits, not to
  // progressions. Natal rows give an Aspecto and the other sources an Encuentro, so one row never
  // counts as both.
  const Case cases[] = {
      {"transit from Mars: not a slow body", fila_estructura("transit", "mars", "sun", "trine", 1), 0, 0, 0},
      {"the same row from a progression", fila_estructura("progression", "mars", "sun", "trine", 1), 1, 0, 1.5f},
      {"a body to itself", fila_estructura("synastry", "saturn", "saturn", "trine", 1), 0, 0, 0},
      {"beyond 3°", fila_estructura("transit", "saturn", "sun", "square", 3.01), 0, 0, 0},
      {"a minor aspect", fila_estructura("solar_arc", "saturn", "sun", "quincunx", 0), 0, 0, 0},
      {"Venus–Saturn conjunction is tense", fila_estructura("natal", "venus", "saturn", "conjunction", 1), 0, 1, -1.5f},
      {"Venus–Sun conjunction is not", fila_estructura("natal", "venus", "sun", "conjunction", 1), 0, 1, 1.5f},
  };
  for (const Case& c : cases) {
    const std::vector<Hecho> f = hechos({}, bodies, std::vector<AspectSummary>{c.row}, {});
    const auto enc = de_tipo<Hecho::Encuentro>(f);
    const auto asp = de_tipo<Hecho::Aspecto>(f);
    EXPECT_EQ(enc.size(), c.encuentros) << c.what;
    EXPECT_EQ(asp.size(), c.aspectos) << c.what;
    // The index is valid only when exactly one fact was found. Where none is expected, the valence
    // in the table is just a filler.
    if (enc.size() == 1) {
      EXPECT_EQ(enc[0].valencia, c.valencia) << c.what;
    }
    if (asp.size() == 1) {
      EXPECT_EQ(asp[0].valencia, c.valencia) << c.what;
    }
  }
  // Weight 3.3 + 2 × (1 − 1.5 ÷ 3) = 4.3 for a natal aspect at 1.5°.
  const auto asp = de_tipo<Hecho::Aspecto>(
      hechos({}, bodies, std::vector<AspectSummary>{fila_estructura("natal", "sun", "venus", "trine", 1.5)}, {}));
  ASSERT_EQ(asp.size(), 1u);
  EXPECT_FLOAT_EQ(asp[0].peso, 4.3f);
}

TEST(Hechos, RankingAndReferral) {
  // A full chart: the ranking holds (weight down, then house up) and every
  // fact leaves nota and marco absent.
  const std::vector<float> cusps = cuspides_iguales(100.0f);
  const Cuerpos bodies = {{"sun", 101},     {"moon", 250},   {"mercury", 95},  {"venus", 60},
                          {"mars", 45},     {"jupiter", 190}, {"saturn", 280}, {"uranus", 10},
                          {"north_node", 5}, {"lilith", 330}};
  const std::vector<AspectSummary> rows = {
      fila_estructura("natal", "sun", "mars", "sextile", 1.0), fila_estructura("natal", "moon", "jupiter", "sextile", 0.5),
      fila_estructura("natal", "saturn", "sun", "opposition", 1.0), fila_estructura("natal", "venus", "saturn", "trine", 2.5),
      fila_estructura("transit", "pluto", "sun", "square", 0.2)};
  const std::vector<Hecho> f = hechos(cusps, bodies, rows, Claves{"mercury", "jupiter"});
  ASSERT_GT(f.size(), 10u);
  for (std::size_t i = 1; i < f.size(); ++i) {
    EXPECT_GE(f[i - 1].peso, f[i].peso) << i;
    // The house decides only between equal weights. Across different weights it may go up or down.
    if (f[i - 1].peso == f[i].peso) {
      EXPECT_LE(f[i - 1].casa, f[i].casa) << i;
    }
  }
  for (const Hecho& h : f) {
    EXPECT_FALSE(h.nota.has_value());
    EXPECT_FALSE(h.marco.has_value());
  }
  EXPECT_EQ(de_tipo<Hecho::Retrogrado>(f).size(), 1u);  // jupiter is not an inner planet

  // Two identical facts go in and two must come out, so referir merges nothing. It lowers the
  // weight from 5 to 4, leaves the valence alone and stamps the frame.
  Hecho cinco;
  cinco.peso = 5.0f;
  cinco.valencia = -1.25f;
  const std::vector<Hecho> r = referir({cinco, cinco}, Marco::Anio);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].peso, 4.0f);
  EXPECT_EQ(r[0].valencia, -1.25f);
  EXPECT_EQ(r[0].marco, Marco::Anio);
}

}  // namespace

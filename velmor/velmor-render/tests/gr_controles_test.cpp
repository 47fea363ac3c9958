// Rectification controls A to H. Expected values are worked by hand from
// the cusps given; separations of f32 longitudes near 360° carry rounding of
// a few 1e-5°, hence the 1e-4° tolerance where a result is not an integer.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "velmor_render/gr_controles.hpp"

namespace {

using namespace velmor_render::gr_controles;

using Cuerpos = std::vector<Cuerpo>;
using Signos = std::vector<std::uint8_t>;
constexpr float kTol = 1e-4f;

// A count below 12 gives the incomplete charts, which the controls treat in different ways: some
// return nothing, others work with the cusps present.
std::vector<float> cuspides_gr(float first, std::size_t n = 12) {
  std::vector<float> c;
  for (std::size_t i = 0; i < n; ++i) c.push_back(first + 30.0f * static_cast<float>(i));
  return c;
}

TEST(ControlA, SignsAndMinutes) {
  EXPECT_EQ(signo_de(360.0f), 0u);
  EXPECT_EQ(signo_de(-0.1f), 11u);
  EXPECT_EQ(signo_de(29.9999f), 0u);

  struct Case {
    float asc;
    std::uint8_t signo;
    std::optional<float> want;
    const char* why;
  };
  // The target is the middle of the sign, at 4 minutes per degree, the sky's 1440 minutes over
  // 360°. The shorter way round is taken, with a sign: pisces 15° is 345°, and 345 − 10 = 335°
  // becomes −25°.
  const Case cases[] = {
      {10.0f, 1, 140.0f, "to 15° taurus: 4 × 35"},
      {10.0f, 11, -100.0f, "to 15° pisces: 4 × (−25)"},
      {10.0f, 0, std::nullopt, "already in aries"},
      {350.0f, 0, 100.0f, "across 0°: 4 × 25"},
  };
  for (const Case& c : cases) EXPECT_EQ(minutos_hasta_signo(c.asc, c.signo), c.want) << c.why;

  // 125° is sign 4 and 10° is sign 0. The first flag says that the given sign matches the second
  // argument, the last flag that it matches the third, so the two calls show each match alone.
  EXPECT_EQ(control_fisonomia(4, 125.0f, 10.0f), (VeredictoFisonomia{4, 4, true, false}));
  EXPECT_EQ(control_fisonomia(0, 125.0f, 10.0f), (VeredictoFisonomia{0, 4, false, true}));
}

TEST(ControlB, Comportamientos) {
  const Comportamientos tarde = comportamientos(cuspides_gr(28.5f));
  EXPECT_EQ(tarde.cantidad, 26);  // twelve houses cover the whole zodiac, virgo among it
  EXPECT_EQ(tarde.nota, "la cúspide de la casa 1 está a 28.5° de su signo (más de 27°)");
  ASSERT_EQ(tarde.signos_por_casa.size(), 12u);
  // The house is read up to one degree before its end: 28.5 + 30 − 1 = 57.5°.
  EXPECT_EQ(tarde.signos_por_casa[0], (Signos{0, 1}));  // 28.5° aries … 57.5° taurus

  const Comportamientos justo = comportamientos(cuspides_gr(27.0f));
  // The limit is strict: a cusp at exactly 27° adds no note and leaves the count at 12.
  EXPECT_EQ(justo.cantidad, 12);
  EXPECT_EQ(justo.nota, std::nullopt);

  const Comportamientos pocas = comportamientos(cuspides_gr(0.0f, 11));
  EXPECT_EQ(pocas, (Comportamientos{{}, "faltan cúspides", 0}));

  // A house opening at 20°: span 45 reaches 64° (gemini), span 40 only 59°.
  std::vector<float> c45 = cuspides_gr(20.0f);
  c45[1] = 65.0f;
  std::vector<float> c40 = cuspides_gr(20.0f);
  c40[1] = 60.0f;
  // The last degree is left out here too: 20 + 45 − 1 = 64° enters gemini, but 20 + 40 − 1 = 59°
  // does not, although the next cusp stands at 60°, where gemini begins.
  EXPECT_EQ(comportamientos(c45).signos_por_casa[0], (Signos{0, 1, 2}));
  EXPECT_EQ(comportamientos(c40).signos_por_casa[0], (Signos{0, 1}));
}

TEST(ControlB, Cuestionario) {
  // The map is keyed by house number from 1, while the resulting list is indexed from 0, so the
  // questions for house 3 appear at casas[2].
  const std::map<std::uint8_t, std::vector<std::string>> preguntas = {
      {1, {"¿Se impone al llegar?"}}, {3, {"¿Habla rápido?", "¿Escribe?"}}};
  const CuestionarioB q = cuestionario_b(cuspides_gr(0.0f), preguntas);
  ASSERT_EQ(q.casas.size(), 12u);
  EXPECT_EQ(q.cantidad, 12);
  EXPECT_EQ(q.casas[0], (CasaInterrogada{{0}, {"¿Se impone al llegar?"}, 0, Respuesta::SinResponder, 1}));
  // A house without questions in the map keeps its place with an empty list.
  EXPECT_TRUE(q.casas[1].preguntas.empty());
  EXPECT_EQ(q.casas[2].preguntas.size(), 2u);
  EXPECT_EQ(q.casas[11].casa, 12);

  const CuestionarioB cinco = cuestionario_b(std::vector<float>{100, 130, 160, 190, 220}, {});
  ASSERT_EQ(cinco.casas.size(), 5u);  // one per cusp given
  EXPECT_EQ(cinco.cantidad, 0);
  // Five cusps do not close the circle, so no spans are measured. 220° lies in sign 7.
  EXPECT_EQ(cinco.casas[4].signos, (Signos{7}));  // only the cusp's own sign
  EXPECT_TRUE(cuestionario_b({}, {}).casas.empty());
}

TEST(ControlB, Veredicto) {
  using R = Respuesta;
  constexpr R S = R::Si, N = R::No, U = R::SinResponder;
  struct Case {
    const char* what;
    std::vector<R> respuestas;  // houses 1 … 12
    std::uint8_t cantidad;
    VeredictoB want;
  };
  // The expected fields are the houses answered no, then the counts of yes, no and open, which add
  // up to 12, then the diagnosis. The diagnosis weighs the number of no answers against the
  // behaviours: three are Faltan with 24 behaviours but Hora with 12, and four are Hora even with
  // 26.
  const Case cases[] = {
      {"no answers", {U, U, U, U, U, U, U, U, U, U, U, U}, 12, {{}, 0, 0, 12, DiagnosticoB::SinDatos}},
      {"all yes", {S, S, S, S, S, S, S, S, S, S, S, S}, 26, {{}, 12, 0, 0, DiagnosticoB::Pasa}},
      {"three no, 24 behaviours", {S, N, S, S, N, S, S, S, N, S, S, S}, 24,
       {{2, 5, 9}, 9, 3, 0, DiagnosticoB::Faltan}},
      {"three no, 12 behaviours", {S, N, S, S, N, S, S, S, N, S, S, S}, 12,
       {{2, 5, 9}, 9, 3, 0, DiagnosticoB::Hora}},
      {"four no, 26 behaviours", {N, N, S, S, N, S, S, S, N, S, S, S}, 26,
       {{1, 2, 5, 9}, 8, 4, 0, DiagnosticoB::Hora}},
      {"one no, the rest open", {U, U, U, U, U, U, U, U, U, U, U, N}, 26,
       {{12}, 0, 1, 11, DiagnosticoB::Faltan}},
  };
  for (const Case& c : cases) {
    CuestionarioB q;
    q.cantidad = c.cantidad;
    // Only the answer and the house number are filled in, so the verdict must not depend on signs
    // or questions.
    for (std::size_t i = 0; i < c.respuestas.size(); ++i)
      q.casas.push_back({{}, {}, 0, c.respuestas[i], static_cast<std::uint8_t>(i + 1)});
    EXPECT_EQ(veredicto_b(q), c.want) << c.what;
  }
}

TEST(ControlC, Dudosos) {
  // Houses of 30° from 10°; orb 1.5.
  const Cuerpos bodies = {{"sun", 55},       // mid-house: no doubt
                          {"moon", 68.6f},   // 1.4° before cusp 3
                          {"mars", 40},      // on cusp 2
                          {"venus", 9},      // 1° before cusp 1
                          {"saturn", 10}};   // on cusp 1
  const std::vector<Dudoso> got = dudosos_de_casa(bodies, cuspides_gr(10.0f), 1.5f);
  struct Want {
    const char* cuerpo;
    float apertura, distancia;
    std::uint8_t casa, vecina;
  };
  // Sorted by distance to the nearest cusp. A body on a cusp belongs to the house it opens and has
  // the previous one as neighbour, so Saturn on cusp 1 gets 12. Venus at 9° is still in house 12,
  // 29° after its opening at 340°, and its neighbour is the house ahead.
  const Want want[] = {{"mars", 0, 0, 2, 1},
                       {"saturn", 0, 0, 1, 12},
                       {"venus", 29, 1, 12, 1},
                       {"moon", 28.6f, 1.4f, 2, 3}};
  ASSERT_EQ(got.size(), std::size(want));
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].cuerpo, want[i].cuerpo) << i;
    EXPECT_NEAR(got[i].distancia_apertura, want[i].apertura, kTol) << i;
    EXPECT_NEAR(got[i].distancia, want[i].distancia, kTol) << i;
    EXPECT_EQ(got[i].casa, want[i].casa) << i;
    EXPECT_EQ(got[i].casa_vecina, want[i].vecina) << i;
  }
  EXPECT_TRUE(dudosos_de_casa(bodies, cuspides_gr(10.0f, 11), 1.5f).empty());
}

TEST(ControlD, IntencionYEjecucion) {
  const Cuerpos bodies = {{"sun", 350}, {"moon", 20}, {"venus", 20}};
  const std::vector<IntencionEjecucion> got = intencion_y_ejecucion(bodies, cuspides_gr(0.0f, 3));
  ASSERT_EQ(got.size(), 3u);  // the cusps present
  // The Sun at 350° stands 10° before the cusp at 0°, across the turn. The Moon and Venus tie at
  // 20° after it, and the Moon is listed first.
  EXPECT_EQ(got[0], (IntencionEjecucion{std::pair<std::string, float>{"sun", 10.0f},
                                        std::pair<std::string, float>{"moon", 20.0f}, 0.0f, 1}));
  // At 30° the Moon and Venus stand 10° before: the earlier body stays.
  EXPECT_EQ(got[1], (IntencionEjecucion{std::pair<std::string, float>{"moon", 10.0f}, std::nullopt,
                                        30.0f, 2}));
  const std::vector<IntencionEjecucion> vacio = intencion_y_ejecucion({}, cuspides_gr(0.0f));
  ASSERT_EQ(vacio.size(), 12u);
  EXPECT_FALSE(vacio[5].antes || vacio[5].despues);
}

TEST(ControlE, Vectores) {
  // Separations 31, 90, 179, 59, 150, 91 with orb 2, sorted by orb.
  const std::vector<VectorEntreCuspides> want = {
      {0, 90, 1, 3, false}, {0, 150, 2, 4, false}, {1, 30, 1, 2, false},
      {1, 180, 1, 4, true}, {1, 60, 2, 3, false},  {1, 90, 3, 4, false}};
  // Each entry holds orb, angle and the two cusps counted from 1. The flag is set only for the
  // opposition. Cusps 1 and 4 are 181° apart, which is 179° the short way, hence orb 1 from 180°.
  EXPECT_EQ(vectores_entre_cuspides(std::vector<float>{0, 31, 90, 181}, 2.0f), want);
  EXPECT_TRUE(vectores_entre_cuspides(std::vector<float>{0, 7.5f}, 2.0f).empty());
}

TEST(ControlFH, Toques) {
  const Cuerpos bodies = {{"mars", 0},      {"chiron", 100}, {"saturn", 90.3f},
                          {"jupiter", 45.2f}, {"pluto", 180.1f}};
  // Mars and Chiron stand exactly on cusps 1 and 2, yet neither is expected in the results: a
  // separation of 0° gives no touch here.
  const std::vector<float> cusps = {0, 100, 200};
  struct Want {
    const char* cuerpo;
    float orbe;
    std::uint16_t angulo;
    std::uint8_t cuspide;
  };
  struct Case {
    bool solo_ejes;
    std::vector<Want> want;
  };
  const Case cases[] = {
      {false, {{"pluto", 0.1f, 180, 1}, {"jupiter", 0.2f, 45, 1}, {"saturn", 0.3f, 90, 1}}},
      {true, {{"pluto", 0.1f, 180, 1}}},  // 90° is no axis
  };
  for (const Case& c : cases) {
    // The 0.5° orb admits the three expected touches at 0.1°, 0.2° and 0.3°, returned closest
    // first.
    const std::vector<ToqueDeCuspide> got = toques_de_cuspide(bodies, cusps, 0.5f, c.solo_ejes);
    ASSERT_EQ(got.size(), c.want.size()) << c.solo_ejes;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].cuerpo, c.want[i].cuerpo) << i;
      EXPECT_NEAR(got[i].orbe, c.want[i].orbe, kTol) << i;
      EXPECT_EQ(got[i].angulo, c.want[i].angulo) << i;
      EXPECT_EQ(got[i].cuspide, c.want[i].cuspide) << i;
    }
  }
}

}  // namespace

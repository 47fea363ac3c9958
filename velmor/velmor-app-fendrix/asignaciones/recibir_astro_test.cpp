// Taking an astronomy result in, counted with the test kit's operator new:
// the sole holder's state is moved (nothing allocated), a shared one copied.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "lima_1990.hpp"
#include "platform_testkit/allocation_counter.hpp"
#include "velmor_app_fendrix/astroview.hpp"

namespace {

namespace av = velmor_app_fendrix::astroview;

std::uint64_t asignaciones_de_recibir(std::optional<av::AstroState>& actual, std::shared_ptr<av::AstroState> caja) {
  const std::uint64_t antes = platform_testkit::allocation_count();
  const bool tomado = av::recibir_astro(actual, 1, 1, std::move(caja));
  const std::uint64_t despues = platform_testkit::allocation_count();
  EXPECT_TRUE(tomado);
  return despues - antes;
}

TEST(AstroAsignaciones, ElUnicoPoseedorSeMueveSinAsignar) {
  const av::AstroState ref = av::compute_astro(vistas_test::lima_1990(), false);
  // Into an empty panel (the first result) and over a shown one (every later one).
  for (bool ya_mostrado : {false, true}) {
    std::optional<av::AstroState> actual;
    if (ya_mostrado) actual = av::compute_astro(vistas_test::lima_1990(), true);
    auto caja = std::make_shared<av::AstroState>(ref);
    ASSERT_EQ(caja.use_count(), 1);
    EXPECT_EQ(asignaciones_de_recibir(actual, std::move(caja)), 0u) << "shown before: " << ya_mostrado;
    ASSERT_TRUE(actual);
    EXPECT_EQ(actual->iso, ref.iso);
    EXPECT_EQ(actual->lugar, ref.lugar);
    EXPECT_EQ(actual->cielo, ref.cielo);
    EXPECT_EQ(actual->orto_ocaso.size(), 10u);
    EXPECT_EQ(actual->lst_deg, ref.lst_deg);
  }
}

TEST(AstroAsignaciones, ConOtroPoseedorSeCopiaYElOtroConservaSusValores) {
  const av::AstroState ref = av::compute_astro(vistas_test::lima_1990(), false);
  auto caja = std::make_shared<av::AstroState>(ref);
  const auto otro = caja;
  std::optional<av::AstroState> actual;
  // The copy's own buffers: the instant and place texts (both past the short
  // string's room) and the two body tables.
  EXPECT_GE(asignaciones_de_recibir(actual, std::move(caja)), 4u);
  ASSERT_TRUE(actual);
  for (const av::AstroState* s : {otro.get(), &*actual}) {
    EXPECT_EQ(s->iso, ref.iso);
    EXPECT_EQ(s->lugar, ref.lugar);
    EXPECT_EQ(s->cielo, ref.cielo);
    EXPECT_EQ(s->orto_ocaso.size(), 10u);
    EXPECT_EQ(s->lst_deg, ref.lst_deg);
  }
  EXPECT_NE(otro->cielo.data(), actual->cielo.data());
}

}  // namespace

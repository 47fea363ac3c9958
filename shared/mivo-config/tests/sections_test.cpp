// The input, brondel and agent sections inside the settings record.

#include <gtest/gtest.h>

#include "mivo_config/config.hpp"

namespace mc = mivo_config;
namespace pj = platform_json;

// Checks three sections of the settings record: how the input words are interpreted, which values
// absent fields take, and which keys are written back. Most cases read a small JSON text and look
// at the section or its compact output. The last test shows that a section cannot fail alone,
// since one bad value makes reading the whole record fail.
TEST(Entrada, NaturalIsTheTrimmedExactWord) {
  struct Case {
    const char* text;
    bool natural;
  };
  const Case cases[] = {
      {"natural", true}, {"  natural ", true}, {"\tnatural\t", true}, {"Natural", false},
      {"NATURAL", false}, {"tradicional", false}, {"", false},
  };
  for (const Case& c : cases) {
    const mc::EntradaConfig e{c.text, c.text};
    EXPECT_EQ(e.raton_natural(), c.natural) << c.text;
    EXPECT_EQ(e.touchpad_natural(), c.natural) << c.text;
  }
  const auto config = mc::MivoConfig::from_json_text(R"({"lang": "es-PE"})");
  // A missing section reads as not natural for both devices.
  EXPECT_FALSE(config->entrada.raton_natural());
  EXPECT_FALSE(config->entrada.touchpad_natural());
  // The two settings are independent: only the touchpad is given here, and the mouse stays as it
  // was.
  const auto mixed = mc::MivoConfig::from_json_text(R"({"entrada": {"rueda_touchpad": " natural"}})");
  EXPECT_FALSE(mixed->entrada.raton_natural());
  EXPECT_TRUE(mixed->entrada.touchpad_natural());
}

TEST(Brondel, TrueUnlessSaidOtherwise) {
  for (const char* text : {"{}", R"({"brondel": {}})"}) {
    const auto c = mc::MivoConfig::from_json_text(text);
    EXPECT_TRUE(c->brondel.reactiva && c->brondel.titila_idle) << text;
  }
  // The array form fills by position, so one element sets reactiva and titila_idle keeps its
  // default of true.
  const auto array = mc::MivoConfig::from_json_text(R"({"brondel": [false]})");
  EXPECT_FALSE(array->brondel.reactiva);
  EXPECT_TRUE(array->brondel.titila_idle);
  // The unknown key is accepted on reading but is not kept, so it is absent from the written text.
  const auto off = mc::MivoConfig::from_json_text(R"({"brondel": {"reactiva": false, "otra": 1}})");
  EXPECT_EQ(pj::to_compact(off->brondel), R"({"reactiva":false,"titila_idle":true})");
}

TEST(Agente, WrittenKeysFollowPresence) {
  // Empty and absent are not the same for every field: a root of false and an empty autoridades
  // are written because they were given, while an empty equipos is left out.
  const auto with_root = pj::from_text<mc::AgenteSettings>(R"({"root": false, "equipos": [], "autoridades": []})");
  ASSERT_TRUE(with_root.has_value());
  const std::string written = pj::to_compact(*with_root);
  EXPECT_NE(written.find(R"("root":false)"), std::string::npos);
  EXPECT_EQ(written.find("equipos"), std::string::npos);
  EXPECT_NE(written.find(R"("autoridades":[])"), std::string::npos);
  EXPECT_EQ(written,
            R"({"autoridades":[],"concedido_en":0,"concesion_path":"","exigir_firma":false,"perfil":"",)"
            R"("revocado":false,"root":false,"sesion":"","vencimiento":""})");

  // null reads as no value, so the key disappears on writing, unlike the false above.
  const auto without_root = pj::from_text<mc::AgenteSettings>(R"({"root": null, "turno": true})");
  ASSERT_TRUE(without_root.has_value());
  EXPECT_FALSE(without_root->root.has_value());
  EXPECT_EQ(pj::to_compact(*without_root).find("root"), std::string::npos);

  mc::AgenteSettings full;
  // The second number is the largest unsigned 64-bit value. Passing through a double would round
  // it, so the comparison below shows that it survives exactly.
  full.escritorios = {1, 18446744073709551615u};
  full.equipos = {"uno"};
  full.network = true;
  EXPECT_EQ(pj::from_text<mc::AgenteSettings>(pj::to_compact(full)), full);
}

TEST(Sections, AnyBadValueMakesTheWholeRecordUnreadable) {
  struct Case {
    const char* text;
    const char* names;
  };
  // Each message must name the section's own type, so that the reader learns which part failed.
  // The last case gives three elements to a section of two fields.
  const Case cases[] = {
      {R"({"agente": {"concedido_en": -1}})", "struct AgenteSettings"},
      {R"({"agente": {"revocado": "no"}})", "struct AgenteSettings"},
      {R"({"entrada": {"rueda_raton": null}})", "struct EntradaConfig"},
      {R"({"brondel": 1})", "struct BrondelSettings"},
      {R"({"brondel": [true, true, true]})", "struct BrondelSettings"},
  };
  for (const Case& c : cases) {
    const auto r = mc::MivoConfig::from_json_text(c.text);
    ASSERT_FALSE(r.has_value()) << c.text;
    EXPECT_NE(r.error().message.find(c.names), std::string::npos) << c.text << ": " << r.error().message;
  }
}

// The answer file: the URI of a path read back to the same path by the
// application's own URI reader, the two answers' texts, the file made at
// once with mode 0600 (over an old one too), and an unwritable --out.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "apoyo.hpp"
#include "platform_json/json.hpp"
#include "tesvar_filechooser/respuesta.hpp"
#include "velmor_app_fendrix/filechooser.hpp"

namespace respuesta_prueba {

using tesvar_prueba::dir_nuevo;
using tesvar_prueba::leer;

namespace fs = std::filesystem;
namespace tr = tesvar_filechooser::respuesta;

TEST(Respuesta, UrisReadBackToTheSamePath) {
  struct Caso {
    std::string ruta, uri;
  };
  const Caso casos[] = {
      {"/home/ana/Cartas.json", "file:///home/ana/Cartas.json"},
      {"/tmp/a b.json", "file:///tmp/a%20b.json"},
      {"/tmp/100%.json", "file:///tmp/100%25.json"},
      {"/tmp/ñandú.json", "file:///tmp/%C3%B1and%C3%BA.json"},
      {"/tmp/a+b?c#d.json", "file:///tmp/a%2Bb%3Fc%23d.json"},
      {"/tmp/«x» \"y\".json", "file:///tmp/%C2%ABx%C2%BB%20%22y%22.json"},
      {"/tmp/~user/a-b_c.json", "file:///tmp/~user/a-b_c.json"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(tr::uri_de(c.ruta), c.uri) << c.ruta;
    EXPECT_EQ(velmor_app_fendrix::filechooser::uri_to_path(tr::uri_de(c.ruta)), fs::path(c.ruta)) << c.ruta;
  }
  // A relative path is made absolute first.
  EXPECT_EQ(velmor_app_fendrix::filechooser::uri_to_path(tr::uri_de("x y.json")), fs::current_path() / "x y.json");
}

TEST(Respuesta, ChoiceAndCancelAsJson) {
  EXPECT_EQ(tr::texto_respuesta("file:///tmp/a%20b.json"), "{\"response\":0,\"uris\":[\"file:///tmp/a%20b.json\"]}\n");
  EXPECT_EQ(tr::texto_respuesta(std::nullopt), "{\"response\":1,\"uris\":[]}\n");
  // A portal's URI keeps whatever it holds, escaped as JSON wants.
  const auto v = platform_json::parse(tr::texto_respuesta("file:///tmp/\"q\"\\.json"));
  ASSERT_TRUE(v);
  const auto& uris = *v->get<platform_json::Value::Object>()->at(1).value.get<platform_json::Value::Array>();
  EXPECT_EQ(*uris.at(0).get<std::string>(), "file:///tmp/\"q\"\\.json");
}

TEST(Respuesta, TheFileIsOwnerOnlyAndReplacedWhole) {
  const fs::path dir = dir_nuevo();
  const fs::path out = dir / "velmor-fc-1.json";
  {
    std::ofstream(out) << "an old answer, longer than the new one and world readable";
    fs::permissions(out, fs::perms::all);
  }
  ASSERT_TRUE(tr::escribir_respuesta(out, tr::uri_de(dir / "Cartas.json")));
  struct stat st {};
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(leer(out), tr::texto_respuesta(tr::uri_de(dir / "Cartas.json")));
  ASSERT_TRUE(tr::escribir_respuesta(out, std::nullopt));
  EXPECT_EQ(leer(out), "{\"response\":1,\"uris\":[]}\n");
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // Nothing but the answer is left in the directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

TEST(Respuesta, AnUnwritableOutIsAnErrorNamingThePath) {
  const fs::path dir = dir_nuevo();
  const fs::path out = dir / "no-such-dir" / "velmor-fc-1.json";
  const auto r = tr::escribir_respuesta(out, std::nullopt);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().rfind(out.string() + ": ", 0), 0u) << r.error();
  EXPECT_FALSE(fs::exists(out));
  fs::remove_all(dir);
}

}  // namespace respuesta_prueba

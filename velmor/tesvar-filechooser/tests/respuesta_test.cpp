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
#include <string_view>
#include <vector>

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

// The chooser's encoding read back by the application's decoder, byte for
// byte, over names no one should have to handle: every byte but "/" and NUL
// alone and all together, escapes that look decoded, a name that is not
// UTF-8, line breaks and dots.
TEST(Respuesta, HostileNamesRoundTripByteForByte) {
  std::vector<std::string> nombres;
  std::string todos;
  for (int b = 1; b <= 255; ++b) {
    if (b == '/') continue;
    nombres.push_back(std::string("a") + static_cast<char>(b) + "z");
    todos.push_back(static_cast<char>(b));
  }
  nombres.push_back(todos);
  for (const char* n : {"%", "%25", "%2F", "%00", "a%zz", "?q=1#f", "#", "línea\nuna\r\notra", "..", "...", "..json",
                        "caf\xe9.json", "\xff\xfe", "\xc3", "\xed\xa0\x80", "localhost", " "}) {
    if (std::string_view(n) != "..") nombres.emplace_back(n);
  }
  for (const std::string& nombre : nombres) {
    const fs::path ruta = fs::path("/tmp/dir ñ") / nombre;
    const std::string uri = tr::uri_de(ruta);
    EXPECT_TRUE(uri.starts_with("file:///tmp/dir%20%C3%B1/")) << uri;
    for (const char c : uri.substr(7))
      EXPECT_TRUE(c > 0x20 && c < 0x7f && c != '?' && c != '#') << "unescaped byte " << int(c) << " in " << uri;
    const auto vuelta = velmor_app_fendrix::filechooser::uri_to_path(uri);
    ASSERT_TRUE(vuelta) << uri;
    EXPECT_EQ(vuelta->native(), ruta.native()) << uri;
  }
  // Dots as path steps: the absolute, normal path is what the URI names.
  EXPECT_EQ(velmor_app_fendrix::filechooser::uri_to_path(tr::uri_de("/tmp/x/../y/./z.json")), fs::path("/tmp/y/z.json"));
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
  // Nor is a FIFO replaced by the answer.
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto f = tr::escribir_respuesta(fifo, std::nullopt);
  ASSERT_FALSE(f);
  EXPECT_EQ(f.error(), fifo.string() + ": not a regular file");
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  fs::remove_all(dir);
}

}  // namespace respuesta_prueba

// The portal path on a session bus of the test's own: a stand-in portal
// (org.freedesktop.portal.Desktop with the FileChooser interface, served by
// this process on a thread of its own) answers SaveFile with a chosen URI
// and OpenFile with a cancel. The built program writes the matching answers,
// and the application's own chooser module, finding the program on PATH,
// reads them back. An --out it cannot write ends it with status 1; without a
// portal and without a display it leaves no answer at all.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apoyo.hpp"
#include "velmor_app_fendrix/filechooser.hpp"
#include "velmor_app_fendrix/persist.hpp"

namespace portal_prueba {

using tesvar_prueba::dir_nuevo;
using tesvar_prueba::leer;

namespace fs = std::filesystem;

// What the stand-in saw of one call.
struct Llamada {
  std::string metodo, titulo, token, carpeta, nombre, filtros, filtro_actual;
  bool modal = false;
};

// The stand-in portal: answers every request with `respuesta` and, for a
// choice, `uri`; `antes_de_responder` (the request's path, the caller's
// unique name) runs on its thread after the call's reply, before the Response.
class PortalFalso {
 public:
  std::uint32_t respuesta_guardar = 0, respuesta_abrir = 1;
  std::string uri;
  std::function<void(const std::string&, const std::string&)> antes_de_responder;

  PortalFalso() {
    if (sd_bus_open_user(&bus_) < 0 || sd_bus_request_name(bus_, "org.freedesktop.portal.Desktop", 0) < 0 ||
        sd_bus_add_object_vtable(bus_, &ranura_, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.FileChooser",
                                 kTabla, this) < 0) {
      ADD_FAILURE() << "the stand-in portal could not take the bus";
      return;
    }
    hilo_ = std::thread([this] {
      while (!parar_) {
        if (sd_bus_process(bus_, nullptr) > 0) continue;
        sd_bus_wait(bus_, 50'000);
      }
    });
  }
  ~PortalFalso() {
    parar_ = true;
    if (hilo_.joinable()) hilo_.join();
    sd_bus_slot_unref(ranura_);
    sd_bus_flush_close_unref(bus_);
  }
  std::vector<Llamada> llamadas() {
    std::lock_guard l(mu_);
    return llamadas_;
  }
  // The stand-in's unique name, the portal's owner on the bus.
  std::string unico() {
    const char* u = nullptr;
    return sd_bus_get_unique_name(bus_, &u) >= 0 ? std::string(u) : std::string();
  }

 private:
  static int filtro(sd_bus_message* m, std::string& out) {
    const char* nombre = nullptr;
    if (sd_bus_message_enter_container(m, 'r', "sa(us)") <= 0) return 0;  // the end of the list
    if (sd_bus_message_read(m, "s", &nombre) < 0 || sd_bus_message_enter_container(m, 'a', "(us)") < 0) return -1;
    out += std::string(nombre) + ":";
    std::uint32_t tipo = 0;
    const char* patron = nullptr;
    while (sd_bus_message_read(m, "(us)", &tipo, &patron) > 0) out += std::to_string(tipo) + "," + patron + ";";
    if (sd_bus_message_exit_container(m) < 0 || sd_bus_message_exit_container(m) < 0) return -1;
    return 1;
  }
  static int atender(sd_bus_message* m, void* datos, sd_bus_error*) {
    auto& p = *static_cast<PortalFalso*>(datos);
    Llamada c;
    c.metodo = sd_bus_message_get_member(m);
    const char* padre = nullptr;
    const char* titulo = nullptr;
    sd_bus_message_read(m, "ss", &padre, &titulo);
    c.titulo = titulo;
    sd_bus_message_enter_container(m, 'a', "{sv}");
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
      const char* clave = nullptr;
      sd_bus_message_read(m, "s", &clave);
      const std::string k = clave;
      const char* s = nullptr;
      if (k == "handle_token" || k == "current_name") {
        sd_bus_message_read(m, "v", "s", &s);
        (k == "handle_token" ? c.token : c.nombre) = s;
      } else if (k == "modal") {
        int b = 0;
        sd_bus_message_read(m, "v", "b", &b);
        c.modal = b != 0;
      } else if (k == "current_folder") {
        const void* bytes = nullptr;
        std::size_t n = 0;
        sd_bus_message_enter_container(m, 'v', "ay");
        sd_bus_message_read_array(m, 'y', &bytes, &n);
        c.carpeta.assign(static_cast<const char*>(bytes), n);
        sd_bus_message_exit_container(m);
      } else if (k == "filters") {
        sd_bus_message_enter_container(m, 'v', "a(sa(us))");
        sd_bus_message_enter_container(m, 'a', "(sa(us))");
        while (filtro(m, c.filtros) > 0) c.filtros += "|";
        sd_bus_message_exit_container(m);
        sd_bus_message_exit_container(m);
      } else if (k == "current_filter") {
        sd_bus_message_enter_container(m, 'v', "(sa(us))");
        filtro(m, c.filtro_actual);
        sd_bus_message_exit_container(m);
      } else {
        sd_bus_message_skip(m, "v");
      }
      sd_bus_message_exit_container(m);
    }
    const std::string llamante = sd_bus_message_get_sender(m);
    std::string emisor = llamante.substr(1);
    for (char& ch : emisor)
      if (ch == '.') ch = '_';
    const std::string ruta = "/org/freedesktop/portal/desktop/request/" + emisor + "/" + c.token;
    const bool guardar = c.metodo == "SaveFile";
    {
      std::lock_guard l(p.mu_);
      p.llamadas_.push_back(std::move(c));
    }
    int r = sd_bus_reply_method_return(m, "o", ruta.c_str());
    if (r < 0) return r;
    if (p.antes_de_responder) p.antes_de_responder(ruta, llamante);
    sd_bus_message* senal = nullptr;
    r = sd_bus_message_new_signal(p.bus_, &senal, ruta.c_str(), "org.freedesktop.portal.Request", "Response");
    const std::uint32_t respuesta = guardar ? p.respuesta_guardar : p.respuesta_abrir;
    if (r >= 0) r = sd_bus_message_append(senal, "u", respuesta);
    if (r >= 0 && respuesta == 0)
      r = sd_bus_message_append(senal, "a{sv}", 2, "choices", "a(ss)", 0, "uris", "as", 1, p.uri.c_str());
    else if (r >= 0)
      r = sd_bus_message_append(senal, "a{sv}", 0);
    if (r >= 0) r = sd_bus_send(p.bus_, senal, nullptr);
    sd_bus_message_unref(senal);
    return r;
  }
  static constexpr sd_bus_vtable kTabla[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("OpenFile", "ssa{sv}", "o", atender, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("SaveFile", "ssa{sv}", "o", atender, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END,
  };

  sd_bus* bus_ = nullptr;
  sd_bus_slot* ranura_ = nullptr;
  std::thread hilo_;
  std::atomic<bool> parar_{false};
  std::mutex mu_;
  std::vector<Llamada> llamadas_;
};

// The program with these arguments, one each (single-quoted for the shell);
// its exit status.
int correr(const std::vector<std::string>& args) {
  std::string cmd = TESVAR_FILECHOOSER;
  for (const std::string& a : args) {
    std::string q = "'";
    for (char c : a) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    cmd += " " + q + "'";
  }
  const int st = std::system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// PATH leading to the built program, so that the application's module
// finds it as it would on a desktop.
void con_el_programa_en_path() {
  const std::string dir = fs::path(TESVAR_FILECHOOSER).parent_path().string();
  ::setenv("PATH", (dir + ":/usr/bin:/bin").c_str(), 1);
}

TEST(Portal, SaveFileAnsweredWithAChosenUri) {
  const fs::path dir = dir_nuevo();
  PortalFalso portal;
  const fs::path elegido = dir / "Mis cartas ñ.json";
  portal.uri = "file://" + dir.string() + "/Mis%20cartas%20%C3%B1.json";
  const fs::path out = dir / "respuesta.json";
  ASSERT_EQ(correr({"--mode", "save", "--title", "Exportar grupo", "--current-folder", dir.string(), "--current-name",
                    "Cartas.json", "--filter", "JSON:json", "--out", out.string()}),
            0);
  EXPECT_EQ(leer(out), "{\"response\":0,\"uris\":[\"" + portal.uri + "\"]}\n");
  struct stat st {};
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  const auto llamadas = portal.llamadas();
  ASSERT_EQ(llamadas.size(), 1u);
  const Llamada& c = llamadas[0];
  EXPECT_EQ(c.metodo, "SaveFile");
  EXPECT_EQ(c.titulo, "Exportar grupo");
  EXPECT_EQ(c.carpeta, dir.string() + std::string(1, '\0')) << "the folder's bytes with their final NUL";
  EXPECT_EQ(c.nombre, "Cartas.json");
  EXPECT_EQ(c.filtros, "JSON:0,*.json;|");
  EXPECT_EQ(c.filtro_actual, "JSON:0,*.json;");
  EXPECT_TRUE(c.modal);
  EXPECT_EQ(c.token.rfind("tesvar_fc_", 0), 0u) << c.token;

  // The application's own run, with the program on PATH: the same path back,
  // and its answer file gone.
  con_el_programa_en_path();
  EXPECT_EQ(velmor_app_fendrix::filechooser::save_file(dir.string(), "Exportar grupo", "Cartas.json", "JSON:json"),
            elegido);
  EXPECT_EQ(portal.llamadas().size(), 2u);
  for (const auto& e : fs::directory_iterator(::getenv("XDG_RUNTIME_DIR")))
    EXPECT_FALSE(e.path().filename().string().starts_with("velmor-fc-")) << e.path();
  fs::remove_all(dir);
}

TEST(Portal, OpenFileAnsweredWithACancel) {
  const fs::path dir = dir_nuevo();
  PortalFalso portal;
  const fs::path out = dir / "respuesta.json";
  ASSERT_EQ(correr({"--mode", "open", "--title", "Importar grupo", "--current-folder", dir.string(), "--filter",
                    "JSON:json", "--out", out.string()}),
            0);
  EXPECT_EQ(leer(out), "{\"response\":1,\"uris\":[]}\n");
  const auto llamadas = portal.llamadas();
  ASSERT_EQ(llamadas.size(), 1u);
  EXPECT_EQ(llamadas[0].metodo, "OpenFile");
  EXPECT_EQ(llamadas[0].titulo, "Importar grupo");
  EXPECT_EQ(llamadas[0].nombre, "") << "no suggested name when opening";
  con_el_programa_en_path();
  EXPECT_EQ(velmor_app_fendrix::filechooser::open_file(dir.string(), "Importar grupo", "JSON:json"), std::nullopt);
  fs::remove_all(dir);
}

// An --out that cannot be written: the portal is asked and answered, then
// status 1 and nothing left behind.
TEST(Portal, AnUnwritableOutEndsWithStatusOne) {
  const fs::path dir = dir_nuevo();
  PortalFalso portal;
  portal.uri = "file://" + dir.string() + "/Cartas.json";
  const fs::path out = dir / "no-such-dir" / "respuesta.json";
  EXPECT_EQ(correr({"--mode", "save", "--title", "Exportar grupo", "--current-folder", dir.string(), "--out",
                    out.string()}),
            1);
  EXPECT_EQ(portal.llamadas().size(), 1u);
  EXPECT_FALSE(fs::exists(out.parent_path()));
  fs::remove_all(dir);
}

// No portal on the bus and no display for a window of its own: no answer,
// which the application tells from a cancel.
TEST(Portal, NeitherPortalNorDisplayLeavesNoAnswer) {
  const fs::path dir = dir_nuevo();
  const fs::path out = dir / "respuesta.json";
  ::unsetenv("DISPLAY");
  EXPECT_NE(correr({"--mode", "open", "--title", "Importar grupo", "--current-folder", dir.string(), "--out",
                    out.string()}),
            0);
  EXPECT_FALSE(fs::exists(out));
  fs::remove_all(dir);
}

// Another client of the session bus that answers for the portal (or says it
// left, below): a Response
// on the request's path, sent to everyone and to the chooser alone, with a
// URI of its own, before the portal's. Both reach the chooser first (the bus
// has handled them before the impostor's next call returns).
class Impostor {
 public:
  std::string uri;
  int enviadas = 0;
  Impostor() {
    if (sd_bus_open_user(&bus_) < 0) ADD_FAILURE() << "the impostor could not join the bus";
  }
  ~Impostor() { sd_bus_flush_close_unref(bus_); }
  Impostor(const Impostor&) = delete;
  Impostor& operator=(const Impostor&) = delete;
  void responder(const std::string& ruta, const std::string& destino) {
    for (const char* a : {static_cast<const char*>(nullptr), destino.c_str()}) {
      sd_bus_message* senal = nullptr;
      int r = sd_bus_message_new_signal(bus_, &senal, ruta.c_str(), "org.freedesktop.portal.Request", "Response");
      if (r >= 0 && a != nullptr) r = sd_bus_message_set_destination(senal, a);
      if (r >= 0) r = sd_bus_message_append(senal, "u", 0u);
      if (r >= 0) r = sd_bus_message_append(senal, "a{sv}", 1, "uris", "as", 1, uri.c_str());
      if (r >= 0) r = sd_bus_send(bus_, senal, nullptr);
      sd_bus_message_unref(senal);
      if (r >= 0) ++enviadas;
    }
    esperar_al_bus();
  }
  // The bus's word that the portal's connection left it (its unique name
  // gone), forged and sent to the chooser alone, while the portal is still
  // there.
  void despedir(const std::string& dueno, const std::string& destino) {
    sd_bus_message* senal = nullptr;
    int r = sd_bus_message_new_signal(bus_, &senal, "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged");
    if (r >= 0) r = sd_bus_message_set_destination(senal, destino.c_str());
    if (r >= 0) r = sd_bus_message_append(senal, "sss", dueno.c_str(), dueno.c_str(), "");
    if (r >= 0) r = sd_bus_send(bus_, senal, nullptr);
    sd_bus_message_unref(senal);
    if (r >= 0) ++enviadas;
    esperar_al_bus();
  }

 private:
  // A call answered after what was sent: the bus has passed it on.
  void esperar_al_bus() {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* vuelta = nullptr;
    if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId",
                           &error, &vuelta, "") < 0)
      ADD_FAILURE() << "the bus did not answer the impostor";
    sd_bus_message_unref(vuelta);
    sd_bus_error_free(&error);
  }

  sd_bus* bus_ = nullptr;
};

// The impostor answers first, the portal late: the chooser writes the
// portal's URI, and the export through the application's chooser writes the
// user's file and nothing at the impostor's path.
TEST(Portal, OnlyThePortalsOwnResponseCounts) {
  const fs::path dir = dir_nuevo();
  PortalFalso portal;
  Impostor impostor;
  const fs::path elegido = dir / "Cartas.json", falso = dir / "SPOOFED.json";
  portal.uri = "file://" + elegido.string();
  impostor.uri = "file://" + falso.string();
  portal.antes_de_responder = [&](const std::string& ruta, const std::string& llamante) {
    impostor.responder(ruta, llamante);
  };
  const fs::path out = dir / "respuesta.json";
  ASSERT_EQ(correr({"--mode", "save", "--title", "Exportar grupo", "--current-folder", dir.string(), "--current-name",
                    "Cartas.json", "--out", out.string()}),
            0);
  EXPECT_EQ(impostor.enviadas, 2);
  EXPECT_EQ(leer(out), "{\"response\":0,\"uris\":[\"" + portal.uri + "\"]}\n");

  con_el_programa_en_path();
  const auto ruta = velmor_app_fendrix::filechooser::save_file(dir.string(), "Exportar grupo", "Cartas.json", "JSON:json");
  ASSERT_EQ(ruta, elegido);
  EXPECT_EQ(impostor.enviadas, 4);
  velmor_app_fendrix::persist::GroupFile grupo;
  grupo.name = "Cartas";
  ASSERT_TRUE(velmor_app_fendrix::persist::write_group_file(*ruta, grupo));
  EXPECT_TRUE(fs::exists(elegido));
  EXPECT_FALSE(fs::exists(fs::symlink_status(falso)));
  fs::remove_all(dir);
}

// The impostor says the portal left, to the chooser alone, before the
// portal answers: the chooser waits on, and writes the portal's URI.
TEST(Portal, OnlyTheBusSaysThePortalLeft) {
  const fs::path dir = dir_nuevo();
  PortalFalso portal;
  Impostor impostor;
  portal.uri = "file://" + (dir / "Cartas.json").string();
  const std::string dueno = portal.unico();
  portal.antes_de_responder = [&](const std::string&, const std::string& llamante) {
    impostor.despedir(dueno, llamante);
  };
  const fs::path out = dir / "respuesta.json";
  ::unsetenv("DISPLAY");  // no window of its own to fall back on
  ASSERT_EQ(correr({"--mode", "save", "--title", "Exportar grupo", "--current-folder", dir.string(), "--out",
                    out.string()}),
            0);
  EXPECT_EQ(impostor.enviadas, 1);
  EXPECT_EQ(leer(out), "{\"response\":0,\"uris\":[\"" + portal.uri + "\"]}\n");
  fs::remove_all(dir);
}

}  // namespace portal_prueba

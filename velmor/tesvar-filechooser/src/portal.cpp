#include "tesvar_filechooser/portal.hpp"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include <fmt/format.h>

namespace tesvar_filechooser::portal {

namespace {

struct Bus {
  sd_bus* b = nullptr;
  ~Bus() { sd_bus_flush_close_unref(b); }
};
struct Ranura {
  sd_bus_slot* s = nullptr;
  ~Ranura() { sd_bus_slot_unref(s); }
};
struct Mensaje {
  sd_bus_message* m = nullptr;
  ~Mensaje() { sd_bus_message_unref(m); }
};
struct ErrorBus {
  sd_bus_error e = SD_BUS_ERROR_NULL;
  ~ErrorBus() { sd_bus_error_free(&e); }
};

// What the request's Response signal (or the portal leaving) brought. Only
// a signal from `dueno`, the connection that held the portal's name when the
// request was made, on the request's own path counts: the bus stamps every
// message with its sender's unique name, which no other client can take.
struct Espera {
  std::string dueno;
  std::string ruta;
  bool llego = false;
  std::uint32_t respuesta = 2;
  std::optional<std::string> uri;
  std::optional<std::string> error;
};

std::string razon(int r) { return std::strerror(-r); }

// The first string of the results' "uris", reading a{sv} to its end.
int leer_resultados(sd_bus_message* m, Espera& e) {
  int r = sd_bus_message_enter_container(m, 'a', "{sv}");
  if (r < 0) return r;
  while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
    const char* clave = nullptr;
    if ((r = sd_bus_message_read(m, "s", &clave)) < 0) return r;
    if (std::strcmp(clave, "uris") == 0 && sd_bus_message_enter_container(m, 'v', "as") > 0) {
      if ((r = sd_bus_message_enter_container(m, 'a', "s")) < 0) return r;
      const char* uri = nullptr;
      while ((r = sd_bus_message_read(m, "s", &uri)) > 0)
        if (!e.uri) e.uri = uri;
      if (r < 0) return r;
      if ((r = sd_bus_message_exit_container(m)) < 0 || (r = sd_bus_message_exit_container(m)) < 0) return r;
    } else if ((r = sd_bus_message_skip(m, "v")) < 0) {
      return r;
    }
    if ((r = sd_bus_message_exit_container(m)) < 0) return r;
  }
  if (r < 0) return r;
  return sd_bus_message_exit_container(m);
}

int al_responder(sd_bus_message* m, void* datos, sd_bus_error*) {
  auto& e = *static_cast<Espera*>(datos);
  const char* emisor = sd_bus_message_get_sender(m);
  const char* ruta = sd_bus_message_get_path(m);
  if (e.llego || emisor == nullptr || ruta == nullptr || e.dueno != emisor || e.ruta != ruta) return 0;
  e.llego = true;
  int r = sd_bus_message_read(m, "u", &e.respuesta);
  if (r >= 0) r = leer_resultados(m, e);
  if (r < 0) e.error = "the portal's answer could not be read: " + razon(r);
  return 0;
}

// Only the bus itself says who left it: any client may send a signal of that
// name to the chooser alone, which no match rule on the bus's side filters.
int al_cambiar_dueno(sd_bus_message* m, void* datos, sd_bus_error*) {
  auto& e = *static_cast<Espera*>(datos);
  const char* emisor = sd_bus_message_get_sender(m);
  if (emisor == nullptr || std::strcmp(emisor, "org.freedesktop.DBus") != 0) return 0;
  const char *nombre = nullptr, *antes = nullptr, *ahora = nullptr;
  if (sd_bus_message_read(m, "sss", &nombre, &antes, &ahora) < 0) return 0;
  if (e.dueno == nombre && *ahora == '\0') {
    e.llego = true;
    e.error = "the portal left the bus before answering";
  }
  return 0;
}

// One a{sv} entry; `firma` is the variant's signature, `agregar` appends its value.
template <class F>
int entrada(sd_bus_message* m, const char* clave, const char* firma, F&& agregar) {
  int r = sd_bus_message_open_container(m, 'e', "sv");
  if (r >= 0) r = sd_bus_message_append(m, "s", clave);
  if (r >= 0) r = sd_bus_message_open_container(m, 'v', firma);
  if (r >= 0) r = agregar();
  if (r >= 0) r = sd_bus_message_close_container(m);
  if (r >= 0) r = sd_bus_message_close_container(m);
  return r;
}

// (sa(us)): the filter's name and one glob per extension.
int filtro(sd_bus_message* m, const orden::Filtro& f) {
  int r = sd_bus_message_open_container(m, 'r', "sa(us)");
  if (r >= 0) r = sd_bus_message_append(m, "s", f.nombre.c_str());
  if (r >= 0) r = sd_bus_message_open_container(m, 'a', "(us)");
  for (const std::string& ext : f.extensiones)
    if (r >= 0) r = sd_bus_message_append(m, "(us)", 0u, ("*." + ext).c_str());
  if (r >= 0) r = sd_bus_message_close_container(m);
  if (r >= 0) r = sd_bus_message_close_container(m);
  return r;
}

int opciones(sd_bus_message* m, const orden::Pedido& p, const std::string& token) {
  int r = sd_bus_message_open_container(m, 'a', "{sv}");
  if (r >= 0) r = entrada(m, "handle_token", "s", [&] { return sd_bus_message_append(m, "s", token.c_str()); });
  if (r >= 0) r = entrada(m, "modal", "b", [&] { return sd_bus_message_append(m, "b", 1); });
  // The folder as the portal takes it: its bytes with the final NUL.
  const std::string carpeta = p.carpeta.string();
  if (r >= 0)
    r = entrada(m, "current_folder", "ay",
                [&] { return sd_bus_message_append_array(m, 'y', carpeta.c_str(), carpeta.size() + 1); });
  if (r >= 0 && p.guardar && p.nombre)
    r = entrada(m, "current_name", "s", [&] { return sd_bus_message_append(m, "s", p.nombre->c_str()); });
  if (r >= 0 && p.filtro) {
    r = entrada(m, "filters", "a(sa(us))", [&] {
      int s = sd_bus_message_open_container(m, 'a', "(sa(us))");
      if (s >= 0) s = filtro(m, *p.filtro);
      if (s >= 0) s = sd_bus_message_close_container(m);
      return s;
    });
    if (r >= 0) r = entrada(m, "current_filter", "(sa(us))", [&] { return filtro(m, *p.filtro); });
  }
  if (r >= 0) r = sd_bus_message_close_container(m);
  return r;
}

// The unique name of the connection that owns the portal's name; when none
// does, the bus is asked to start the portal first (a daemon refuses that
// for a running name it has no service file for, so the owner is asked first).
std::expected<std::string, std::string> dueno_del_portal(sd_bus* bus) {
  const auto dueno = [bus](ErrorBus& error) -> std::optional<std::string> {
    Mensaje vuelta;
    const char* unico = nullptr;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "GetNameOwner", &error.e, &vuelta.m, "s", kServicio) < 0 ||
        sd_bus_message_read(vuelta.m, "s", &unico) < 0)
      return std::nullopt;
    return std::string(unico);
  };
  ErrorBus primero;
  if (auto ya = dueno(primero)) return *ya;
  ErrorBus error;
  Mensaje vuelta;
  int r = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                             "StartServiceByName", &error.e, &vuelta.m, "su", kServicio, 0u);
  if (r >= 0) {
    if (auto arrancado = dueno(error)) return *arrancado;
  }
  return std::unexpected(fmt::format("no file-chooser portal: {}", error.e.message ? error.e.message : razon(r)));
}

// A token no other client can foresee, as the portal's request interface
// asks of handle_token: a valid element of an object path.
std::string token_nuevo() {
  std::uint64_t azar = 0;
  if (::getentropy(&azar, sizeof azar) != 0) azar = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull;
  return fmt::format("tesvar_fc_{}_{:016x}", ::getpid(), azar);
}

}  // namespace

std::expected<std::optional<std::string>, std::string> pedir(const orden::Pedido& p) {
  Bus bus;
  int r = sd_bus_open_user(&bus.b);
  if (r < 0) return std::unexpected("no session bus: " + razon(r));
  const char* unico = nullptr;
  if ((r = sd_bus_get_unique_name(bus.b, &unico)) < 0) return std::unexpected("no name on the bus: " + razon(r));
  Espera espera;
  auto dueno = dueno_del_portal(bus.b);
  if (!dueno) return std::unexpected(dueno.error());
  espera.dueno = std::move(*dueno);
  // The request's object path follows from our unique name and the token,
  // so its Response is matched before the call can be answered.
  std::string emisor = unico + (*unico == ':' ? 1 : 0);
  for (char& c : emisor)
    if (c == '.') c = '_';
  const std::string token = token_nuevo();
  espera.ruta = fmt::format("{}/request/{}/{}", kObjeto, emisor, token);

  Ranura respuesta, dueno_slot;
  if ((r = sd_bus_match_signal(bus.b, &respuesta.s, espera.dueno.c_str(), espera.ruta.c_str(), kInterfazPedido,
                               "Response", al_responder, &espera)) < 0 ||
      (r = sd_bus_match_signal(bus.b, &dueno_slot.s, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "NameOwnerChanged", al_cambiar_dueno, &espera)) < 0)
    return std::unexpected("cannot watch the bus: " + razon(r));

  // Asked of that very connection: whoever takes the name meanwhile is not
  // the one that answers.
  Mensaje llamada, vuelta;
  ErrorBus error;
  r = sd_bus_message_new_method_call(bus.b, &llamada.m, espera.dueno.c_str(), kObjeto, kInterfaz,
                                     p.guardar ? "SaveFile" : "OpenFile");
  if (r >= 0) r = sd_bus_message_append(llamada.m, "ss", "", p.titulo.c_str());
  if (r >= 0) r = opciones(llamada.m, p, token);
  if (r < 0) return std::unexpected("cannot build the portal call: " + razon(r));
  if ((r = sd_bus_call(bus.b, llamada.m, 0, &error.e, &vuelta.m)) < 0)
    return std::unexpected(fmt::format("no file-chooser portal: {}", error.e.message ? error.e.message : razon(r)));
  const char* handle = nullptr;
  if ((r = sd_bus_message_read(vuelta.m, "o", &handle)) < 0)
    return std::unexpected("the portal's request could not be read: " + razon(r));
  // A portal older than the handle token names its request otherwise.
  if (espera.ruta != handle) {
    espera.ruta = handle;
    sd_bus_slot_unref(respuesta.s);
    respuesta.s = nullptr;
    if ((r = sd_bus_match_signal(bus.b, &respuesta.s, espera.dueno.c_str(), espera.ruta.c_str(), kInterfazPedido,
                                 "Response", al_responder, &espera)) < 0)
      return std::unexpected("cannot watch the request: " + razon(r));
  }
  // As long as the user keeps the dialog open.
  while (!espera.llego) {
    r = sd_bus_process(bus.b, nullptr);
    if (r < 0) return std::unexpected("the session bus failed: " + razon(r));
    if (r > 0) continue;
    r = sd_bus_wait(bus.b, UINT64_MAX);
    if (r < 0 && r != -EINTR) return std::unexpected("the session bus failed: " + razon(r));
  }
  if (espera.error) return std::unexpected(*espera.error);
  if (espera.respuesta != 0 || !espera.uri || !espera.uri->starts_with("file://")) return std::nullopt;
  return espera.uri;
}

}  // namespace tesvar_filechooser::portal

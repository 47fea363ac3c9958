// The gallery program: `fendrix_widget_vitrina <scene> [arguments…]`. An
// unknown or missing scene name ends with exit code 2 and the list of names.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

#include "fendrix_ui/app.hpp"
#include "fendrix_ui/handle.hpp"
#include "fendrix_ui/run.hpp"
#include "vitrina.hpp"

// As the runtime's demo: what the Vulkan driver, the validation layer and
// LLVM keep for the life of the process is theirs.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libvulkan_lvp\nleak:libVkLayer_khronos_validation\nleak:libLLVM\nleak:libvulkan.so\n";
}

namespace fendrix_widget_testing::vitrina {

namespace {

std::map<std::string, Fabrica, std::less<>>& registro() {
  static std::map<std::string, Fabrica, std::less<>> r;
  return r;
}

}  // namespace

bool registrar(std::string_view nombre, Fabrica fabrica) {
  registro().emplace(std::string(nombre), std::move(fabrica));
  return true;
}

std::unique_ptr<Escena> crear(std::string_view nombre, Argumentos args) {
  const auto it = registro().find(nombre);
  return it == registro().end() ? nullptr : it->second(args);
}

std::vector<std::string> nombres() {
  std::vector<std::string> out;
  for (const auto& [n, f] : registro()) out.push_back(n);
  return out;
}

struct Vitrina {
  struct Model {
    std::shared_ptr<Escena> escena;
  };
  using Msg = Mensaje;

  std::shared_ptr<Escena> escena;

  Model init(fendrix_ui::Handle<Msg>& h) {
    if (escena->anima()) h.spawn_periodic(std::chrono::milliseconds(16), [] { return nota({}); });
    return {escena};
  }
  Model update(Model m, Msg msg, fendrix_ui::Handle<Msg>&) {
    if (!msg.texto.empty()) std::fprintf(stderr, "vitrina: %s\n", msg.texto.c_str());
    if (msg.paso) (*msg.paso)(*m.escena);
    return m;
  }
  Vista view(const Model& m) const { return m.escena->vista(); }
  std::optional<Vista> view_overlay(const Model& m) const { return m.escena->vista_overlay(); }
  std::optional<Msg> on_key(const Model& m, const fendrix_entrada::KeyEvent& k) const { return m.escena->tecla(k); }
  std::optional<Msg> on_wheel(const Model&, float, float, float, float, fendrix_entrada::Modifiers) const {
    return std::nullopt;
  }
  Msg on_resize(float, float) const { return nota({}); }
};

}  // namespace fendrix_widget_testing::vitrina

int main(int argc, char** argv) {
  namespace v = fendrix_widget_testing::vitrina;
  std::vector<std::string_view> args(argv + std::min(argc, 2), argv + argc);
  std::unique_ptr<v::Escena> escena = argc >= 2 ? v::crear(argv[1], args) : nullptr;
  if (!escena) {
    std::fprintf(stderr, "vitrina: escena desconocida; hay:");
    for (const std::string& n : v::nombres()) std::fprintf(stderr, " %s", n.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  // As the runtime's demo: the driver and the layer stay loaded, so that
  // their allocations still name their library in a leak report.
  for (const char* lib : {"libvulkan_lvp.so", "libVkLayer_khronos_validation.so"}) dlopen(lib, RTLD_NOW | RTLD_NODELETE);
  fendrix_ui::run(v::Vitrina{std::shared_ptr<v::Escena>(std::move(escena))});
}

// The three clipboards behind one interface. SystemClipboard here has no
// display (DISPLAY and WAYLAND_DISPLAY unset), or SDL forced onto its
// in-process offscreen driver: both must act exactly like NullClipboard.
// The real X clipboard is tested in xtests/.
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "fendrix_clipboard/system_clipboard.hpp"
#include "fendrix_widget_text_editor_core/clipboard.hpp"

namespace {

using fendrix_widget_text_editor_core::clipboard::Clipboard;
using fendrix_widget_text_editor_core::clipboard::MemClipboard;
using fendrix_widget_text_editor_core::clipboard::NullClipboard;

// Runs each clipboard through the same gets and sets, expecting either the last text set or
// nothing at all. The process environment is the shared state: it must be prepared before a
// clipboard is created, because SDL picks its video driver during that creation. Two further tests
// cover the independence of stored text and copies of an unavailable clipboard.
struct Entorno {
  std::optional<std::string> video_driver;  // SDL_VIDEODRIVER, unset when absent
};

struct Caso {
  const char* nombre;
  // A factory, not a ready clipboard, so that construction waits until the case's environment is
  // in place.
  std::function<std::unique_ptr<Clipboard>()> crear;
  Entorno entorno;
  bool guarda;  // a Mem-like clipboard keeps what is set
};

// Sets or removes every variable each time, so one case's driver cannot carry over into the next.
void preparar(const Entorno& e) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  if (e.video_driver) {
    ::setenv("SDL_VIDEODRIVER", e.video_driver->c_str(), 1);
  } else {
    ::unsetenv("SDL_VIDEODRIVER");
  }
}

// With no driver named, SDL's init itself fails; with offscreen or dummy it succeeds and create()
// rejects the driver by name. Both end in a null handle.
std::unique_ptr<Clipboard> sistema() {
  auto c = std::make_unique<fendrix_clipboard::SystemClipboard>(fendrix_clipboard::SystemClipboard::create());
  EXPECT_FALSE(c->available());
  return c;
}

TEST(Clipboards, Table) {
  const Caso casos[] = {
      {"null", [] { return std::make_unique<NullClipboard>(); }, {}, false},
      {"mem", [] { return std::make_unique<MemClipboard>(); }, {}, true},
      {"system without display", sistema, {}, false},
      {"system on SDL's offscreen driver", sistema, {"offscreen"}, false},
      {"system on SDL's dummy driver", sistema, {"dummy"}, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    preparar(caso.entorno);
    std::unique_ptr<Clipboard> c = caso.crear();
    EXPECT_EQ(c->get(), std::nullopt) << "before the first set";
    c->set("Sol en ♈");
    EXPECT_EQ(c->get(), caso.guarda ? std::optional<std::string>("Sol en ♈") : std::nullopt);
    c->set("Luna");
    EXPECT_EQ(c->get(), caso.guarda ? std::optional<std::string>("Luna") : std::nullopt);
    // The keeping clipboard must answer with an optional holding "", which is not equal to
    // nullopt.
    c->set("");
    EXPECT_EQ(c->get(), caso.guarda ? std::optional<std::string>("") : std::nullopt)
        << "the empty text is a text";
  }
  ::unsetenv("SDL_VIDEODRIVER");
}

// Neither changing the source to "Parte" nor the result to "Marte!" may reach the stored text.
TEST(Clipboards, MemGivesACopy) {
  MemClipboard c;
  std::string fuente = "Marte";
  c.set(fuente);
  fuente[0] = 'P';
  std::optional<std::string> a = c.get();
  a->push_back('!');
  EXPECT_EQ(c.get(), "Marte");
}

// The copy shares a null handle, so get() returns before asking SDL for any text.
TEST(Clipboards, CopiesOfAnUnavailableSystemClipboardStayUnavailable) {
  preparar({});
  auto c = fendrix_clipboard::SystemClipboard::create();
  auto copia = c;
  EXPECT_FALSE(copia.available());
  EXPECT_EQ(copia.get(), std::nullopt);
}

}  // namespace

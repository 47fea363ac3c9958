// The own window's state over a real folder: what it lists and in which
// order, the keys as a user presses them, confirm-before-replace, a name
// that is a folder, and cancelling.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apoyo.hpp"
#include "tesvar_filechooser/dialogo.hpp"

namespace dialogo_prueba {

using tesvar_prueba::dir_nuevo;

namespace fs = std::filesystem;
namespace td = tesvar_filechooser::dialogo;
using fendrix_entrada::NamedKey;

// A home with folders, hidden entries and files of several kinds.
struct Hogar {
  // Initialised before the constructor body runs, so the directory already exists when the entries
  // are created in it.
  fs::path raiz = dir_nuevo();
  Hogar() {
    // Folders come first because one of the files below goes inside Documentos. The names mix
    // case, accents and leading dots to exercise sorting and hiding.
    for (const char* d : {"música", "Documentos", "cartas", ".oculta", "Cartas viejas"}) fs::create_directory(raiz / d);
    // A.JSON tests that the filter ignores case, and c.json5 that it compares the whole extension
    // and not just its beginning.
    for (const char* f : {"b.json", "A.JSON", "notas.txt", ".escondido.json", "c.json5", "Documentos/dentro.json"})
      std::ofstream(raiz / f) << "{}";
  }
  ~Hogar() { fs::remove_all(raiz); }
};

// A slash after folder names lets one list of strings check both order and kind.
std::vector<std::string> nombres(const std::vector<td::Entrada>& v) {
  std::vector<std::string> out;
  for (const auto& e : v) out.push_back(e.nombre + (e.carpeta ? "/" : ""));
  return out;
}

// A named key carries no text, whereas letra fills in both the key and the text it types.
td::Msg tecla(NamedKey k) {
  fendrix_entrada::KeyEvent e;
  e.key.valor = fendrix_entrada::Key::Named{k};
  return td::msg::Tecla{e};
}
td::Msg letra(const std::string& t) {
  fendrix_entrada::KeyEvent e;
  e.key.valor = fendrix_entrada::Key::Character{t};
  e.text = t;
  return td::msg::Tecla{e};
}

// The filter is always JSON, so listings in the dialog tests hold only folders and .json files.
tesvar_filechooser::orden::Pedido pedido(bool guardar, const fs::path& carpeta, std::optional<std::string> nombre = {}) {
  tesvar_filechooser::orden::Pedido p;
  p.guardar = guardar;
  p.titulo = guardar ? "Exportar grupo" : "Importar grupo";
  p.carpeta = carpeta;
  p.nombre = std::move(nombre);
  p.filtro = tesvar_filechooser::orden::Filtro{"JSON", {"json"}};
  p.salida = "/nonexistent/out.json";
  return p;
}

TEST(Dialogo, FoldersThenMatchingFilesByNameHiddenLeftOut) {
  Hogar h;
  const auto con = td::listar(h.raiz, tesvar_filechooser::orden::Filtro{"JSON", {"json"}});
  ASSERT_TRUE(con);
  // Case is ignored in the order: plain byte order would put "Cartas viejas" and "Documentos"
  // before "cartas". Folders pass whatever the filter says.
  EXPECT_EQ(nombres(*con), (std::vector<std::string>{"cartas/", "Cartas viejas/", "Documentos/", "música/", "A.JSON",
                                                     "b.json"}));
  const auto sin = td::listar(h.raiz, std::nullopt);
  ASSERT_TRUE(sin);
  EXPECT_EQ(nombres(*sin), (std::vector<std::string>{"cartas/", "Cartas viejas/", "Documentos/", "música/", "A.JSON",
                                                     "b.json", "c.json5", "notas.txt"}));
  const auto falta = td::listar(h.raiz / "no-hay", std::nullopt);
  ASSERT_FALSE(falta);
  // rfind with position 0 matches only at the start, so this checks that the error begins with the
  // path and leaves the system's wording open.
  EXPECT_EQ(falta.error().rfind((h.raiz / "no-hay").string() + ": ", 0), 0u) << falta.error();
}

TEST(Dialogo, OpeningByKeysIntoAFolderAndBack) {
  Hogar h;
  td::Estado e = td::Estado::abrir(pedido(false, h.raiz));
  EXPECT_EQ(e.carpeta, h.raiz);
  // A fresh dialog marks row 0, "cartas"; two steps down lead past "Cartas viejas" to "Documentos"
  // at row 2.
  EXPECT_EQ(e.marcada, 0u);
  td::actualizar(e, tecla(NamedKey::ArrowDown));
  td::actualizar(e, tecla(NamedKey::ArrowDown));
  EXPECT_EQ(e.entradas[*e.marcada].nombre, "Documentos");
  td::actualizar(e, tecla(NamedKey::Enter));
  EXPECT_EQ(e.carpeta, h.raiz / "Documentos");
  EXPECT_EQ(nombres(e.entradas), std::vector<std::string>{"dentro.json"});
  td::actualizar(e, tecla(NamedKey::Backspace));
  EXPECT_EQ(e.carpeta, h.raiz);
  EXPECT_EQ(e.entradas[*e.marcada].nombre, "Documentos") << "the folder we came from stays marked";
  td::actualizar(e, tecla(NamedKey::End));
  // The filter leaves four folders and two files, so End lands on row 5.
  EXPECT_EQ(e.entradas[*e.marcada].nombre, "b.json");
  td::actualizar(e, tecla(NamedKey::ArrowDown));
  EXPECT_EQ(e.entradas[*e.marcada].nombre, "b.json") << "the mark stops at the last row";
  EXPECT_FALSE(e.terminado);
  td::actualizar(e, tecla(NamedKey::Enter));
  EXPECT_TRUE(e.terminado);
  EXPECT_EQ(e.elegido, h.raiz / "b.json");
}

TEST(Dialogo, TheMarkStaysInSightAndTheWheelScrolls) {
  Hogar h;
  td::Estado e = td::Estado::abrir(pedido(false, h.raiz));
  // The height is worked out backwards from the layout: two margins, two bars with their
  // separations, and exactly three rows. Opening has no name field, hence two bars and not three.
  td::actualizar(e, td::msg::Tamano{700, td::kMargen * 2 + 2 * (td::kAltoBarra + td::kSeparacion) + 3 * td::kAltoFila});
  EXPECT_EQ(e.filas_visibles, 3u);
  td::actualizar(e, tecla(NamedKey::PageDown));
  // From row 0, a page down reaches row 2, the last of the three in sight.
  EXPECT_EQ(*e.marcada, 2u);
  td::actualizar(e, tecla(NamedKey::End));
  EXPECT_EQ(*e.marcada, 5u);
  // With 6 rows and 3 visible, the window must start at 6 - 3 = 3 to show row 5.
  EXPECT_EQ(e.primera, 3u);
  td::actualizar(e, td::msg::Rueda{1});
  // A positive step scrolls towards the top and a negative one towards the end; one step here
  // covers the whole distance between 0 and 3.
  EXPECT_EQ(e.primera, 0u);
  td::actualizar(e, td::msg::Rueda{-1});
  EXPECT_EQ(e.primera, 3u) << "no further than the last rows";
}

TEST(Dialogo, SavingAsksBeforeReplacing) {
  Hogar h;
  td::Estado e = td::Estado::abrir(pedido(true, h.raiz, "b.json"));
  EXPECT_EQ(e.nombre.text(), "b.json");
  EXPECT_EQ(e.foco, td::Foco::Nombre);
  td::actualizar(e, tecla(NamedKey::Enter));
  // Enter on the name of an existing file only records the path; nothing is chosen until the
  // question is answered.
  ASSERT_EQ(e.por_reemplazar, h.raiz / "b.json");
  EXPECT_FALSE(e.terminado);
  td::actualizar(e, tecla(NamedKey::Escape));
  EXPECT_FALSE(e.por_reemplazar) << "Escape answers no";
  EXPECT_FALSE(e.terminado);
  td::actualizar(e, td::msg::Confirmar{});
  ASSERT_TRUE(e.por_reemplazar);
  td::actualizar(e, td::msg::Reemplazar{false});
  EXPECT_FALSE(e.terminado);
  // After a no, the same name can be confirmed again and raises the question afresh.
  td::actualizar(e, td::msg::Confirmar{});
  td::actualizar(e, td::msg::Reemplazar{true});
  EXPECT_TRUE(e.terminado);
  EXPECT_EQ(e.elegido, h.raiz / "b.json");
}

TEST(Dialogo, TypingANameAndSavingIntoASubfolder) {
  Hogar h;
  td::Estado e = td::Estado::abrir(pedido(true, h.raiz, "Cartas.json"));
  // The name's text selected and replaced, as ctrl+a and typing do.
  e.nombre.select_all();
  // Each letter arrives as one key event, even "ú", which takes two bytes in UTF-8. The first one
  // replaces the selected text.
  for (const char* c : {"m", "ú", "s", "i", "c", "a"}) td::actualizar(e, letra(c));
  EXPECT_EQ(e.nombre.text(), "música");
  td::actualizar(e, tecla(NamedKey::Enter));
  EXPECT_EQ(e.carpeta, h.raiz / "música") << "a name that is a folder opens it";
  EXPECT_FALSE(e.terminado);
  e.nombre.set_text("nuevo.json");
  td::actualizar(e, tecla(NamedKey::Backspace));
  EXPECT_EQ(e.nombre.text(), "nuevo.jso") << "Backspace edits the focused name";
  td::actualizar(e, letra("n"));
  // Tab moves the focus from the name to the list, which changes what the next Backspace does.
  td::actualizar(e, tecla(NamedKey::Tab));
  td::actualizar(e, tecla(NamedKey::Backspace));
  EXPECT_EQ(e.carpeta, h.raiz) << "with the list focused Backspace goes up";
  // Row 0 of the home folder is "cartas", since folders come first.
  td::actualizar(e, td::msg::AbrirFila{0});
  EXPECT_EQ(e.carpeta, h.raiz / "cartas");
  td::actualizar(e, td::msg::Confirmar{});
  EXPECT_TRUE(e.terminado);
  // The typed name outlives the folder changes: "nuevo.jso" plus "n" is joined to the folder that
  // is open when Confirmar arrives.
  EXPECT_EQ(e.elegido, h.raiz / "cartas" / "nuevo.json");
}

TEST(Dialogo, CancelChoosesNothing) {
  Hogar h;
  // Both modes must end with terminado set and elegido empty, which is how a cancelled dialog
  // differs from one still open.
  for (bool guardar : {false, true}) {
    td::Estado e = td::Estado::abrir(pedido(guardar, h.raiz, "x.json"));
    td::actualizar(e, tecla(NamedKey::Escape));
    EXPECT_TRUE(e.terminado);
    EXPECT_FALSE(e.elegido);
    td::Estado f = td::Estado::abrir(pedido(guardar, h.raiz, "x.json"));
    td::actualizar(f, td::msg::Cancelar{});
    EXPECT_TRUE(f.terminado);
    EXPECT_FALSE(f.elegido);
  }
  // A folder that cannot be read says so and lists nothing.
  td::Estado e = td::Estado::abrir(pedido(false, h.raiz / "no-hay"));
  EXPECT_TRUE(e.entradas.empty());
  ASSERT_TRUE(e.error_carpeta);
  td::actualizar(e, tecla(NamedKey::Enter));
  // With no row to choose, Enter leaves the dialog open so that the user can still go elsewhere or
  // cancel.
  EXPECT_FALSE(e.terminado);
}

}  // namespace dialogo_prueba

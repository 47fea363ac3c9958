// The text field's state with a fake measurer of 8 px per character, real
// measuring through the typesetter, the rich caret and the jitter log.

#include "fendrix_widget_text_input/state.hpp"

#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fendrix_widget_text_input/rico.hpp"
#include "platform_unicode/utf8.hpp"

namespace {

namespace ti = fendrix_widget_text_input;
using fendrix_widget_text_editor_core::clipboard::NullClipboard;
using fendrix_widget_text_editor_core::cursor::Pos;
using ti::TextInputEvent;
using ti::TextInputState;

// Checks the single-line field's state: hit testing, scroll, drags, edits and their undo history,
// then metrics, caret motion, real measuring and the jitter log. Tests that need exact pixels hold
// an EightPixels, while the real measuring test leaves it out and compares widths with each other.
// Event times are passed in as values instead of being read from a clock. The jitter test depends
// on a process-wide counter and an environment variable, so its steps must stay in order.
struct EightPixels {
  ti::MedidorDePrueba guard{[](std::string_view t, const ti::Metricas&) {
    return 8.0f * static_cast<float>(platform_unicode::scalar_count(t));
  }};
};

const ti::Instant kT0{};

TEST(TextField, HitTestingAndScroll) {
  EightPixels fake;
  TextInputState s;
  s.set_text("ab");
  // The text starts at x = 11, so 5 lies before it and gives column 0; a point far to the right
  // gives the last column.
  EXPECT_EQ(s.col_at_x(5.0f), 0u);
  EXPECT_EQ(s.col_at_x(500.0f), 2u);
  // The column flips at half a character: 11.9 / 8 is 1.49 and rounds to 1, while 12 / 8 is 1.5
  // and rounds to 2.
  EXPECT_EQ(s.col_at_x(11.0f + 11.9f), 1u);
  EXPECT_EQ(s.col_at_x(11.0f + 12.0f), 2u);

  TextInputState m = TextInputState::masked();
  m.set_text("añoño");
  // One bullet per character, not per byte, so columns in the mask match columns in the text.
  EXPECT_EQ(m.display_text(), "•••••");
  EXPECT_EQ(m.col_at_x(11.0f + 8.0f * 3), 3u);

  TextInputState w;
  w.set_text(std::string(30, 'x'));
  EXPECT_EQ(w.scroll_x(w.display_text()), 0.0f);  // not painted yet
  w.fijar_ancho_caja(100.0f);
  w.editor.set_caret_at(0, 20);
  // The caret is at 20 * 8 = 160, so it shows 70 px into the text area. At column 30 it is at 240
  // and shows at 78, still inside the 80 px that two 10 px insets leave of 100.
  EXPECT_FLOAT_EQ(w.scroll_x(w.display_text()), 90.0f);
  w.editor.set_caret_at(0, 30);
  EXPECT_FLOAT_EQ(w.scroll_x(w.display_text()), 162.0f);
  // pointer_click ignores the scroll; PointerDown takes it into account.
  w.pointer_click_at(11.0f + 16.0f, kT0);
  EXPECT_EQ(w.editor.cursor.head, (Pos{0, 2}));
  EXPECT_EQ(w.scroll_x(w.display_text()), 0.0f);  // Home-like: the caret near the start
  w.editor.set_caret_at(0, 30);
  NullClipboard cb;
  EXPECT_TRUE(w.handle_at({TextInputEvent::PointerDown{11.0f + 16.0f, 3.0f}}, cb, kT0 + std::chrono::seconds(5)));
  // The scroll of 162 is added to the 16 px: 178 / 8 = 22.25, column 22.
  EXPECT_EQ(w.editor.cursor.head, (Pos{0, 22}));
}

TEST(TextField, EventsAndDrags) {
  EightPixels fake;
  TextInputState s;
  s.set_text("uno dos tres");
  NullClipboard cb;
  // With no drag under way there is nothing to end, and a secondary click changes nothing in the
  // field either.
  EXPECT_FALSE(s.handle_at({TextInputEvent::PointerUp{}}, cb, kT0));
  EXPECT_FALSE(s.handle_at({TextInputEvent::SecondaryClick{3.0f, 4.0f}}, cb, kT0));
  // Each event carries the same press point and only its own step, so the steps add up: 40 + 5 + 5
  // = 50 for the head, while the anchor stays at 40.
  EXPECT_TRUE(s.handle_at({TextInputEvent::PointerDrag{40.0f, 5.0f, 5.0f, 0.0f}}, cb, kT0));
  EXPECT_TRUE(s.handle_at({TextInputEvent::PointerDrag{40.0f, 5.0f, 5.0f, 0.0f}}, cb, kT0));
  EXPECT_EQ(s.editor.cursor.anchor, (Pos{0, s.col_at_x(40.0f)}));
  EXPECT_EQ(s.editor.cursor.head, (Pos{0, s.col_at_x(50.0f)}));
  EXPECT_TRUE(s.arrastrando);
  EXPECT_TRUE(s.handle_at({TextInputEvent::Key{fendrix_entrada::KeyEvent{fendrix_entrada::Key::character("z"), "z", {}}}},
                          cb, kT0));
  // A single-line field does not take Enter, so the caller can act on it.
  EXPECT_FALSE(s.handle_at({TextInputEvent::Key{fendrix_entrada::KeyEvent{
                               fendrix_entrada::Key::named(fendrix_entrada::NamedKey::Enter), std::nullopt, {}}}},
                           cb, kT0));
}

TEST(TextField, TextOperationsAndHistory) {
  TextInputState s;
  s.set_text("añ");
  // pop removes a whole character, here two bytes, and records no undo step, unlike insertar
  // below.
  EXPECT_EQ(s.pop(), "ñ");
  EXPECT_EQ(s.text(), "a");
  EXPECT_TRUE(s.editor.undo.undo_stack().empty());
  s.insertar("bc");
  EXPECT_EQ(s.text(), "abc");
  EXPECT_EQ(s.editor.undo.undo_stack().size(), 1u);
  s.editor.cursor = {Pos{0, 0}, Pos{0, 1}, 1};
  const std::uint64_t g = s.editor.generation;
  EXPECT_TRUE(s.borrar_seleccion());
  // With the selection gone the second call returns false and adds neither an undo step nor a
  // generation, hence exactly g + 1 below.
  EXPECT_FALSE(s.borrar_seleccion());
  EXPECT_EQ(s.text(), "bc");
  EXPECT_EQ(s.editor.undo.undo_stack().size(), 2u);
  EXPECT_EQ(s.editor.generation, g + 1);
  // push_str empties the history, which held two steps.
  s.push_str("d");
  EXPECT_EQ(s.text(), "bcd");
  EXPECT_TRUE(s.editor.undo.undo_stack().empty());
  TextInputState e;
  EXPECT_EQ(e.pop(), std::nullopt);
  EXPECT_EQ(ti::float_target(false, e), 0.0f);
  EXPECT_EQ(ti::float_target(true, e), 1.0f);
}

TEST(TextField, MetricsAndCaret) {
  EXPECT_EQ(ti::Metricas::mono(13.0f).alto_linea, 18.0f);
  EXPECT_EQ(ti::Metricas::mono(12.5f).alto_linea, 18.0f);
  EXPECT_EQ(ti::Metricas::mono(13.0f).familia, "Liberation Mono");
  // The zoom is held between 0.5 and 3: a factor of 10 gives 13 * 3 = 39, and 0.1 gives 13 * 0.5 =
  // 6.5.
  const ti::Metricas z3 = ti::Metricas::con_zoom(ti::Metricas{}, 10.0f);
  EXPECT_EQ(z3.tamano, 39.0f);
  EXPECT_EQ(z3.alto_linea, 57.0f);
  const ti::Metricas half = ti::Metricas::con_zoom(ti::Metricas{}, 0.1f);
  EXPECT_EQ(half.tamano, 6.5f);
  EXPECT_EQ(half.alto_linea, 10.0f);  // 9.5, half away from zero

  TextInputState s;
  s.set_metricas(ti::Metricas::mono(13.0f));
  EXPECT_EQ(s.metricas(), ti::Metricas::mono(13.0f));

  ti::rico::CaretEstilo c;
  // A period of zero still blinks, flipping once per millisecond.
  c.espera_ms = 0;
  c.periodo_ms = 0;
  EXPECT_TRUE(c.visible_en(100, 100));
  EXPECT_FALSE(c.visible_en(101, 100));
  EXPECT_TRUE(c.visible_en(102, 100));
  EXPECT_TRUE(c.visible_en(100, 5000));  // an activity later than now

  const ti::rico::CaretEstilo glide;
  // The target comes first, then the current position. A change of y jumps straight to the target
  // instead of gliding.
  EXPECT_EQ(ti::rico::perseguir(50, 20, 10, 0, false, 16, glide, false), (ti::rico::Paso{50, 20, false}));
  // Only 0.8 px away, the caret lands exactly on the target and reports that it has stopped.
  EXPECT_EQ(ti::rico::perseguir(10, 0, 9.2, 0, false, 1000, glide, false), (ti::rico::Paso{10, 0, false}));
  const ti::rico::Paso mid = ti::rico::perseguir(100, 0, 0, 0, false, 16, glide, false);
  EXPECT_TRUE(mid.moviendo);
  EXPECT_GT(mid.x, 0.0);
  EXPECT_LE(mid.x, 50.0);  // α ≤ 0.5
}

TEST(TextFieldMeasuring, RealTypesetter) {
  const ti::Metricas m = ti::Metricas::mono(13.0f);
  const std::string digits = "0123456789abc";
  const float a = ti::medir_crudo("0", m);
  // Fatal on failure, because the positions below are multiples of this width.
  ASSERT_GT(a, 1.0f);
  for (std::size_t k = 0; k <= digits.size(); ++k) {
    EXPECT_NEAR(ti::prefix_width_m(digits, k, m), static_cast<float>(k) * a, 0.001f) << k;
  }
  for (std::size_t k = 0; k < digits.size(); ++k) {
    const float base = 11.0f + static_cast<float>(k) * a;
    // Points just either side of the character's middle; the exact middle would hang on float
    // rounding of real widths.
    EXPECT_EQ(ti::col_from_x_pad_m(digits, base + 0.45f * a, 11.0f, m), k);
    EXPECT_EQ(ti::col_from_x_pad_m(digits, base + 0.55f * a, 11.0f, m), k + 1);
  }
  EXPECT_NEAR(ti::prefix_width_m("a ", 2, m), 2 * a, 0.001f);  // trailing space measured against "0"
  // The default metrics use a proportional face, unlike mono.
  EXPECT_LT(ti::medir_crudo("i", ti::Metricas{}), ti::medir_crudo("m", ti::Metricas{}));
}

// A file that cannot be opened gives an empty list.
std::vector<std::string> lines_in(const std::filesystem::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The log's counter is process-wide, so every expectation on it is here, in order.
TEST(TextFieldJitterLog, PrivateFileCountedReports) {
  namespace fs = std::filesystem;
  // mkdtemp writes the final name over the X's, so the string must be mutable and the paths are
  // built from it afterwards.
  std::string made = (fs::temp_directory_path() / "jitter-XXXXXX").string();
  ASSERT_NE(::mkdtemp(made.data()), nullptr);
  const fs::path root = made;
  const fs::path run = root / "run", other = root / "other";
  fs::create_directories(run);
  fs::create_directories(other);
  // Set explicitly, so the modes do not depend on the umask.
  fs::permissions(run, fs::perms::owner_all);
  fs::permissions(other, fs::perms::owner_all);
  const fs::path log = run / "fendrix-input-jitter.log";

  unsetenv("XDG_RUNTIME_DIR");
  ti::rico::avisar_ancho_inestable(50.0f, 60.0f);  // #0: nowhere to write
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  ti::rico::avisar_ancho_inestable(1.0f, 80.0f);    // ignored: before ≤ 1
  ti::rico::avisar_ancho_inestable(80.0f, 80.9f);   // ignored: change under 1
  EXPECT_FALSE(fs::exists(log));
  // A change of exactly 1 is reported. The number is 1 because the call without a directory used
  // up 0, while the ignored calls used none.
  ti::rico::avisar_ancho_inestable(100.0f, 99.0f);  // #1
  ti::rico::avisar_ancho_inestable(100.0f, 98.0f);  // #2
  ti::rico::avisar_ancho_inestable(120.0f, 118.5f);  // #3
  EXPECT_EQ(lines_in(log), (std::vector<std::string>{"#1 ancho 100.0 -> 99.0", "#2 ancho 100.0 -> 98.0",
                                                     "#3 ancho 120.0 -> 118.5"}));
  struct stat st {};
  ASSERT_EQ(stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A planted link is not followed.
  const fs::path target = root / "target.txt";
  std::ofstream(target) << "intacto\n";
  fs::create_symlink(target, other / "fendrix-input-jitter.log");
  setenv("XDG_RUNTIME_DIR", other.c_str(), 1);
  ti::rico::avisar_ancho_inestable(30.0f, 40.0f);  // #4, refused
  EXPECT_EQ(lines_in(target), (std::vector<std::string>{"intacto"}));

  // Four threads get distinct numbers.
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  std::vector<std::thread> threads;
  // The variable is set before the threads start, since changing the environment while other
  // threads read it is a data race.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 10; ++i) ti::rico::avisar_ancho_inestable(200.0f, 150.0f);
    });
  }
  for (auto& th : threads) th.join();
  std::set<std::string> numbers;
  for (const std::string& l : lines_in(log)) numbers.insert(l.substr(0, l.find(' ')));
  // The three earlier lines plus 4 * 10 new ones; a repeated number would shrink the set.
  EXPECT_EQ(numbers.size(), 3u + 40u);

  // Enough calls to pass the limit of 200 numbers, 45 of which are already used.
  for (int i = 0; i < 250; ++i) ti::rico::avisar_ancho_inestable(10.0f, 20.0f);
  EXPECT_EQ(lines_in(log).size(), 200u - 2u);  // #0 and #4 were not written here
  unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(root);
}

}  // namespace

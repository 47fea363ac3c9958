#pragma once
// The state of one text field: an editor state set up for one line (or, for
// the multi-line area, several), a masked mode, pointer presses and drags
// turned into caret and selection changes, and the cells the field's view
// shares with it.
//
//   TextInputEvent          Key, Ime, PointerDown(x, y), PointerDrag(press x, y, dx, dy),
//                           PointerUp, SecondaryClick(window x, y)
//   handle(_at)(ev, cb[, t])  true when the field used the event
//   col_at_x(x)             the column under x, measured from the box's left edge with
//                           11 px of padding and the current horizontal scroll
//   scroll_x(display)       the scroll that keeps the caret 8 px inside the right edge,
//                           derived from the caret every time; 0 until the box is painted
//   ancho_caja, desplazamiento_y, actividad   atomic cells shared with the view
//   metricas                behind a spin lock held only to copy fields
//
// Every position of the single-line field is on line 0.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "fendrix_entrada/entrada.hpp"
#include "fendrix_widget_text_editor/state.hpp"
#include "fendrix_widget_text_editor_core/clipboard.hpp"
#include "fendrix_widget_text_input/medir.hpp"

namespace fendrix_widget_text_input {

using fendrix_widget_text_editor::state::EditorState;
using fendrix_widget_text_editor::state::Instant;
using fendrix_widget_text_editor_core::cursor::Pos;

struct TextInputEvent {
  struct Key {
    fendrix_entrada::KeyEvent evento;
  };
  struct Ime {
    fendrix_entrada::ImeEvent evento;
  };
  struct PointerDown {
    float x = 0.0f, y = 0.0f;
  };
  struct PointerDrag {
    float x = 0.0f, y = 0.0f, dx = 0.0f, dy = 0.0f;
  };
  struct PointerUp {};
  struct SecondaryClick {
    float x = 0.0f, y = 0.0f;
  };
  std::variant<Key, Ime, PointerDown, PointerDrag, PointerUp, SecondaryClick> valor;
};

// Metrics behind a spin lock: the lock is held only while fields are copied.
class MetricasCompartidas {
 public:
  Metricas copia() const;
  bool fijar(const Metricas& m);  // false when m equals the stored metrics

 private:
  void lock() const;
  void unlock() const { flag_.clear(std::memory_order_release); }
  mutable std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
  Metricas m_{};
};

class TextInputState {
 public:
  TextInputState();
  static TextInputState create() { return TextInputState(); }
  static TextInputState masked();
  static TextInputState multiline();

  bool handle(const TextInputEvent& ev, fendrix_widget_text_editor_core::clipboard::Clipboard& cb);
  bool handle_at(const TextInputEvent& ev, fendrix_widget_text_editor_core::clipboard::Clipboard& cb, Instant t);
  bool apply_key(const fendrix_entrada::KeyEvent& ev);
  bool apply_key_with_clipboard(const fendrix_entrada::KeyEvent& ev, fendrix_widget_text_editor_core::clipboard::Clipboard& cb);
  bool apply_ime(const fendrix_entrada::ImeEvent& ev);
  void pointer_click(float x);
  void pointer_click_at(float x, Instant t);
  void pointer_drag(float x);

  std::string text() const { return editor.text(); }
  void set_text(std::string_view t) { editor.set_text(t); }
  void clear() { set_text(""); }
  void push_str(std::string_view s);
  std::optional<std::string> pop();
  void insertar(std::string_view s);
  bool borrar_seleccion();
  void select_all() { editor.select_all(); }
  bool is_empty() const { return editor.is_empty(); }
  std::string display_text() const;

  std::size_t col_at_x(float x) const;
  float scroll_x(std::string_view display) const;
  void fijar_ancho_caja(float w) const { ancho_caja->store(std::max(w, 0.0f), std::memory_order_relaxed); }
  float ancho_caracter() const;
  Metricas metricas() const { return metricas_->copia(); }
  void set_metricas(const Metricas& m) { metricas_->fijar(m); }
  void aplicar_metricas(const Metricas& m) { metricas_->fijar(m); }
  void marcar_actividad(std::uint64_t ms) const { actividad->store(ms, std::memory_order_relaxed); }
  std::uint64_t actividad_ms() const { return actividad->load(std::memory_order_relaxed); }

  // The multi-line area (area.hpp).
  bool handle_area(const TextInputEvent& ev, fendrix_widget_text_editor_core::clipboard::Clipboard& cb);
  bool handle_area_at(const TextInputEvent& ev, fendrix_widget_text_editor_core::clipboard::Clipboard& cb, Instant t);
  std::pair<std::size_t, std::size_t> line_col_at(float x, float y) const;
  void set_caret_2d(float x, float y);
  void extend_sel_2d(float x, float y);
  void place_caret_2d(float x, float y);
  void place_caret_2d_at(float x, float y, Instant t);
  bool move_vertical_visual(int direction, bool extend);
  bool move_horizontal_visual(bool to_end, bool extend);
  std::size_t vrow_del_caret() const;
  bool en_primer_renglon_visual() const { return vrow_del_caret() == 0; }
  bool en_ultimo_renglon_visual() const { return vrow_del_caret() + 1 >= renglones_visuales(); }
  std::size_t renglones_visuales() const { return renglones_visuales_de(text()); }
  std::size_t renglones_visuales_de(std::string_view t) const;
  std::size_t avance_en_renglon() const;
  float ancho_ajuste(const Metricas& m) const;

  EditorState editor;
  std::optional<float> x_deseada{};
  std::shared_ptr<std::atomic<float>> ancho_caja = std::make_shared<std::atomic<float>>(0.0f);
  std::shared_ptr<std::atomic<float>> desplazamiento_y = std::make_shared<std::atomic<float>>(0.0f);
  std::shared_ptr<MetricasCompartidas> metricas_ = std::make_shared<MetricasCompartidas>();
  std::shared_ptr<std::atomic<std::uint64_t>> actividad = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::pair<float, float> ultimo_puntero{0.0f, 0.0f};
  bool enmascarado = false;
  bool arrastrando = false;
};

// 0 when the field is neither focused nor holding text, else 1.
float float_target(bool focused, const TextInputState& s);

}  // namespace fendrix_widget_text_input

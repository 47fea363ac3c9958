#include "fendrix_ui/eventloop/teclas_a11y.hpp"

#include <array>
#include <string>
#include <utility>

#include "platform_unicode/utf8.hpp"

namespace fendrix_ui::eventloop::teclas {

namespace {

using platform_window::NamedKey;

struct Simbolo {
  NamedKey key;
  std::int32_t keysym;
  const char* nombre;
};

// The X keysyms of the named keys a screen reader's commands use.
constexpr Simbolo kSimbolos[] = {
    {NamedKey::Alt, 0xffe9, "Alt_L"},         {NamedKey::AltGraph, 0xfe03, "ISO_Level3_Shift"},
    {NamedKey::CapsLock, 0xffe5, "Caps_Lock"}, {NamedKey::Control, 0xffe3, "Control_L"},
    {NamedKey::NumLock, 0xff7f, "Num_Lock"},   {NamedKey::ScrollLock, 0xff14, "Scroll_Lock"},
    {NamedKey::Shift, 0xffe1, "Shift_L"},      {NamedKey::Meta, 0xffe7, "Meta_L"},
    {NamedKey::Super, 0xffeb, "Super_L"},      {NamedKey::Enter, 0xff0d, "Return"},
    {NamedKey::Tab, 0xff09, "Tab"},            {NamedKey::Space, 0x0020, "space"},
    {NamedKey::ArrowDown, 0xff54, "Down"},     {NamedKey::ArrowLeft, 0xff51, "Left"},
    {NamedKey::ArrowRight, 0xff53, "Right"},   {NamedKey::ArrowUp, 0xff52, "Up"},
    {NamedKey::End, 0xff57, "End"},            {NamedKey::Home, 0xff50, "Home"},
    {NamedKey::PageDown, 0xff56, "Page_Down"}, {NamedKey::PageUp, 0xff55, "Page_Up"},
    {NamedKey::Backspace, 0xff08, "BackSpace"}, {NamedKey::Delete, 0xffff, "Delete"},
    {NamedKey::Insert, 0xff63, "Insert"},      {NamedKey::Escape, 0xff1b, "Escape"},
    {NamedKey::ContextMenu, 0xff67, "Menu"},   {NamedKey::PrintScreen, 0xff61, "Print"},
    {NamedKey::Pause, 0xff13, "Pause"},        {NamedKey::F1, 0xffbe, "F1"},
    {NamedKey::F2, 0xffbf, "F2"},              {NamedKey::F3, 0xffc0, "F3"},
    {NamedKey::F4, 0xffc1, "F4"},              {NamedKey::F5, 0xffc2, "F5"},
    {NamedKey::F6, 0xffc3, "F6"},              {NamedKey::F7, 0xffc4, "F7"},
    {NamedKey::F8, 0xffc5, "F8"},              {NamedKey::F9, 0xffc6, "F9"},
    {NamedKey::F10, 0xffc7, "F10"},            {NamedKey::F11, 0xffc8, "F11"},
    {NamedKey::F12, 0xffc9, "F12"},
};

// The X keycode (the evdev code plus 8) of the window library's scancode
// (USB usage numbers) for the keys of a PC keyboard; 0 for the others.
std::uint32_t keycode_de(std::uint32_t scancode) {
  // Scancodes 4 (A) … 29 (Z), then 30 (1) … 39 (0), then 40 … 83.
  static constexpr std::array<std::uint8_t, 26> kLetras = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  static constexpr std::array<std::uint8_t, 44> kResto = {
      2,  3,  4,  5,  6,  7,   8,   9,   10,  11,                       // 1 … 0
      28, 1,  14, 15, 57, 12,  13,  26,  27,  43, 43, 39, 40, 41, 51,   // Enter … Comma
      52, 53, 58, 59, 60, 61,  62,  63,  64,  65, 66, 67, 68, 87, 88,   // Period … F12
      99, 70, 119, 110,                                                 // PrintScreen … Insert
  };
  static constexpr std::array<std::uint8_t, 9> kNavegacion = {102, 104, 111, 107, 109, 106, 105, 108, 103};
  std::uint32_t evdev = 0;
  if (scancode >= 4 && scancode <= 29) evdev = kLetras[scancode - 4];
  else if (scancode >= 30 && scancode <= 73) evdev = kResto[scancode - 30];
  else if (scancode >= 74 && scancode <= 82) evdev = kNavegacion[scancode - 74];  // Home … Up
  else if (scancode >= 83 && scancode <= 99) {
    // Num Lock, then the keypad: / * - + Enter 1 … 9 0 .
    static constexpr std::array<std::uint8_t, 17> kTeclado = {69, 98, 55, 74, 78, 96, 79, 80, 81,
                                                              75, 76, 77, 71, 72, 73, 82, 83};
    evdev = kTeclado[scancode - 83];
  }
  else if (scancode == 100) evdev = 86;                                         // the key beside left Shift
  else if (scancode >= 224 && scancode <= 231) {
    static constexpr std::array<std::uint8_t, 8> kModificadores = {29, 42, 56, 125, 97, 54, 100, 126};
    evdev = kModificadores[scancode - 224];
  }
  return evdev == 0 ? 0 : evdev + 8;
}

}  // namespace

platform_accessibility::KeyOffer oferta_de(const platform_window::KeyEvent& e, const fendrix_entrada::Modifiers& mods,
                                           std::uint64_t ms) {
  platform_accessibility::KeyOffer k;
  k.pressed = e.state == platform_window::ElementState::Pressed;
  k.keycode = keycode_de(e.scancode);
  // X's masks: Shift, Control, Mod1 (Alt), Mod4 (Super).
  k.modifiers = (mods.shift ? 1u : 0u) | (mods.ctrl ? 4u : 0u) | (mods.alt ? 8u : 0u) | (mods.meta ? 64u : 0u);
  k.time_ms = static_cast<std::int32_t>(ms & 0x7fffffffu);
  if (const auto* n = std::get_if<platform_window::Key::Named>(&e.logical_key.value)) {
    for (const Simbolo& s : kSimbolos)
      if (s.key == n->key) {
        k.keysym = s.keysym;
        k.text = s.nombre;
      }
  } else if (const auto* c = std::get_if<platform_window::Key::Character>(&e.logical_key.value); c && !c->text.empty()) {
    const char32_t cp = platform_unicode::decode_utf8(c->text, 0).scalar;
    // Latin-1 keysyms are the code points; the rest of Unicode is offset.
    k.keysym = static_cast<std::int32_t>(cp >= 0x20 && cp <= 0xff ? cp : 0x01000000u + cp);
    k.text = c->text;
  }
  // A control character (Tab's, Enter's) is no text: the key says its name.
  if (e.text && !e.text->empty() && static_cast<unsigned char>((*e.text)[0]) >= 0x20 && *e.text != "\x7f") {
    k.text = *e.text;
    k.is_text = true;
  }
  return k;
}

}  // namespace fendrix_ui::eventloop::teclas

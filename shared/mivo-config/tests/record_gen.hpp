/*
 * Builds settings records that serve as input for the write, read and mutation tests. One builder
 * returns fixed values; the other draws from a random engine that the caller seeds and owns, using
 * small helpers for strings, lists, optional flags and profiles. All of them advance that one
 * engine, so the same seed and the same order of calls give the same records. Adding, removing or
 * moving a draw therefore changes every value drawn after it, including later records of the same
 * run.
 */
#pragma once
// Settings records for the tests: one with every field filled, and seeded
// random ones.

#include <random>
#include <string>

#include "mivo_config/config.hpp"

namespace test_support {

inline std::string text(std::mt19937_64& rng) {
  // Quotes, a backslash and control characters need escaping in JSON, while the others try
  // multi-byte characters, blanks and the empty string. Up to three are joined, so the result may
  // be empty.
  static const char* const pieces[] = {"", "a", "Ñandú", "\"q\"", "\\", "\n\t", "\u00A0", "日本", "\x01", "😀", " x "};
  std::string out;
  const int n = static_cast<int>(rng() % 4);
  for (int i = 0; i < n; ++i) out += pieces[rng() % std::size(pieces)];
  return out;
}

inline std::vector<std::string> texts(std::mt19937_64& rng) {
  std::vector<std::string> out(rng() % 3);
  for (auto& s : out) s = text(rng);
  return out;
}

inline std::optional<bool> flag(std::mt19937_64& rng) {
  // An absent flag must stay distinct from false through write and read, so all three states are
  // drawn.
  switch (rng() % 3) {
    case 0: return std::nullopt;
    case 1: return true;
    default: return false;
  }
}

inline mivo_config::LlmSettings llm(std::mt19937_64& rng) {
  // Values in braces are evaluated from left to right, which fixes which draw goes to which field;
  // function arguments in parentheses would not promise that.
  return {text(rng), text(rng), text(rng), text(rng), text(rng)};
}

inline mivo_config::MivoConfig generated(std::mt19937_64& rng) {
  // Not every field is set below. The rest keep either the values of defaults() or those of an
  // empty record, so both starting points get tested.
  mivo_config::MivoConfig c = rng() % 2 ? mivo_config::MivoConfig::defaults() : mivo_config::MivoConfig{};
  c.theme_variant = text(rng);
  c.theme_drift = rng() % 2;
  // The cast keeps the low 32 bits, so the whole range of the type can occur.
  c.theme_drift_hours = static_cast<std::uint32_t>(rng());
  c.accent_gradient_speed = static_cast<std::uint32_t>(rng() % 6000);
  c.recording_fake_time = text(rng);
  c.accent = text(rng);
  // The loop runs zero to two times. A key drawn twice overwrites its earlier value, so the map
  // may end up smaller than the count.
  for (int i = rng() % 3; i > 0; --i) c.palette[text(rng)] = text(rng);
  for (int i = rng() % 2; i > 0; --i) c.icon_palette[text(rng)] = text(rng);
  c.accents = texts(rng);
  c.lang = text(rng);
  c.timefmt_24h = rng() % 2;
  for (int i = rng() % 3; i > 0; --i) c.modules[text(rng)] = rng() % 2;
  c.plova_opacidad = static_cast<std::uint8_t>(rng());
  c.wallpaper_kind = text(rng);
  c.ai.llm = llm(rng);
  c.ai.principal_nombre = text(rng);
  for (int i = rng() % 3; i > 0; --i) c.ai.ias.push_back({text(rng), llm(rng)});
  for (int i = rng() % 2; i > 0; --i) c.ai.por_rol[text(rng)] = text(rng);
  for (int i = rng() % 2; i > 0; --i) c.ai.por_app[text(rng)] = text(rng);
  // The last draw uses all 64 bits, so it can exceed what a signed integer holds.
  c.ai.semantic = {static_cast<bool>(rng() % 2), text(rng), rng()};
  c.ai.voz = {text(rng), text(rng), text(rng), static_cast<bool>(rng() % 2), static_cast<bool>(rng() % 2)};
  c.cuota = {text(rng), rng()};
  c.entrada = {text(rng), text(rng)};
  c.brondel = {static_cast<bool>(rng() % 2), static_cast<bool>(rng() % 2)};
  auto& a = c.agente;
  a.perfil = text(rng);
  a.turno = flag(rng);
  a.root = flag(rng);
  a.network = flag(rng);
  a.concedido_en = rng();
  a.revocado = rng() % 2;
  a.autoridades = texts(rng);
  for (int i = rng() % 3; i > 0; --i) a.escritorios.push_back(rng());
  a.equipos = texts(rng);
  a.documentos = texts(rng);
  return c;
}

// Every field away from both defaults, every optional flag present.
inline mivo_config::MivoConfig filled() {
  mivo_config::MivoConfig c;
  c.theme_variant = "dark";
  c.theme_drift = false;
  // The largest 32-bit value; plova_opacidad and the last semantic field below are also at the top
  // of their 8-bit and 64-bit ranges.
  c.theme_drift_hours = 4294967295u;
  c.accent_gradient_span = 90;
  c.accent_gradient_intensity = 70;
  c.accent_gradient_speed = 250;
  c.recording_fake_time = "2024-03-01 10:00";
  c.recording_gradient_span = 45;
  c.recording_gradient_speed = 400;
  c.accent = "#abc";
  c.palette = {{"accent", "#112233"}, {"bg_app", "#000000"}};
  c.icon_palette = {{"estrella", "#FFD700"}};
  c.accents = {"#010203"};
  c.lang = "qu-PE";
  c.timefmt_24h = false;
  c.confirmar_destructivas = false;
  c.modules = {{"dresk", false}, {"zeta", true}};
  c.dientes_outside = true;
  c.sidebar_docked = false;
  c.plova_opacidad = 255;
  c.wallpaper_provider = "unsplash";
  c.wallpaper_interval_hours = 12;
  c.wallpaper_kind = "animado";
  c.wallpaper_anim_path = "/home/ana/fondo.webm";
  c.wallpaper_procedural = "nubes";
  c.ai.llm = {"anthropic", "claude", "sk-principal", "https://api.example", "todo"};
  c.ai.principal_nombre = "Casa";
  c.ai.ias = {{"Trabajo", {"gemini", "g1", "g-key", "", "lectura"}}};
  c.ai.por_rol = {{"lectura", "Trabajo"}};
  c.ai.por_app = {{"editor", "Casa"}};
  c.ai.semantic = {true, "/run/sem.sock", 18446744073709551615u};
  c.ai.voz = {"whisper", "piper", "hola", true, true};
  c.cuota = {"/usr/bin/cert", 7};
  c.entrada = {"natural", "tradicional"};
  c.brondel = {false, false};
  auto& a = c.agente;
  a.perfil = "pleno";
  // Half of the optional flags are true and half false, so a flag written as false must come back
  // as false and not as absent.
  a.turno = a.observe = a.compositor = a.control_plane = a.deploy = true;
  a.unit_restart = a.identity_bus = a.network = a.document_write = a.root = false;
  a.vencimiento = "2030-01-01";
  a.sesion = "s1";
  a.concedido_en = 1700000000;
  a.revocado = true;
  a.exigir_firma = true;
  a.autoridades = {"raiz"};
  a.concesion_path = "/etc/concesion";
  a.escritorios = {1, 2};
  a.unidades = {"u"};
  a.deploy_origenes = {"o"};
  a.deploy_destinos = {"d"};
  a.equipos = {"e"};
  a.documentos = {"doc"};
  return c;
}

}  // namespace test_support

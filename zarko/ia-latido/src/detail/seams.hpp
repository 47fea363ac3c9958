#pragma once
// What the beacon takes from the system, replaceable by tests, and the
// directory rule every file operation obeys.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace ia_latido::detail {

// Microseconds since 1970-01-01 UTC (0 before it); nullptr puts the system
// clock back.
void usar_reloj(std::function<std::uint64_t()> reloj);
std::uint64_t ahora_us();

// The process file system's mount point ("/proc" unless a test says otherwise).
void usar_proc(std::filesystem::path proc);
std::filesystem::path proc();

// Up to the first line feed, without a carriage return just before it.
std::string_view primera_linea(std::string_view text);

// `dir` is a directory of the user's own that no one else may enter, reached
// through no link, whose parents no other user may rename it out of.
bool directorio_fiable(const std::filesystem::path& dir);
// Creates `dir` with mode 0700 when it is missing, then the same check.
bool preparar_directorio(const std::filesystem::path& dir);

}  // namespace ia_latido::detail

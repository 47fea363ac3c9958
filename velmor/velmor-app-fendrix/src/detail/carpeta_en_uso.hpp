#pragma once
// Private directories of the user's that a running process holds (internal
// to the file chooser and the print): the holder keeps a shared lock on the
// directory's descriptor for as long as it uses it, so that a later start,
// or a print beside it, clears away only the ones whose holder is gone.
//
//   tomar(dir)      a descriptor of `dir` (close-on-exec) with a shared lock
//                   on it; -1 when `dir` cannot be opened without following
//                   a link, or its name no longer names the directory opened
//                   (cleared away before the lock was taken)
//   quitar_viejos(parent, prefijo, sufijo)
//                   every entry of `parent` named `prefijo` and `sufijo`
//                   more bytes, private by platform_xdg::is_private_dir, and
//                   held by no process (its exclusive lock taken without
//                   waiting), removed with what it holds; anything else left
//                   alone

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace velmor_app_fendrix::detail::carpeta_en_uso {

int tomar(const std::filesystem::path& dir);
void quitar_viejos(const std::filesystem::path& parent, std::string_view prefijo, std::size_t sufijo);

}  // namespace velmor_app_fendrix::detail::carpeta_en_uso

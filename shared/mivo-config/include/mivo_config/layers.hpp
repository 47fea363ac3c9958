#pragma once
// The layered settings files, shared by every program of the ecosystem.
//
// The configuration directory is "mivo" in the XDG configuration home. In it,
// merged over MivoConfig::defaults() in this order, a later one winning:
//   "config.json"        user layer
//   "credenciales.json"  credentials, written only by user-layer saves
//   "context.json"       context layer
// Objects merge key by key; anything else replaces what was there. A missing
// file is skipped silently; an unreadable or unparsable one with the warning
// event "mivo-config: read failed" or "mivo-config: parse failed" (target
// mivo_config, fields path and error). So is, with the read warning, a file
// another user owns or that group or others may write: the layers choose the
// program a backend runs and the endpoints a key is sent to. A merged value
// that does not read as MivoConfig gives the defaults as a whole.
//
//   config_dir(), user_config_path(), context_config_path(), credentials_path()
//                              none without a home
//   efectiva_hasta(stop)       the merged JSON value of the layers below `stop`
//                              (all of them without one)
//   merge_json(base, overlay)  overlay into base, in place
//   diff_sparse(base, new)     what `new` adds to or changes in `base`; records
//                              no removals; 1 and 1.0 differ
//   extraer_secretos(v)        takes every value under "token", "secret",
//                              "api_key", "password" or "passphrase" (in nested
//                              objects, not inside arrays) out of v and returns
//                              them under the same object paths
//
// MivoConfig::load, load_layer, de_casa, save_to and save are declared with
// the record (config.hpp).
//
// Saving writes the layer's sparse difference against the layers below it,
// pretty (two spaces, keys byte-wise, no final newline), through a unique
// temporary file and a rename, so readers see the old or the new file. A
// user-layer save moves the secrets to "credenciales.json", or deletes it when
// there are none; the keys of the named profiles ("ai"."ias", an array the
// secret walk does not search) go there too, as "ai"."ias" entries of
// {"nombre", "api_key"} handed back by name on load (an older "config.json"
// holding them still loads, and loses them on its next save). Every file is
// written with mode 0600; the directory is created with mode 0700, and set
// back to 0700 when it is the user's own and open to others.
// A save never replaces a file it could not read: an existing layer file
// that does not read as settings, or an unreadable or unparsable credentials
// file, fails the save before anything is written.
//
// Every JSON object built here keeps its keys in byte-wise order; values read
// from files are put in that order when read.

#include <filesystem>
#include <optional>

#include "mivo_config/config.hpp"
#include "mivo_config/error.hpp"
#include "platform_json/value.hpp"

namespace mivo_config {

std::optional<std::filesystem::path> config_dir();
std::optional<std::filesystem::path> user_config_path();
std::optional<std::filesystem::path> context_config_path();
std::optional<std::filesystem::path> credentials_path();

platform_json::Value efectiva_hasta(std::optional<Layer> hasta);
void merge_json(platform_json::Value& base, platform_json::Value overlay);
platform_json::Value diff_sparse(const platform_json::Value& base, const platform_json::Value& nuevo);
platform_json::Value extraer_secretos(platform_json::Value& v);

}  // namespace mivo_config

#pragma once
// velmor_app_fendrix::arranque — the model of a fresh start: the settings,
// files, library and watchers read and started in order, each with its
// fall-back, so that start-up as a whole never fails.
//
//   arrancar(h, args)        the model; `args` are the process's arguments,
//                            its own name first. Threads started: the
//                            settings watcher, the chart-file watcher, the
//                            astronomy job, the hourly tick and, when the
//                            empty-state animation parses, its 80 ms tick,
//                            each with a copy of `h`
//   argumentos_del_proceso() the arguments from /proc/self/cmdline (the
//                            runtime hands the application no argv); empty
//                            when it cannot be read
//   kPlantillaCorpus         the corpus read when the user has none (RON)
//   kAnimacionVacia          the empty state's animation (Lottie JSON)
//
// What went wrong on the way reaches the user on the status line, after the
// first computation's own error, joined by " · ": a file of ours found
// unreadable (and set aside), and "biblioteca: …" when the library database
// would not open (the file itself is left as it was).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fendrix_ui/handle.hpp"
#include "velmor_app_fendrix/model.hpp"

namespace velmor_app_fendrix::arranque {

using Handle = fendrix_ui::Handle<model::Msg>;

extern const std::string_view kPlantillaCorpus;
extern const std::string_view kAnimacionVacia;

inline constexpr std::string_view kArgumentoCielo = "--sky";
inline constexpr std::string_view kVariableHost = "VELMOR_DELEGATE_SIDEBAR";
inline constexpr std::string_view kIdAplicacion = "dorvenka.velmor";
inline constexpr std::string_view kTituloHost = "Velmor";

model::Model arrancar(Handle& h, std::span<const std::string> args);
std::vector<std::string> argumentos_del_proceso();

}  // namespace velmor_app_fendrix::arranque

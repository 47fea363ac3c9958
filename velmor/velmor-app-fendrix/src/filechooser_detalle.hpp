#pragma once
// The chooser program for an executable's path: "tesvar-filechooser" beside
// it when its status can be read, else the bare name for PATH.

#include <filesystem>
#include <optional>
#include <string>

namespace velmor_app_fendrix::filechooser::detail {

std::string programa(const std::optional<std::filesystem::path>& exe);

}  // namespace velmor_app_fendrix::filechooser::detail

#pragma once
// The recording fake: adapters from a script, devices that keep buffer bytes
// and log everything.

#include <memory>
#include <vector>

#include "core.hpp"
#include "platform_gpu/surface.hpp"

namespace platform_gpu::detail {

std::vector<Adapter> fake_adapters(const std::shared_ptr<FakeScript>& script);

class SurfaceBackend;
std::expected<std::unique_ptr<SurfaceBackend>, std::string> fake_make_surface(
    const std::shared_ptr<FakeSurfaceScript>& script);

}  // namespace platform_gpu::detail

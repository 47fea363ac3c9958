#pragma once
// The recording fake: adapters from a script, devices that keep buffer bytes
// and log everything.

#include <memory>
#include <vector>

#include "core.hpp"

namespace platform_gpu::detail {

std::vector<Adapter> fake_adapters(const std::shared_ptr<FakeScript>& script);

}  // namespace platform_gpu::detail

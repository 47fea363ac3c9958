/*
 * Carves resource allocations out of larger Vulkan memory blocks, so that most requests need no
 * vkAllocateMemory call. allocate picks a memory type, tries the shared blocks of that type, then
 * makes a new block. Each Allocation carries a pointer to its Allocator and block, through which
 * its destructor or move assignment hands the range back to release. The Allocator must therefore
 * outlive every Allocation that still has an owner.
 */
#include <bit>

#include "vulkan/vk_common.hpp"

namespace platform_gpu::detail {

// Gives up the range held so far before taking over the other one. Clearing o.owner is what stops
// the moved-from object from releasing the same range a second time.
Allocation& Allocation::operator=(Allocation&& o) noexcept {
  if (this != &o) {
    if (owner) owner->release(*this);
    owner = std::exchange(o.owner, nullptr);
    block = std::exchange(o.block, nullptr);
    memory = o.memory;
    offset = o.offset;
    size = o.size;
    mapped = std::exchange(o.mapped, nullptr);
  }
  return *this;
}

Allocation::~Allocation() {
  if (owner) owner->release(*this);
}

Allocator::Allocator(const vk::raii::Device& device, const vk::raii::PhysicalDevice& phys, MemoryHints hint)
    : device_(device),
      props_(phys.getMemoryProperties()),
      block_size_(hint == MemoryHints::Performance ? vk::DeviceSize{64} << 20 : vk::DeviceSize{8} << 20) {}

std::expected<Allocation, Error> Allocator::allocate(const vk::MemoryRequirements& req, vk::MemoryPropertyFlags required,
                                                     vk::MemoryPropertyFlags preferred, bool linear) {
  // Returns the lowest type index that the resource allows (bit i of memoryTypeBits) and that has
  // every wanted flag. Preferred flags are dropped in a second pass if no type has them all.
  auto pick = [&](vk::MemoryPropertyFlags want) -> std::optional<std::uint32_t> {
    for (std::uint32_t i = 0; i < props_.memoryTypeCount; ++i) {
      if ((req.memoryTypeBits & (1u << i)) && (props_.memoryTypes[i].propertyFlags & want) == want) return i;
    }
    return std::nullopt;
  };
  std::optional<std::uint32_t> type = pick(required | preferred);
  if (!type) type = pick(required);
  if (!type) return std::unexpected(Error{ErrorFilter::Internal, "no Vulkan memory type fits the resource"});
  const bool host = (props_.memoryTypes[*type].propertyFlags & vk::MemoryPropertyFlagBits::eHostVisible) ? true : false;
  const vk::DeviceSize align = std::max<vk::DeviceSize>(req.alignment, 16);

  auto carve = [&](Block& b) -> std::optional<Allocation> {
    for (auto it = b.free.begin(); it != b.free.end(); ++it) {
      // Rounds up to the alignment. A free range at 100 of 1000 bytes, asked for 256 at alignment
      // 64, gives start 128; 28 bytes at 100 and 716 at 384 stay free.
      const vk::DeviceSize start = (it->first + align - 1) / align * align;
      const vk::DeviceSize end = it->first + it->second;
      if (start + req.size > end) continue;
      const vk::DeviceSize fstart = it->first;
      b.free.erase(it);
      if (start > fstart) b.free[fstart] = start - fstart;
      if (end > start + req.size) b.free[start + req.size] = end - (start + req.size);
      ++b.live;
      Allocation a;
      a.owner = this;
      a.block = &b;
      a.memory = *b.memory;
      a.offset = start;
      a.size = req.size;
      a.mapped = b.mapped ? b.mapped + start : nullptr;
      return a;
    }
    return std::nullopt;
  };
  const bool dedicated = req.size > block_size_ / 2;
  if (!dedicated) {
    for (auto& b : blocks_) {
      // Linear and non-linear resources get separate blocks, so bufferImageGranularity never has
      // to enter the offset arithmetic.
      if (b->type == *type && b->linear == linear && !b->dedicated) {
        if (auto a = carve(*b)) return std::move(*a);
      }
    }
  }
  auto block = std::make_unique<Block>();
  block->size = dedicated ? req.size : block_size_;
  block->type = *type;
  block->linear = linear;
  block->dedicated = dedicated;
  try {
    block->memory = vk::raii::DeviceMemory(device_, vk::MemoryAllocateInfo(block->size, *type));
    // Vulkan forbids mapping a memory object twice at once, so the whole block is mapped here and
    // carve hands out pointers into it.
    if (host) block->mapped = static_cast<std::byte*>(block->memory.mapMemory(0, VK_WHOLE_SIZE));
  } catch (const vk::SystemError& e) {
    return std::unexpected(Error{ErrorFilter::OutOfMemory, std::string("out of GPU memory: ") + e.what()});
  }
  block->free[0] = block->size;
  Block& ref = *block;
  blocks_.push_back(std::move(block));
  auto a = carve(ref);
  if (!a) return std::unexpected(Error{ErrorFilter::OutOfMemory, "out of GPU memory"});
  return std::move(*a);
}

void Allocator::release(Allocation& a) {
  auto* b = static_cast<Block*>(a.block);
  a.owner = nullptr;
  if (b == nullptr) return;
  // Give the range back and merge it with its neighbours.
  auto [it, _] = b->free.emplace(a.offset, a.size);
  // With 0..256 and 512..1024 free, releasing 256..512 first joins the following range, then the
  // preceding one, leaving a single 0..1024.
  if (auto next = std::next(it); next != b->free.end() && it->first + it->second == next->first) {
    it->second += next->second;
    b->free.erase(next);
  }
  if (it != b->free.begin()) {
    auto prev = std::prev(it);
    if (prev->first + prev->second == it->first) {
      prev->second += it->second;
      b->free.erase(it);
    }
  }
  // Only a dedicated block is freed when its last range returns; shared blocks stay for later
  // requests.
  if (--b->live == 0 && b->dedicated) {
    std::erase_if(blocks_, [b](const auto& p) { return p.get() == b; });
  }
}

}  // namespace platform_gpu::detail

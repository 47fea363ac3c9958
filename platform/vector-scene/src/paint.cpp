/*
 * Builds byte blobs that carry an identifier, with three kinds of ownership: from_vector moves the
 * bytes into shared storage, from_shared keeps the owner it is handed, and from_static keeps none,
 * so that memory must outlive the blob. Blobs made without an identifier take one from a shared
 * counter.
 */
#include "platform_vector_scene/paint.hpp"

#include <atomic>

namespace platform_vector_scene {

std::uint64_t Blob::fresh_id() {
  // Process-wide: written by every blob created without an identifier.
  static std::atomic<std::uint64_t> next{1};
  // Only distinct values matter here, not ordering with other memory, so relaxed is enough.
  return next.fetch_add(1, std::memory_order_relaxed);
}

Blob Blob::from_vector(std::vector<std::uint8_t> bytes) { return from_vector(std::move(bytes), fresh_id()); }

Blob Blob::from_vector(std::vector<std::uint8_t> bytes, std::uint64_t id) {
  auto owner = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  Blob b;
  // Read through owner before it is moved from below.
  b.data_ = owner->data();
  b.size_ = owner->size();
  b.owner_ = std::move(owner);
  b.id_ = id;
  return b;
}

Blob Blob::from_static(std::span<const std::uint8_t> bytes) { return from_static(bytes, fresh_id()); }

Blob Blob::from_static(std::span<const std::uint8_t> bytes, std::uint64_t id) {
  Blob b;
  b.data_ = bytes.data();
  b.size_ = bytes.size();
  b.id_ = id;
  return b;
}

Blob Blob::from_shared(std::shared_ptr<const void> owner, std::span<const std::uint8_t> bytes) {
  Blob b;
  b.owner_ = std::move(owner);
  b.data_ = bytes.data();
  b.size_ = bytes.size();
  b.id_ = fresh_id();
  return b;
}

}  // namespace platform_vector_scene

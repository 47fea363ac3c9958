#include <bit>
#include <random>

#include "fendrix_layout/layout_tree.hpp"

namespace fendrix_layout {

namespace {

// Buckets for room of at least `room` entries: powers of two, 4 and 8 below
// eight entries, else enough for a 7/8 load.
std::size_t buckets_for(std::size_t room) {
  if (room == 0) return 0;
  if (room < 4) return 4;
  if (room < 8) return 8;
  return std::bit_ceil((room * 8 + 6) / 7);
}

std::size_t capacity_of(std::size_t buckets) {
  if (buckets < 8) return buckets == 0 ? 0 : buckets - 1;
  return buckets / 8 * 7;
}

// Each map's seed: drawn from a per-thread generator, itself seeded once per
// thread from the system's entropy.
std::uint64_t draw_seed() {
  thread_local std::mt19937_64 gen{std::random_device{}()};
  return gen();
}

}  // namespace

NodeHash::NodeHash() : seed(draw_seed()) {}

ComputedLayout::ComputedLayout() = default;

ComputedLayout::ComputedLayout(std::size_t room) {
  rebuild(buckets_for(room));
}

std::size_t ComputedLayout::capacity() const { return capacity_of(slots_.size()); }

std::size_t ComputedLayout::bucket_of(std::uint64_t key) const {
  // The table size is a power of two; NodeHash folds the high bits in.
  return hash_(NodeId{key}) & (slots_.size() - 1);
}

void ComputedLayout::rebuild(std::size_t buckets) {
  std::vector<Slot> old_slots = std::move(slots_);
  std::vector<std::uint8_t> old_full = std::move(full_);
  slots_.assign(buckets, Slot{});
  full_.assign(buckets, 0);
  len_ = 0;
  for (std::size_t i = 0; i < old_slots.size(); ++i) {
    if (old_full[i]) insert(NodeId{old_slots[i].key}, old_slots[i].rect);
  }
}

std::optional<Rect> ComputedLayout::get(NodeId node) const {
  if (slots_.empty()) return std::nullopt;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = bucket_of(node.value);; i = (i + 1) & mask) {
    if (!full_[i]) return std::nullopt;
    if (slots_[i].key == node.value) return slots_[i].rect;
  }
}

void ComputedLayout::insert(NodeId node, Rect rect) {
  if (len_ >= capacity()) {
    // Growing only when the key is new keeps a full map usable for overwrites.
    if (get(node)) {
      const std::size_t mask = slots_.size() - 1;
      for (std::size_t i = bucket_of(node.value);; i = (i + 1) & mask) {
        if (slots_[i].key == node.value && full_[i]) {
          slots_[i].rect = rect;
          return;
        }
      }
    }
    rebuild(slots_.empty() ? 4 : slots_.size() * 2);
  }
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = bucket_of(node.value);; i = (i + 1) & mask) {
    if (!full_[i]) {
      full_[i] = 1;
      slots_[i] = Slot{node.value, rect};
      ++len_;
      return;
    }
    if (slots_[i].key == node.value) {
      slots_[i].rect = rect;
      return;
    }
  }
}

void ComputedLayout::limpiar() {
  const std::size_t n = std::max<std::size_t>(len_, 1);
  if (capacity() > 4 * n) {
    slots_.clear();
    full_.clear();
    rebuild(buckets_for(2 * n));
  }
  std::fill(full_.begin(), full_.end(), std::uint8_t{0});
  len_ = 0;
}

}  // namespace fendrix_layout

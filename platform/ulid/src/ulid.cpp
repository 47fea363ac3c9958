#include "platform_ulid/ulid.hpp"

#include <pthread.h>
#include <sys/random.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <span>

#include "platform_base/stop.hpp"

namespace platform_ulid {

namespace {

using u128 = unsigned __int128;

// Crockford's base32 alphabet: digits and upper-case letters without I, L, O, U.
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// One entry per byte: the digit value, or 0xFF for a byte outside the
// alphabet. Lower-case letters decode like their upper-case forms.
constexpr std::array<std::uint8_t, 256> make_decode_table() {
  std::array<std::uint8_t, 256> table{};
  for (auto& t : table) t = 0xFF;
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    const auto c = static_cast<unsigned char>(kAlphabet[i]);
    table[c] = static_cast<std::uint8_t>(i);
    if (c >= 'A' && c <= 'Z') table[c + ('a' - 'A')] = static_cast<std::uint8_t>(i);
  }
  return table;
}
constexpr auto kDecode = make_decode_table();

// One entry per enumerator, in order.
constexpr std::array<std::string_view, 2> kDisplay = {"invalid length", "invalid character"};
static_assert(kDisplay.size() == static_cast<std::size_t>(DecodeError::InvalidCharacter) + 1);
constexpr std::array<std::string_view, 2> kDebug = {"InvalidLength", "InvalidCharacter"};
static_assert(kDebug.size() == static_cast<std::size_t>(DecodeError::InvalidCharacter) + 1);

constexpr u128 kRandomMask = (u128{1} << 80) - 1;

u128 join(const Ulid& u) { return (u128{u.high()} << 64) | u.low(); }
Ulid split(u128 v) { return Ulid(static_cast<std::uint64_t>(v >> 64), static_cast<std::uint64_t>(v)); }

}  // namespace

std::string display(DecodeError error) { return std::string(kDisplay[static_cast<std::size_t>(error)]); }
std::string debug(DecodeError error) { return std::string(kDebug[static_cast<std::size_t>(error)]); }

Ulid Ulid::from_parts(std::uint64_t timestamp_ms, u128 random) {
  const u128 time = u128{timestamp_ms & 0xFFFF'FFFF'FFFFull} << 80;
  return split(time | (random & kRandomMask));
}

namespace {

// Random bytes drawn from the kernel a block at a time: one getrandom call
// per identifier was a twentieth of a large import. Each thread keeps its
// own block. A forked child drops the block it inherited, or it and its
// parent would hand out the same bits.
constexpr std::size_t kIdsPerBlock = 64;
constexpr std::size_t kRandomBytes = 10;

std::atomic<unsigned> forks_seen{0};
void after_fork_in_child() { forks_seen.fetch_add(1, std::memory_order_relaxed); }

struct RandomBlock {
  std::array<unsigned char, kIdsPerBlock * kRandomBytes> bytes{};
  std::size_t used = bytes.size();
  unsigned forks = 0;
};

void fill(std::span<unsigned char> bytes) {
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Without the OS random source no identifier can be unique.
      platform_base::stop("getrandom failed: no random source for a new ULID");
    }
    filled += static_cast<std::size_t>(got);
  }
}

u128 next_random() {
  [[maybe_unused]] static const int registered = pthread_atfork(nullptr, nullptr, &after_fork_in_child);
  thread_local RandomBlock block;
  const unsigned forks = forks_seen.load(std::memory_order_relaxed);
  if (block.used == block.bytes.size() || block.forks != forks) {
    fill(block.bytes);
    block.used = 0;
    block.forks = forks;
  }
  u128 random = 0;
  for (std::size_t i = 0; i < kRandomBytes; ++i) random = (random << 8) | block.bytes[block.used + i];
  // Handed out once: the next identifier must not find them again.
  std::fill_n(block.bytes.begin() + static_cast<std::ptrdiff_t>(block.used), kRandomBytes, 0);
  block.used += kRandomBytes;
  return random;
}

}  // namespace

Ulid Ulid::generate() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  return from_parts(ms < 0 ? 0 : static_cast<std::uint64_t>(ms), next_random());
}

std::expected<Ulid, DecodeError> Ulid::from_string(std::string_view text) {
  if (text.size() != kTextLength) return std::unexpected(DecodeError::InvalidLength);
  u128 value = 0;
  for (std::size_t i = 0; i < kTextLength; ++i) {
    const std::uint8_t digit = kDecode[static_cast<unsigned char>(text[i])];
    if (digit == 0xFF) return std::unexpected(DecodeError::InvalidCharacter);
    // 26 digits × 5 bits = 130 bits: the first digit may carry 3 bits only.
    if (i == 0 && digit > 7) return std::unexpected(DecodeError::InvalidCharacter);
    value = (value << 5) | digit;
  }
  return split(value);
}

std::string Ulid::to_string() const {
  std::string out(kTextLength, '0');
  u128 value = join(*this);
  for (std::size_t i = kTextLength; i-- > 0;) {
    out[i] = kAlphabet[static_cast<std::size_t>(value & 31)];
    value >>= 5;
  }
  return out;
}

}  // namespace platform_ulid

#pragma once
// velmor_catalog::query::escritura — star records for writing catalogue files.
//
//   cielo_sintetico(count, seed)   `count` synthetic stars, uniform over the sphere
//   bytes_de(record)               the record's 56-byte file form
//
// The synthetic sky draws from xorshift64* (Marsaglia 2003, "Xorshift RNGs",
// J. Stat. Softw. 8(14); the * output multiplier of Vigna 2016, ACM TOMS 42(4)):
// three draws per star give dec = asin(2u₁ − 1), ra = 360u₂ and
// mag = 16·u₃³ + 2 (2 to 18, most stars faint); ids run from 1, proper motions
// and the auxiliary fields are 0. The lowest bit of the seed is always set, so
// seeds that differ only there give the same sky.

#include <array>
#include <cstdint>
#include <vector>

#include "velmor_catalog/query/catalog.hpp"

namespace velmor_catalog::query::escritura {

std::vector<catalog::StarRecord> cielo_sintetico(std::uint32_t count, std::uint64_t seed);

// Fields little-endian in file order, the two padding bytes 0.
std::array<std::uint8_t, 56> bytes_de(const catalog::StarRecord& record);

}  // namespace velmor_catalog::query::escritura

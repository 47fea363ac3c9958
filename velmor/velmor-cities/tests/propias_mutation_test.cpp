// Seeded structure-aware mutations of a user's cities file: 100,000 files,
// each a few lines of a valid file with bytes, columns, separators, numbers
// and line ends changed. For every file: no crash; every city accepted has a
// clean, non-blank name and a latitude and longitude inside their ranges;
// every skipped line carries a reason of 1 to 200 bytes. A few hundred of the
// files also go through cargar_propias itself (zones resolved and registered).

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "detail/text.hpp"
#include "temp_dir.hpp"
#include "velmor_cities/cities.hpp"

namespace {

namespace d = velmor_cities::detail;

const char* const kLines[] = {
    "Lima\tPE\t-12.0464\t-77.0428\t0\tAmerica/Lima",
    "São Paulo\tBR\t-23.5475\t-46.6361\t0\tAmerica/Sao_Paulo",
    "Miraflores\tPE\t-12.1211\t-77.0297\t0\t",
    "Ürümqi\tCN\t43.801\t87.6005\t0\tAsia/Urumqi",
};
const char* const kPieces[] = {"\t", "\r", "\n", "\r\n", "\xEF\xBB\xBF", "nan", "inf", "-0", "1e400", "90.0001",
                               "-180", "\xC3", "\xC2\x85", std::string_view("\0", 1).data(), "\x7F", " ", "",
                               "+", "0x1p3", "Ω", "\xF4\x90\x80\x80", "America/Lima", "   "};

std::string mutate(std::mt19937_64& rng) {
  std::string text;
  const int lines = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < lines; ++i) text += std::string(kLines[rng() % std::size(kLines)]) + (rng() % 3 ? "\n" : "\r\n");
  const int edits = 1 + static_cast<int>(rng() % 5);
  for (int e = 0; e < edits && !text.empty(); ++e) {
    const std::size_t at = rng() % text.size();
    std::string piece = kPieces[rng() % std::size(kPieces)];
    if (piece.empty() && rng() % 2) piece = std::string(1, '\0');
    switch (rng() % 4) {
      case 0: text.insert(at, piece); break;
      case 1: text.replace(at, 1 + rng() % 6, piece); break;
      case 2: text[at] = static_cast<char>(rng()); break;
      default: text.erase(at, 1 + rng() % 3); break;
    }
  }
  return text;
}

TEST(PropiasMutation, HundredThousandFilesGiveCleanCitiesOrReasons) {
  std::mt19937_64 rng(20261217);
  std::size_t cities = 0, skipped = 0;
  TempDir dir;
  const auto file = dir / "velmor-cities.tsv";
  for (int i = 0; i < 100000; ++i) {
    const std::string text = mutate(rng);
    const d::OwnFile read = d::read_own_file(text);
    for (const auto& [line, city] : read.cities) {
      ASSERT_TRUE(d::is_clean_text(city.name, false) && !d::is_blank(city.name)) << i;
      ASSERT_TRUE(d::is_clean_text(city.country, false) && d::is_clean_text(city.tz, false)) << i;
      ASSERT_TRUE(std::isfinite(city.lat) && std::fabs(city.lat) <= 90.0) << i;
      ASSERT_TRUE(std::isfinite(city.lon) && std::fabs(city.lon) <= 180.0) << i;
      ASSERT_GE(line, 1u);
    }
    for (const auto& s : read.skipped) {
      ASSERT_FALSE(s.motivo.empty());
      ASSERT_LE(s.motivo.size(), 200u);
    }
    cities += read.cities.size();
    skipped += read.skipped.size();
    if (i % 400 == 0) {
      std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
      const auto load = velmor_cities::cargar_propias(file);
      ASSERT_TRUE(load.has_value()) << display(load.error());
      ASSERT_LE(load->registradas, read.cities.size());
      for (const auto& s : load->omitidas) ASSERT_LE(s.motivo.size(), 200u);
    }
  }
  // Both outcomes are common: the mutations neither always break nor never.
  EXPECT_GT(cities, 50000u);
  EXPECT_GT(skipped, 50000u);
}

}  // namespace

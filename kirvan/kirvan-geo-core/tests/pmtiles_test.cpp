/*
 * Checks the PMTiles reader from the header down to single tiles: field decoding, tile ids,
 * varints, directories, leaves and decompression. Archives are assembled in memory, which lets a
 * case damage one byte or claim a false size. Inputs that would need huge amounts of memory run in
 * a child process with capped address space. The last group writes queries to a temporary file,
 * has a Node script answer them with the reference reader, and compares the two line by line, so
 * it depends on answers coming back in query order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "archive_writer.hpp"
#include "kirvan_geo_core/pmtiles.hpp"
#include "limited_child.hpp"

namespace {

namespace pm = kirvan_geo_core::pmtiles;
namespace aw = archive_writer;
using aw::Bytes;
using pm::Entry;

TEST(PmTilesHeader, OpenErrorsAndFields) {
  // The smallest archive that opens: a header and an empty root directory. The damaged variants
  // below are copies of it, each with one thing changed.
  const Bytes good = aw::archive({}, aw::directory({}), {}, {});
  struct Case {
    Bytes bytes;
    const char* error;
  };
  Bytes v2 = good;
  // Byte 7 is the version, right after the seven letters of the magic.
  v2[7] = 2;
  Bytes magic = good;
  magic[0] = 'p';
  // Bytes 100 and 101 of the header are the minimum and maximum zoom.
  const auto zooms = [&good](std::uint8_t lo, std::uint8_t hi) {
    Bytes b = good;
    b[100] = lo;
    b[101] = hi;
    return b;
  };
  // 126 bytes is one short of the 127-byte header, which tests the exact boundary.
  const Case cases[] = {{Bytes(good.begin(), good.begin() + 126), "pmtiles: archivo más corto que la cabecera"},
                        {magic, "pmtiles: magic inválido"},
                        {v2, "pmtiles: versión 2 no soportada (sólo v3)"},
                        {zooms(200, 2), "pmtiles: zoom mínimo 200 mayor que el máximo 2"},
                        {zooms(3, 2), "pmtiles: zoom mínimo 3 mayor que el máximo 2"},
                        {zooms(0, 32), "pmtiles: zoom máximo 32 mayor que 31"},
                        {zooms(40, 255), "pmtiles: zoom máximo 255 mayor que 31"}};
  for (const auto& c : cases) {
    const auto r = pm::PmTiles::from_bytes(c.bytes);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.error);
  }
  aw::Header h;
  h.min_zoom = 3;
  h.max_zoom = 9;
  h.tile_compression = 2;
  h.bounds[0] = -774'000'000;
  h.bounds[3] = 123'456'789;
  // The leaf section is 5 bytes long. The sections follow one another without gaps, so the tile
  // data must start 5 bytes after the leaves.
  const auto p = pm::PmTiles::from_bytes(aw::archive(h, aw::directory({}), Bytes(5), Bytes(7)));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->root_offset, 127u);
  EXPECT_EQ(p->leaf_offset, 127u + p->root_length);
  EXPECT_EQ(p->tile_data_offset, p->leaf_offset + 5);
  EXPECT_EQ(p->min_zoom, 3);
  EXPECT_EQ(p->max_zoom, 9);
  EXPECT_EQ(p->tile_compression, 2);
  // Compared exactly, so converting from units of 1e-7 degree must give the same double as the
  // literal.
  EXPECT_EQ(p->bounds[0], -77.4);
  EXPECT_EQ(p->bounds[3], 12.3456789);
  EXPECT_EQ(pm::PmTiles::open("/nonexistent/x.pmtiles").error(), "No such file or directory");
}

TEST(PmTilesIds, HilbertOrder) {
  // Ids run on from one zoom to the next: z 0 takes id 0, z 1 takes 1 to 4, and z 2 starts at 5.
  // Within z 1 the curve goes down, right and up.
  EXPECT_EQ(pm::zxy_to_tile_id(0, 0, 0), 0u);
  EXPECT_EQ(pm::zxy_to_tile_id(1, 0, 0), 1u);
  EXPECT_EQ(pm::zxy_to_tile_id(1, 0, 1), 2u);
  EXPECT_EQ(pm::zxy_to_tile_id(1, 1, 1), 3u);
  EXPECT_EQ(pm::zxy_to_tile_id(1, 1, 0), 4u);
  EXPECT_EQ(pm::zxy_to_tile_id(2, 0, 0), 5u);
  // Each level is a bijection onto its own id range, and consecutive ids are
  // neighbouring tiles (the curve is continuous).
  for (std::uint8_t z = 1; z <= 5; ++z) {
    const std::uint32_t n = 1u << z;
    // The number of tiles on all lower levels, (4^z - 1) / 3. For z = 2 that is 15 / 3 = 5.
    const std::uint64_t base = ((std::uint64_t{1} << (2 * z)) - 1) / 3;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> at(std::size_t{n} * n);
    std::set<std::uint64_t> seen;
    for (std::uint32_t x = 0; x < n; ++x) {
      for (std::uint32_t y = 0; y < n; ++y) {
        const auto id = pm::zxy_to_tile_id(z, x, y);
        // Checked before the subtraction below, which would wrap round in unsigned arithmetic for
        // a smaller id. Both checks stop the test, because the difference then indexes the table.
        ASSERT_GE(id, base);
        ASSERT_LT(id - base, at.size());
        at[id - base] = {x, y};
        seen.insert(id);
      }
    }
    // As many distinct ids as slots, all within range, means that each slot was filled exactly
    // once.
    EXPECT_EQ(seen.size(), at.size());
    for (std::size_t i = 1; i < at.size(); ++i) {
      const auto dx = static_cast<int>(at[i].first) - static_cast<int>(at[i - 1].first);
      const auto dy = static_cast<int>(at[i].second) - static_cast<int>(at[i - 1].second);
      // Neighbours differ by one step in x or in y, never in both.
      EXPECT_EQ(std::abs(dx) + std::abs(dy), 1) << int(z) << " " << i;
    }
  }
}

TEST(PmTilesVarint, TenthByte) {
  // Nine bytes carry 9 × 7 = 63 bits, so the tenth can add only bit 63. With 0x01 there, all 64
  // bits are set.
  Bytes max(9, 0xFF);
  max.push_back(0x01);
  pm::VarintReader r(max);
  EXPECT_EQ(r.read(), ~std::uint64_t{0});
  Bytes bad(9, 0x80);
  // The tenth byte still announces another one, which no 64-bit value needs, so the read must
  // fail.
  bad.push_back(0x80);
  EXPECT_FALSE(pm::VarintReader(bad).read());
  // The input ends while the last byte still asks for more.
  Bytes cut = {0x80, 0x80};
  EXPECT_FALSE(pm::VarintReader(cut).read());
  // 127 and 128 lie on either side of the step from one byte to two.
  for (std::uint64_t v : {std::uint64_t{0}, std::uint64_t{127}, std::uint64_t{128}, std::uint64_t{300},
                          (std::uint64_t{1} << 53) - 1}) {
    Bytes b;
    aw::varint(b, v);
    EXPECT_EQ(pm::VarintReader(b).read(), v);
  }
}

// An archive whose root holds `entries` over `tiles`.
pm::PmTiles with_root(const std::vector<Entry>& entries, const Bytes& tiles, aw::Header h = {},
                      const std::vector<std::uint64_t>* raw_offsets = nullptr) {
  // When raw_offsets is given, those numbers are written as the stored offset column in place of
  // ones worked out from the entries. This makes special and invalid encodings possible.
  Bytes root = aw::directory(entries, raw_offsets);
  if (h.internal_compression == 2) root = aw::gzip(root);
  auto p = pm::PmTiles::from_bytes(aw::archive(h, root, {}, tiles));
  EXPECT_TRUE(p);
  return std::move(*p);
}

TEST(PmTilesDirectories, RunsOffsetsAndCompression) {
  const Bytes tiles = {'a', 'b', 'c', 'd'};
  // An entry is tile id, offset, length and run length. This one gives ids 10, 11 and 12 the same
  // two bytes, starting at offset 1.
  const auto run = with_root({{10, 1, 2, 3}}, tiles);
  // Ids 9 and 13 lie just outside the run and must find nothing.
  for (std::uint64_t id = 9; id <= 13; ++id) {
    // Tile ids 9..13 sit at z 2 (ids 5..20): find the (x, y) of each.
    std::optional<Bytes> got;
    for (std::uint32_t x = 0; x < 4; ++x) {
      for (std::uint32_t y = 0; y < 4; ++y) {
        if (pm::zxy_to_tile_id(2, x, y) == id) got = run.tile(2, x, y);
      }
    }
    if (id >= 10 && id <= 12) {
      EXPECT_EQ(got, (Bytes{'b', 'c'})) << id;
    } else {
      EXPECT_FALSE(got) << id;
    }
  }

  // A stored offset is the real one plus 1, and 0 means directly after the previous entry. So 1,
  // 0, 0 with lengths 100, 50 and 20 reads as 0, 100 and 150.
  const std::vector<std::uint64_t> raw = {1, 0, 0};
  const auto chained = with_root({{1, 0, 100, 1}, {2, 0, 50, 1}, {3, 0, 20, 1}}, {}, {}, &raw);
  const auto dir = chained.read_dir(chained.root_offset, chained.root_length);
  ASSERT_TRUE(dir);
  EXPECT_EQ((*dir)[0].offset, 0u);
  EXPECT_EQ((*dir)[1].offset, 100u);
  EXPECT_EQ((*dir)[2].offset, 150u);
  // The first entry has no predecessor to follow, so a 0 there makes the whole directory invalid.
  const std::vector<std::uint64_t> zero_first = {0, 0, 0};
  const auto bad = with_root({{1, 0, 100, 1}, {2, 0, 50, 1}, {3, 0, 20, 1}}, {}, {}, &zero_first);
  EXPECT_FALSE(bad.read_dir(bad.root_offset, bad.root_length));

  aw::Header zstd;
  zstd.tile_compression = 4;
  // The entry and its bytes are in order, but compression 4 cannot be unpacked, so no tile is
  // returned instead of the raw bytes.
  EXPECT_FALSE(with_root({{0, 0, 4, 1}}, tiles, zstd).tile(0, 0, 0));

  aw::Header gz;
  gz.internal_compression = 2;
  gz.tile_compression = 2;
  const Bytes packed = aw::gzip({'h', 'i'});
  EXPECT_EQ(with_root({{0, 0, packed.size(), 1}}, packed, gz).tile(0, 0, 0), (Bytes{'h', 'i'}));

  // Ranges beyond the archive.
  const auto p = with_root({{0, 0, 4, 1}}, tiles);
  // Starts on the last byte and asks for two, one past the end.
  EXPECT_FALSE(p.read_dir(p.data.size() - 1, 2));
  // Offset plus length wraps round to 1 in 64 bits, so a bounds check on the plain sum would let
  // this range through.
  EXPECT_FALSE(p.read_dir(~std::uint64_t{0}, 2));
  EXPECT_FALSE(with_root({{0, 0, 99, 1}}, tiles).tile(0, 0, 0));
}

// Leaves nested `depth` levels below the root, the last holding tile 0.
pm::PmTiles leaf_chain(int depth) {
  const Bytes tiles = {'t'};
  std::vector<Bytes> dirs;  // dirs[0] is the deepest
  // The tile's own directory counts as the first level. With depth 1 it is the root itself, and
  // depth 4 puts three leaves below the root.
  dirs.push_back(aw::directory({{0, 0, 1, 1}}));
  Bytes leaves;
  std::uint64_t at = 0;
  for (int level = 1; level < depth; ++level) {
    // The previous directory goes into the leaf section at `at`.
    leaves.insert(leaves.end(), dirs.back().begin(), dirs.back().end());
    // Run length 0 marks an entry that points to a leaf directory and not to a tile. Its offset
    // counts from the start of the leaf section.
    dirs.push_back(aw::directory({{0, at, dirs.back().size(), 0}}));
    // The new directory is now last, so the one just copied into the leaf section is second from
    // the end. Its size gives the position of the next.
    at += dirs[dirs.size() - 2].size();
  }
  auto p = pm::PmTiles::from_bytes(aw::archive({}, dirs.back(), leaves, tiles));
  return std::move(*p);
}

TEST(PmTilesDirectories, FourLevelsAtMost) {
  EXPECT_EQ(leaf_chain(1).tile(0, 0, 0), Bytes{'t'});
  EXPECT_EQ(leaf_chain(4).tile(0, 0, 0), Bytes{'t'});
  // The tile is there, but reaching it would take a fifth directory. A fixed limit also ends the
  // search in leaves that point to each other.
  EXPECT_FALSE(leaf_chain(5).tile(0, 0, 0));
}

TEST(PmTilesGzip, CorruptTruncatedAndOversized) {
  const Bytes text(1000, 'x');
  const Bytes good = aw::gzip(text);
  EXPECT_EQ(pm::decompress(good, 2), text);
  EXPECT_EQ(pm::decompress(text, 1), text);
  // A gzip member ends in 8 bytes, the CRC-32 and the length. Dropping 5 leaves all the compressed
  // data in place and cuts only this trailer, which must still count as incomplete.
  EXPECT_FALSE(pm::decompress(Bytes(good.begin(), good.end() - 5), 2));
  Bytes corrupt = good;
  corrupt[corrupt.size() - 6] ^= 0xFF;  // the CRC-32
  EXPECT_FALSE(pm::decompress(corrupt, 2));
  EXPECT_FALSE(pm::decompress(text, 3));
  // Zeros compress about a thousandfold: a small member past the 16 MiB limit.
  const Bytes zeros = aw::gzip(Bytes(pm::kMaxInflated + 1, 0));
  EXPECT_LT(zeros.size(), 40'000u);
  EXPECT_FALSE(pm::decompress(zeros, 2));
  // Exactly the limit is accepted and one byte more is refused, so the bound is inclusive.
  EXPECT_TRUE(pm::decompress(aw::gzip(Bytes(pm::kMaxInflated, 0)), 2));
}

// A gzip member of n MiB of zeros (n ≥ 2), made without deflating them all:
// run-length matching looks one byte back only, so after a sync flush every
// further mebibyte deflates to the same bytes. Those are repeated, and the
// trailer is set for the whole length.
Bytes gzip_zero_mebibytes(std::size_t n) {
  z_stream zs{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer. Z_RLE selects the
  // run-length matching.
  deflateInit2(&zs, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_RLE);
  const Bytes zeros(std::size_t{1} << 20, 0);
  Bytes chunk(zeros.size());
  const auto step = [&](int flush) {
    zs.next_in = const_cast<Bytef*>(zeros.data());
    zs.avail_in = static_cast<uInt>(zeros.size());
    zs.next_out = chunk.data();
    zs.avail_out = static_cast<uInt>(chunk.size());
    deflate(&zs, flush);
    // avail_out is the part of the buffer left unused, so what comes before it is this step's
    // output.
    return Bytes(chunk.begin(), chunk.end() - zs.avail_out);
  };
  // The first step also holds the gzip header, so it cannot be the repeated part. A sync flush
  // ends on a byte boundary, which lets the pieces be joined as plain bytes.
  Bytes out = step(Z_SYNC_FLUSH);
  const Bytes middle = step(Z_SYNC_FLUSH);
  // Compares a third mebibyte with the second. If they differ, repeating the piece would give a
  // broken stream, and the function returns nothing.
  const bool repeats = step(Z_SYNC_FLUSH) == middle;
  const Bytes last = step(Z_FINISH);
  deflateEnd(&zs);
  if (!repeats) return {};
  // The first and last pieces hold one mebibyte each, so n - 2 copies go between them: 1,022 for n
  // = 1024.
  for (std::size_t i = 2; i < n; ++i) out.insert(out.end(), middle.begin(), middle.end());
  out.insert(out.end(), last.begin(), last.end());
  const uLong one = crc32(0, zeros.data(), static_cast<uInt>(zeros.size()));
  uLong all = crc32(0, nullptr, 0);
  // Joins the checksum of one mebibyte n times, which gives the CRC of the whole without going
  // over its bytes.
  for (std::size_t i = 0; i < n; ++i) all = crc32_combine(all, one, static_cast<z_off_t>(zeros.size()));
  // The CRC takes the low 32 bits and the length the high 32. The length is kept modulo 2^32, as
  // gzip defines it.
  const std::uint64_t trailer = all | (std::uint64_t{static_cast<std::uint32_t>(n << 20)} << 32);
  // Overwrites the trailer zlib wrote, which covers only the four mebibytes that were really
  // compressed.
  aw::put64(out, out.size() - 8, trailer);
  return out;
}

TEST(PmTilesLimits, HostileSizesUnderAnAddressSpaceCap) {
#if !defined(__SANITIZE_ADDRESS__)
  // The cap bites: 300 MiB cannot be had in the child.
  EXPECT_NE(limited_child::run([] { return Bytes(std::size_t{300} << 20, 1).back() == 1; }), 0);
#endif
  // A count the bytes cannot hold (32 bytes an entry would be 320 MB): refused
  // without sizing anything from it.
  Bytes huge;
  aw::varint(huge, 9'999'999);
  huge.insert(huge.end(), 20, 0x01);
  const auto counted = pm::PmTiles::from_bytes(aw::archive({}, huge, {}, {}));
  // Opening succeeds because the directory is not read until it is asked for. The refusal is
  // expected from the calls inside the child.
  ASSERT_TRUE(counted);
  EXPECT_EQ(limited_child::run([&] {
              return !counted->read_dir(counted->root_offset, counted->root_length) && !counted->tile(0, 0, 0);
            }),
            0);
  // A member of about a megabyte that inflates to 1 GiB gives nothing, as a
  // directory and as a tile.
  const Bytes bomb = gzip_zero_mebibytes(1024);
  EXPECT_LT(bomb.size(), 1'200'000u);
  aw::Header gz;
  gz.internal_compression = 2;
  gz.tile_compression = 2;
  const auto bombed_root = pm::PmTiles::from_bytes(aw::archive(gz, bomb, {}, {}));
  // Here the root is sound and only the tile it points to is the large member, so both uses of
  // decompression are covered.
  const auto bombed_tile = pm::PmTiles::from_bytes(aw::archive(gz, aw::gzip(aw::directory({{0, 0, bomb.size(), 1}})), {}, bomb));
  ASSERT_TRUE(bombed_root && bombed_tile);
  // The child exits with 0 only if all three calls give nothing. An allocation beyond the cap ends
  // it with another code.
  EXPECT_EQ(limited_child::run([&] {
              return !pm::decompress(bomb, 2) && !bombed_root->tile(0, 0, 0) && !bombed_tile->tile(0, 0, 0);
            }),
            0);
}

}  // namespace

namespace {

// A file of this test process's own: ctest runs the tests side by side.
std::string own_temp(const std::string& name) {
  return ::testing::TempDir() + "/" + std::to_string(::getpid()) + "-" + name;
}

// The reference reader's answer lines, one a query (see data/pmtiles_reference.mjs).
std::vector<std::string> reference_answers(const std::string& queries) {
  const std::string in = own_temp("pmtiles-queries.txt");
  // The temporary stream closes at the end of this statement, so the queries are on disk before
  // the command reads them.
  std::ofstream(in) << queries;
  const std::string cmd = std::string("KIRVAN_NODE_MODULES=") + KIRVAN_NODE_MODULES + " node " + KIRVAN_TEST_DIR +
                          "/data/pmtiles_reference.mjs < " + in;
  // popen carries data one way only, which is why the queries go through a file. If it fails, no
  // lines come back, and the callers' size check reports it.
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  char buf[65536];
  while (std::size_t n = p ? std::fread(buf, 1, sizeof buf, p.get()) : 0) out.append(buf, n);
  std::vector<std::string> lines;
  // Only lines ended by a newline count, so a half-written last answer shows up as a missing one.
  for (std::size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1) {
    lines.push_back(out.substr(at, nl - at));
  }
  return lines;
}

std::string write_archive(const std::string& name, const Bytes& bytes) {
  const std::string path = own_temp(name + ".pmtiles");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST(PmTilesReference, IdsAndVarintsAgreeWithTheFormatsReader) {
  std::mt19937_64 rng(100);
  std::string queries;
  std::vector<std::uint64_t> want;
  for (int i = 0; i < 10'000; ++i) {
    const auto z = static_cast<std::uint8_t>(rng() % 21);
    // Level z has 2^z columns and rows, so the remainders below always name an existing tile.
    const auto n = std::uint64_t{1} << z;
    const auto x = static_cast<std::uint32_t>(rng() % n), y = static_cast<std::uint32_t>(rng() % n);
    queries += "id " + std::to_string(z) + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    want.push_back(pm::zxy_to_tile_id(z, x, y));
  }
  for (int i = 0; i < 500; ++i) {
    // The shift varies from 11 to 63 bits, so the values cover short varints as well as long ones.
    const std::uint64_t v = rng() >> (11 + rng() % 53);  // below 2^53, JavaScript's exact range
    aw::Bytes b;
    aw::varint(b, v);
    char hex[3];
    queries += "varint ";
    for (auto c : b) {
      std::snprintf(hex, sizeof hex, "%02x", c);
      queries += hex;
    }
    queries += "\n";
    want.push_back(*pm::VarintReader(b).read());
  }
  const auto answers = reference_answers(queries);
  // Answers are matched to queries by position, so a missing line must stop the test before
  // anything is compared.
  ASSERT_EQ(answers.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(std::strtoull(answers[i].c_str(), nullptr, 10), want[i]) << i;
}

TEST(PmTilesReference, HeadersAgreeWithBytesToHeader) {
  std::mt19937 rng(101);
  std::string queries;
  std::vector<pm::PmTiles> ours;
  for (int i = 0; i < 16; ++i) {
    aw::Header h;
    // Values from 0 to 4 include compressions the reader cannot unpack. Opening only records them,
    // so these archives must open all the same.
    h.internal_compression = static_cast<std::uint8_t>(rng() % 5);
    h.tile_compression = static_cast<std::uint8_t>(rng() % 5);
    h.tile_type = static_cast<std::uint8_t>(rng() % 7);
    h.min_zoom = static_cast<std::uint8_t>(rng() % 32);
    // Stays between the minimum and 31, as opening requires. For a minimum of 31 the remainder is
    // taken by 1 and adds nothing.
    h.max_zoom = static_cast<std::uint8_t>(h.min_zoom + rng() % (32u - h.min_zoom));
    // The bounds may be far outside the range of degrees, since only their conversion is compared
    // here.
    for (auto& b : h.bounds) b = static_cast<std::int32_t>(rng());
    const Bytes bytes = aw::archive(h, aw::directory({{0, 0, 1, 1}}), Bytes(rng() % 50), Bytes(rng() % 50));
    queries += "header " + write_archive("header-" + std::to_string(i), bytes) + "\n";
    ours.push_back(*pm::PmTiles::from_bytes(bytes));
  }
  const auto answers = reference_answers(queries);
  ASSERT_EQ(answers.size(), ours.size());
  for (std::size_t i = 0; i < ours.size(); ++i) {
    std::istringstream in(answers[i]);
    std::uint64_t version = 0, root_offset = 0, root_length = 0, leaf_offset = 0, tile_data_offset = 0;
    // Read as unsigned because extracting into an 8-bit type would take a single character and not
    // a number.
    unsigned internal = 0, tiles = 0, type = 0, min_zoom = 0, max_zoom = 0;
    std::array<double, 4> bounds{};
    in >> version >> root_offset >> root_length >> leaf_offset >> tile_data_offset >> internal >> tiles >> type >>
        min_zoom >> max_zoom >> bounds[0] >> bounds[1] >> bounds[2] >> bounds[3];
    // Extraction fails on a missing or malformed field, which stops here with the answer line
    // shown.
    ASSERT_TRUE(in) << answers[i];
    const auto& p = ours[i];
    EXPECT_EQ(version, 3u);
    EXPECT_EQ(p.root_offset, root_offset);
    EXPECT_EQ(p.root_length, root_length);
    EXPECT_EQ(p.leaf_offset, leaf_offset);
    EXPECT_EQ(p.tile_data_offset, tile_data_offset);
    EXPECT_EQ((std::array<unsigned, 5>{p.internal_compression, p.tile_compression, p.tile_type, p.min_zoom, p.max_zoom}),
              (std::array<unsigned, 5>{internal, tiles, type, min_zoom, max_zoom}));
    EXPECT_EQ(p.bounds, bounds) << answers[i];
  }
}

std::string hex(const Bytes& b) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (auto c : b) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  // An empty tile is written as "=", so it differs from a missing tile, "-", and does not leave a
  // blank answer.
  return out.empty() ? "=" : out;
}

// The Bangkok tiles packed four ways (one root or a root over leaves; gzip or
// none): every tile, and the misses around them, read as getZxy reads them.
TEST(PmTilesReference, ArchivesAgreeWithGetZxy) {
  const auto tiles = aw::fixture_tiles("bangkok");
  ASSERT_EQ(tiles.size(), 40u);  // z 12, columns 3188–3195, rows 1888–1892
  struct Query {
    // An index and not a pointer, because the vector of archives moves its elements as it grows.
    std::size_t archive;
    std::uint8_t z;
    std::uint32_t x, y;
  };
  std::vector<pm::PmTiles> archives;
  std::vector<Query> asked;
  std::string queries;
  for (std::uint8_t compression : {1, 2}) {
    for (std::size_t per_leaf : {0, 7}) {
      aw::Header h;
      h.internal_compression = h.tile_compression = compression;
      const Bytes bytes = aw::archive_of(tiles, h, per_leaf);
      const std::string path = write_archive("bangkok-" + std::to_string(archives.size()), bytes);
      archives.push_back(*pm::PmTiles::from_bytes(bytes));
      // The parent and the first child of tile (3188, 1888): halved to (1594, 944) at z 11,
      // doubled to (6376, 3776) at z 13. Neither level is in the archive.
      std::vector<Query> here = {{archives.size() - 1, 11, 1594, 944}, {archives.size() - 1, 13, 6376, 3776}};
      // One column and one row beyond the block on each side: 10 × 7 = 70 positions, of which 40
      // hold a tile.
      for (std::uint32_t x = 3187; x <= 3196; ++x) {
        for (std::uint32_t y = 1887; y <= 1893; ++y) here.push_back({archives.size() - 1, 12, x, y});
      }
      for (const auto& q : here) {
        queries += "tile " + path + " " + std::to_string(q.z) + " " + std::to_string(q.x) + " " + std::to_string(q.y) + "\n";
        asked.push_back(q);
      }
    }
  }
  const auto answers = reference_answers(queries);
  ASSERT_EQ(answers.size(), asked.size());
  std::size_t found = 0;
  for (std::size_t i = 0; i < asked.size(); ++i) {
    const auto& q = asked[i];
    const auto mine = archives[q.archive].tile(q.z, q.x, q.y);
    found += mine.has_value();
    // Compared inside EXPECT_TRUE, so a mismatch prints the tile's address and not two long hex
    // dumps.
    EXPECT_TRUE((mine ? hex(*mine) : "-") == answers[i]) << q.archive << ": " << int(q.z) << "/" << q.x << "/" << q.y;
  }
  // Two readers that both found nothing would agree as well, so the hits must come to 4 × 40 =
  // 160.
  EXPECT_EQ(found, 4 * tiles.size());
}

}  // namespace

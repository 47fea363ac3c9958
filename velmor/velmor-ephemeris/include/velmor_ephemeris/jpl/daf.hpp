#pragma once
// velmor_ephemeris::jpl::daf — the NAIF Double precision Array File (DAF)
// container that JPL SPK kernels are stored in. It knows nothing of SPK.
//
//   DafFile::open(path)              map a file read-only and validate its file record
//   DafFile::from_mmap(map)          validate an existing read-only map (taken over)
//   DafFile::summaries()             a SummaryIterator over the summary-record chain
//   DafFile::read_f64_array(a, n)    n words from 1-based word address a, host order
//   SummaryIterator::next()          next summary, end of chain, or an error
//
// Layout (NAIF "DAF Required Reading"): 1024-byte records numbered from 1;
// 8-byte words numbered from 1; record 1 is the file record (LOCIDW "DAF/...",
// ND and NI at bytes 8 and 12, FWARD at 76, the FTP validation string at 699).
// A summary record holds NEXT, PREV, NSUM as doubles, then NSUM summaries of
// SS = ND + ceil(NI / 2) words: ND doubles, then NI 32-bit integers packed two
// to a word. The byte order is found from ND (1 to 100 read little-endian, else
// byte-swapped); every later integer and double is read in that order.
//
// Invariants, each checked before the bytes are read:
//   1. Every read lies inside the mapped file; a range that does not gives an
//      error value, never a read.
//   2. The summary chain visits each record at most once: a NEXT that points
//      back to a visited record ends the iteration with an error.
//   3. A DafFile never changes after from_mmap; it may be read by several
//      threads at once. A SummaryIterator is single-pass and not shared.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform_mmap/read_only_map.hpp"
#include "velmor_ephemeris/jpl.hpp"

namespace velmor_ephemeris::jpl::daf {

// One summary: ND doubles and NI integers, in file order, in host byte order.
struct DafSummary {
  std::vector<double> doubles;
  std::vector<std::int32_t> integers;
  bool operator==(const DafSummary&) const = default;
};

class SummaryIterator;

class DafFile {
 public:
  // Io with the OS error text ("No such file or directory (os error 2)") when
  // the file cannot be opened or mapped; otherwise as from_mmap.
  static std::expected<DafFile, SpkError> open(const std::filesystem::path& path);

  // Checks, in order: length ≥ 1024, "DAF/" signature, byte order, FTP string;
  // each failure is InvalidFormat and releases the map. A negative NI is
  // refused too (it would make the summary size meaningless).
  static std::expected<DafFile, SpkError> from_mmap(platform_mmap::ReadOnlyMap map);

  SummaryIterator summaries() const;

  // `count` doubles from word `address` (1-based). InvalidData "Array range
  // out of bounds" unless address ≥ 1 and the whole range lies in the file.
  std::expected<std::vector<double>, SpkError> read_f64_array(std::int64_t address, std::uint64_t count) const;

  std::int32_t nd() const { return nd_; }
  std::int32_t ni() const { return ni_; }
  std::int64_t summary_words() const { return ss_; }  // SS
  std::int32_t fward() const { return fward_; }
  bool byte_swapped() const { return swap_; }
  std::span<const std::byte> bytes() const { return map_.bytes(); }

 private:
  friend class SummaryIterator;
  DafFile(platform_mmap::ReadOnlyMap map, std::int32_t nd, std::int32_t ni, std::int32_t fward, bool swap);

  platform_mmap::ReadOnlyMap map_;
  std::int32_t nd_ = 0;
  std::int32_t ni_ = 0;
  std::int64_t ss_ = 0;
  std::int32_t fward_ = 0;
  bool swap_ = false;
};

class SummaryIterator {
 public:
  explicit SummaryIterator(const DafFile& file) : file_(&file) {}

  // The next summary; nullopt at the end of the chain. InvalidData "Summary
  // out of bounds", "Summary record out of bounds" or "Summary record chain
  // loops back to record N"; after an error or the end, always nullopt.
  std::expected<std::optional<DafSummary>, SpkError> next();

 private:
  // Moves to summary record `record`, skipping records with NSUM 0; false at
  // the end of the chain.
  std::expected<bool, SpkError> enter(std::uint64_t record);

  const DafFile* file_;
  bool started_ = false;
  bool done_ = false;
  std::uint64_t record_ = 0;  // current summary record number
  std::uint64_t next_ = 0;    // its NEXT
  std::uint64_t nsum_ = 0;    // its NSUM
  std::uint64_t index_ = 0;   // next summary to hand out in it
  std::vector<bool> visited_;  // by record number, sized on first use
};

}  // namespace velmor_ephemeris::jpl::daf

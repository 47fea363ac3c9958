/*
 * Ties a test kernel file to the lifetime of an object. The constructors fix the path and then
 * write; a failed fit or write does not throw but stays in written_, which a test should check
 * before it opens path().
 */
#include "velmor_ephemeris_testkit/temporary_kernel.hpp"

#include <unistd.h>

#include <system_error>
#include <utility>
#include <vector>

namespace velmor_ephemeris_testkit {
namespace {

// Stem and process id are the whole name, so objects alive together in one process need different
// stems.
std::filesystem::path temporary_path(std::string_view stem) {
  return std::filesystem::temp_directory_path() /
         (std::string(stem) + "-" + std::to_string(::getpid()) + ".bsp");
}

}  // namespace

TemporaryKernel::TemporaryKernel(std::string_view stem, double start_jd_tdb, double end_jd_tdb,
                                 std::span<const de431_kernel::BodyFit> which)
    : path_(temporary_path(stem)), written_(de431_kernel::write_kernel(path_, start_jd_tdb, end_jd_tdb, {}, which)) {}

TemporaryKernel::TemporaryKernel(std::string_view stem, std::span<const Span> spans,
                                 std::span<const de431_kernel::BodyFit> which)
    : path_(temporary_path(stem)) {
  std::vector<spk_writer::RawSegment> all;
  for (const Span& s : spans) {
    auto segments = de431_kernel::segments(s.start_jd_tdb, s.end_jd_tdb, which);
    if (!segments) {
      // Nothing has been written yet, so no file is created for a partly failed list of spans.
      written_ = std::unexpected(std::move(segments.error()));
      return;
    }
    all.insert(all.end(), segments->begin(), segments->end());
  }
  written_ = spk_writer::write_kernel(path_, all);
}

TemporaryKernel::TemporaryKernel(std::string_view stem, std::span<const spk_writer::RawSegment> segments)
    : path_(temporary_path(stem)), written_(spk_writer::write_kernel(path_, segments)) {}

TemporaryKernel::~TemporaryKernel() {
  // The error_code overload keeps the destructor from throwing; a file that was never created is
  // no error.
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

}  // namespace velmor_ephemeris_testkit

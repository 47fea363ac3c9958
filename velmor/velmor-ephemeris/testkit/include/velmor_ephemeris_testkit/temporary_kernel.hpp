#pragma once
// velmor_ephemeris_testkit::TemporaryKernel — a test kernel file in the
// temporary directory, named after a stem and the process (tests of several
// programs may run at once), written on construction and removed with the
// object.
//
//   TemporaryKernel(stem, start, end[, which])   the DE431 kernel over [start, end] (TDB Julian dates)
//   TemporaryKernel(stem, spans[, which])        the DE431 kernel over several spans, one file
//   TemporaryKernel(stem, segments)              a kernel of the given segments
//   path(), written()                            the file, and the writer's error text if any
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "velmor_ephemeris_testkit/de431_kernel.hpp"
#include "velmor_ephemeris_testkit/spk_writer.hpp"

namespace velmor_ephemeris_testkit {

class TemporaryKernel {
 public:
  struct Span {
    double start_jd_tdb;
    double end_jd_tdb;
  };

  TemporaryKernel(std::string_view stem, double start_jd_tdb, double end_jd_tdb,
                  std::span<const de431_kernel::BodyFit> which = de431_kernel::bodies());
  TemporaryKernel(std::string_view stem, std::span<const Span> spans,
                  std::span<const de431_kernel::BodyFit> which = de431_kernel::bodies());
  TemporaryKernel(std::string_view stem, std::span<const spk_writer::RawSegment> segments);
  ~TemporaryKernel();
  TemporaryKernel(const TemporaryKernel&) = delete;
  TemporaryKernel& operator=(const TemporaryKernel&) = delete;

  const std::filesystem::path& path() const { return path_; }
  const std::expected<void, std::string>& written() const { return written_; }

 private:
  std::filesystem::path path_;
  std::expected<void, std::string> written_;
};

}  // namespace velmor_ephemeris_testkit

/*
 * Measures how far computed states lie from fixture references and prints the outcome as a
 * fixed-width text table. ErrorReport::compute reduces two states to their errors,
 * ReportTable::push compares these with the fixture's tolerances and stores the verdict, and
 * render and all_pass only read the stored rows. A row holds a pointer to its fixture, so the
 * fixtures must outlive the table and stay where they are.
 */
#include "velmor_validation/report.hpp"

#include <cmath>
#include <string_view>

#include <fmt/format.h>

namespace velmor_validation::report {

namespace {

constexpr std::size_t kNameWidth = 40;  // bytes kept, and characters of the column
constexpr std::size_t kNumberWidth = 14;
constexpr std::size_t kPassWidth = 6;
constexpr std::size_t kRuleWidth = 94;

double norm3(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

// Exponent form with three decimals and a bare exponent: 1.250e-3, 4.000e2, 0.000e0.
std::string exponent_form(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  std::string s = fmt::format("{:.3e}", x);  // "1.250e-03"
  const std::size_t e = s.find('e');
  std::string mantissa = s.substr(0, e);
  // A view into s, which therefore must not change until the result is built. Sign and leading
  // zeros are then stripped down to one last digit, so "+00" ends as "0".
  std::string_view exp(s);
  exp.remove_prefix(e + 1);
  bool negative = false;
  if (!exp.empty() && (exp.front() == '+' || exp.front() == '-')) {
    negative = exp.front() == '-';
    exp.remove_prefix(1);
  }
  while (exp.size() > 1 && exp.front() == '0') exp.remove_prefix(1);
  return mantissa + "e" + (negative ? "-" : "") + std::string(exp);
}

// The first 40 bytes of a name, cut back to the last whole UTF-8 character.
std::string_view cut_name(std::string_view name) {
  if (name.size() <= kNameWidth) return name;
  // name[end] exists because the name is longer than 40 bytes. If a two-byte character fills bytes
  // 39 and 40, byte 40 is a continuation byte, so end steps back to 39 and the whole character
  // goes.
  std::size_t end = kNameWidth;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

std::size_t characters(std::string_view s) {
  std::size_t n = 0;
  // Counts the bytes that are not UTF-8 continuations (10xxxxxx), so a two-byte "é" takes one
  // column.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Text wider than the column is written whole; names are cut beforehand by cut_name.
void pad_left_aligned(std::string& out, std::string_view text, std::size_t width) {
  out += text;
  for (std::size_t n = characters(text); n < width; ++n) out += ' ';
}

void pad_right_aligned(std::string& out, std::string_view text, std::size_t width) {
  for (std::size_t n = characters(text); n < width; ++n) out += ' ';
  out += text;
}

}  // namespace

ErrorReport ErrorReport::compute(const Fixture& fixture, const StateVector& computed) {
  const StateVector& q = fixture.reference;
  const StateVector& p = computed;
  const double np = norm3(p[0], p[1], p[2]);
  const double nq = norm3(q[0], q[1], q[2]);
  double separation = 0.0;
  // `>` is false for NaN, so a NaN product also gives 0.
  if (np * nq > 0.0) {
    const double cx = p[1] * q[2] - p[2] * q[1];
    const double cy = p[2] * q[0] - p[0] * q[2];
    const double cz = p[0] * q[1] - p[1] * q[0];
    const double dot = p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
    // atan2 of |p × q| and p · q needs no normalising and keeps its precision for tiny angles,
    // where acos near 1 would lose digits.
    separation = std::atan2(norm3(cx, cy, cz), dot) * kMasPerRadian;
  }
  return ErrorReport{
      norm3(p[0] - q[0], p[1] - q[1], p[2] - q[2]),
      norm3(p[3] - q[3], p[4] - q[4], p[5] - q[5]),
      separation,
      nq,
  };
}

void ReportTable::push(const Fixture& fixture, const ErrorReport& report) {
  // An error equal to its tolerance passes and a NaN error fails, since the comparison is then
  // false. The angular separation is shown but does not count.
  const bool pass = report.position_error_km <= fixture.tolerance.position_km &&
                    report.velocity_error_km_s <= fixture.tolerance.velocity_km_s;
  rows_.push_back(ReportRow{&fixture, report, pass});
}

std::string ReportTable::render() const {
  std::string out;
  pad_left_aligned(out, "fixture", kNameWidth);
  for (std::string_view h : {"pos_err_km", "vel_err_km/s", "ang_sep_mas"}) {
    out += "  ";
    pad_right_aligned(out, h, kNumberWidth);
  }
  out += "  ";
  pad_right_aligned(out, "pass", kPassWidth);
  out += '\n';
  out.append(kRuleWidth, '-');
  out += '\n';
  for (const ReportRow& row : rows_) {
    pad_left_aligned(out, cut_name(row.fixture->name), kNameWidth);
    for (double x : {row.report.position_error_km, row.report.velocity_error_km_s, row.report.angular_separation_mas}) {
      out += "  ";
      pad_right_aligned(out, exponent_form(x), kNumberWidth);
    }
    out += "  ";
    pad_right_aligned(out, row.pass ? "OK" : "FAIL", kPassWidth);
    out += '\n';
  }
  return out;
}

bool ReportTable::all_pass() const {
  for (const ReportRow& row : rows_) {
    if (!row.pass) return false;
  }
  // An empty table passes.
  return true;
}

}  // namespace velmor_validation::report

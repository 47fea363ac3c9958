#pragma once
// Runs the Fluent project's parser and formatter (tests/data/reference.cjs
// under nodejs) and our own on the same files, in one comparable form.

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform_fluent/bundle.hpp"
#include "platform_json/json.hpp"

namespace test_support {

namespace pj = platform_json;
namespace pf = platform_fluent;

struct EntrySummary {
  std::string type;  // Message, Term, Junk
  std::string id;    // "-x" for terms, empty for junk
  std::uint32_t line = 0;
  bool operator==(const EntrySummary&) const = default;
};

// One message formatted in one locale with one argument set; `set` is the index of that argument
// set. Only the number of errors is compared, not their wording.
struct FormatSummary {
  std::string id, locale;
  std::size_t set = 0;
  std::string out;
  std::size_t errors = 0;
  bool operator==(const FormatSummary&) const = default;
};

struct FileSummary {
  std::vector<EntrySummary> entries;
  std::vector<FormatSummary> formats;
};

// GoogleTest finds these overloads by argument-dependent lookup and uses them to print readable
// values when a comparison fails.
inline void PrintTo(const EntrySummary& e, std::ostream* os) { *os << e.type << " " << e.id << " @" << e.line; }
inline void PrintTo(const FormatSummary& f, std::ostream* os) {
  *os << f.locale << " " << f.id << " #" << f.set << " \"" << f.out << "\" errors " << f.errors;
}

// Binary mode keeps CR LF pairs as they are, which the CRLF comparisons depend on. A file that
// cannot be opened reads as an empty string.
inline std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// v must hold an object. An absent key gives a reference to one shared default value; it is static
// so that the reference stays valid after the return.
inline const pj::Value& member(const pj::Value& v, std::string_view key) {
  for (const auto& m : *v.get<pj::Value::Object>()) {
    if (m.key == key) return m.value;
  }
  static const pj::Value none;
  return none;
}

inline std::string text_of(const pj::Value& v) { return v.get<std::string>() ? *v.get<std::string>() : ""; }
inline std::uint64_t count_of(const pj::Value& v) {
  if (const auto* i = v.get<std::int64_t>()) return static_cast<std::uint64_t>(*i);
  return 0;
}

// The argument sets of tests/data/args.json; the texts live in `storage`.
inline std::vector<std::vector<pf::Arg>> argument_sets(const pj::Value& sets) {
  std::vector<std::vector<pf::Arg>> out;
  // The order of the sets is kept, because FormatSummary::set refers to them by position.
  for (const pj::Value& set : *sets.get<pj::Value::Array>()) {
    std::vector<pf::Arg> args;
    for (const auto& m : *set.get<pj::Value::Object>()) {
      if (const auto* s = m.value.get<std::string>()) {
        // The view points into the string inside `sets`, so the parsed JSON must outlive the
        // returned arguments.
        args.push_back({m.key, std::string_view(*s)});
      } else if (const auto* i = m.value.get<std::int64_t>()) {
        // Whole numbers are widened to double, so 3 and 3.0 give the same argument. A value that
        // is neither text nor number is left out of the set.
        args.push_back({m.key, static_cast<double>(*i)});
      } else if (const auto* d = m.value.get<double>()) {
        args.push_back({m.key, *d});
      }
    }
    out.push_back(std::move(args));
  }
  return out;
}

// The reference's view of the files: entries, and formats per locale (none
// when `locales` is "-").
inline std::vector<FileSummary> reference(const std::vector<std::filesystem::path>& files, const std::string& locales,
                                          const std::filesystem::path& scratch) {
  const auto out_file = scratch / "reference-out.json";
  std::string cmd = fmt::format("{} {}/reference.cjs {} {}/args.json {} {}", VELMOR_NODE, VELMOR_TEST_DATA_DIR,
                                VELMOR_NODE_TOOLS, VELMOR_TEST_DATA_DIR, locales, out_file.string());
  for (const auto& f : files) cmd += " " + f.string();
  // Sends the script's error output into the pipe too, so that the failure message below can show
  // why it did not run.
  cmd += " 2>&1";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  std::string printed;
  char buf[512];
  while (pipe != nullptr && std::fgets(buf, sizeof buf, pipe) != nullptr) printed += buf;
  // A pipe that never opened counts as a failed run with status -1.
  const int status = pipe != nullptr ? ::pclose(pipe) : -1;
  // The fatal ASSERT macros need a function returning void, so this one records the failure and
  // goes on. Without readable output the result is empty, and callers must check its size before
  // indexing.
  EXPECT_EQ(status, 0) << "the reference could not run (scripts/npm-tools.sh installs it): " << printed;
  std::vector<FileSummary> result;
  auto parsed = pj::parse(read_text(out_file));
  if (!parsed) {
    ADD_FAILURE() << "no reference output";
    return result;
  }
  for (const pj::Value& file : *parsed->get<pj::Value::Array>()) {
    FileSummary s;
    for (const pj::Value& e : *member(file, "entries").get<pj::Value::Array>()) {
      // Lines are compared for junk only: a message's span starts at the
      // comment the reference attaches to it.
      const std::string type = text_of(member(e, "type"));
      s.entries.push_back({type, text_of(member(e, "id")),
                           type == "Junk" ? static_cast<std::uint32_t>(count_of(member(e, "line"))) : 0});
    }
    for (const pj::Value& f : *member(file, "formats").get<pj::Value::Array>()) {
      s.formats.push_back({text_of(member(f, "id")), text_of(member(f, "locale")), count_of(member(f, "set")),
                           text_of(member(f, "out")), count_of(member(f, "errors"))});
    }
    result.push_back(std::move(s));
  }
  return result;
}

// Keeps source order and skips any other kind of entry. Term ids are stored without their dash, so
// it is put back here: "t" becomes "-t".
inline std::vector<EntrySummary> our_entries(const pf::Resource& r) {
  std::vector<EntrySummary> out;
  for (const pf::Entry& e : r.body) {
    if (const auto* m = std::get_if<pf::Message>(&e)) out.push_back({"Message", m->id, 0});
    if (const auto* t = std::get_if<pf::Term>(&e)) out.push_back({"Term", "-" + t->id, 0});
    if (const auto* j = std::get_if<pf::Junk>(&e)) out.push_back({"Junk", "", j->line});
  }
  return out;
}

}  // namespace test_support

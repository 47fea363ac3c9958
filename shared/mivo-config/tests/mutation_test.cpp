// Seeded mutations of settings documents never crash the reader: each input
// reads or fails with an error. Meant for the sanitizer build as much as the
// plain one.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "mivo_config/config.hpp"
#include "record_gen.hpp"

namespace mc = mivo_config;
namespace pj = platform_json;

namespace {

// A different kind of value, for changed types.
pj::Value other_kind(std::mt19937_64& rng) {
  switch (rng() % 8) {
    case 0: return pj::Value();
    case 1: return pj::Value(true);
    case 2: return pj::Value(-1);
    case 3: return pj::Value(2.5);
    case 4: return pj::Value("sk-x");
    case 5: return pj::Value(pj::Value::Array{pj::Value(1)});
    case 6: return pj::Value(pj::Value::Object{});
    default: return pj::Value(std::uint64_t{18446744073709551615u});
  }
}

// Walks to a random node and changes it: a new kind, a duplicated member, a
// cut array, or a removed member.
void mutate(pj::Value& v, std::mt19937_64& rng) {
  if (auto* o = v.get<pj::Value::Object>(); o != nullptr && !o->empty()) {
    auto& m = (*o)[rng() % o->size()];
    switch (rng() % 5) {
      case 0: m.value = other_kind(rng); return;
      case 1: o->push_back(m); return;
      case 2: o->erase(o->begin() + static_cast<long>(rng() % o->size())); return;
      default: mutate(m.value, rng); return;
    }
  }
  if (auto* a = v.get<pj::Value::Array>(); a != nullptr && !a->empty()) {
    if (rng() % 3 == 0) {
      a->resize(rng() % a->size());
    } else {
      mutate((*a)[rng() % a->size()], rng);
    }
    return;
  }
  v = other_kind(rng);
}

}  // namespace

TEST(RecordsMutation, ValuesAndTextsReadOrFailNeverCrash) {
  std::mt19937_64 rng(74);
  int read = 0, failed = 0;
  for (int iter = 0; iter < 1500; ++iter) {
    pj::Value v = mc::to_value(iter % 2 ? test_support::filled() : test_support::generated(rng));
    if (iter % 7 == 0) {
      // The array form, cut or overlong.
      pj::Value::Array fields;
      for (auto& m : *v.get<pj::Value::Object>()) fields.push_back(m.value);
      fields.resize(rng() % 32, pj::Value(0));
      v = pj::Value(std::move(fields));
    }
    for (int e = 1 + static_cast<int>(rng() % 3); e > 0; --e) mutate(v, rng);
    (mc::MivoConfig::from_json(v) ? read : failed)++;

    // Text-level: a cut document, a repeated key, nesting to the limit.
    std::string text = pj::write_pretty(v);
    switch (iter % 4) {
      case 0: text.resize(rng() % (text.size() + 1)); break;
      case 1: text.insert(1, R"("lang": "x", "lang": "y",)"); break;
      case 2: {
        const int depth = pj::kMaxDepth - 2 + static_cast<int>(rng() % 5);
        text = R"({"ai": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
        break;
      }
      default: break;
    }
    (mc::MivoConfig::from_json_text(text) ? read : failed)++;
  }
  EXPECT_GT(read, 100);
  EXPECT_GT(failed, 100);
}

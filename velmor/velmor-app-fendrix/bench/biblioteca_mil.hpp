#pragma once
// The benchmarks' library: 20 groups of 10 contacts with 5 charts each, 1,000
// charts, in a real SQLite file of a fresh temporary directory that goes with
// the value.

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "velmor_store/store.hpp"

namespace bench_apoyo {

class BibliotecaMil {
 public:
  BibliotecaMil() {
    std::string dir = (std::filesystem::temp_directory_path() / "velmor_app_bench_XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) return;
    dir_ = dir;
    auto store = velmor_store::Store::open(dir_ / "velmor.db");
    if (!store) return;
    velmor_model::StoredBirthData birth;
    birth.year = 1990;
    birth.month = 4;
    birth.day = 12;
    for (int g = 0; g < 20; ++g) {
      auto group = store->create_group(std::nullopt, fmt::format("grupo {:02}", g), std::nullopt);
      for (int c = 0; c < 10; ++c) {
        auto contact = store->create_contact(group->id, fmt::format("contacto {:02}-{}", g, c), std::nullopt);
        for (int h = 0; h < 5; ++h)
          (void)store->create_chart(contact->id, velmor_model::ChartKind::Natal, fmt::format("carta {}", h), birth,
                                    {}, std::nullopt);
      }
    }
    store_ = std::move(*store);
  }
  BibliotecaMil(const BibliotecaMil&) = delete;
  BibliotecaMil& operator=(const BibliotecaMil&) = delete;
  ~BibliotecaMil() {
    store_.reset();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  // None when the directory or the file could not be made.
  const std::optional<velmor_store::Store>& store() const { return store_; }

 private:
  std::filesystem::path dir_;
  std::optional<velmor_store::Store> store_;
};

}  // namespace bench_apoyo

// The sleep state: its bytes built by hand where a table needs a malformed
// field, a round trip onto a fresh model, and random and truncated inputs.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "apoyo.hpp"
#include "platform_json/json.hpp"
#include "velmor_app_fendrix/dormir.hpp"
#include "velmor_app_fendrix/engine.hpp"
#include "velmor_model/json.hpp"

namespace {

using velmor_app_fendrix::model::Model;
using velmor_app_fendrix::model::OpenTab;
namespace dormir = velmor_app_fendrix::dormir;

// Starts from the sample chart and changes only its label and latitude. sample_chart gives new ids
// on each call, so two calls with the same arguments are not equal charts; the tests compare
// single fields, or keep the one chart they wrote.
velmor_model::Chart carta_d(std::string label, double lat) {
  auto c = velmor_app_fendrix::engine::sample_chart();
  c.label = std::move(label);
  c.birth_data.latitude_deg = lat;
  return c;
}

std::string json_de(const velmor_model::Chart& c) {
  return platform_json::write_compact(velmor_model::to_value(c));
}

// A hand-made state: version, active, the tabs, the comparison tab, four floats.
struct Estado {
  std::string version = "\x01";
  // Built with an explicit count because a plain "\0" literal would convert to an empty string and
  // drop the byte.
  std::string active = std::string(1, '\0');
  std::vector<std::string> tabs;  // each already encoded: option byte, key, chart
  std::string partner = std::string(1, '\0');
  std::string floats = std::string(16, '\0');
  std::string bytes() const {
    std::string out = version + active;
    // The count goes out as a single byte, which matches the LEB128 form only while there are
    // fewer than 128 tabs.
    out.push_back(static_cast<char>(tabs.size()));
    for (const auto& t : tabs) out += t;
    return out + partner + floats;
  }
};

// Encodes one tab: option byte, then the key's length and text if there is a key, then the chart
// JSON behind its length. The key length takes one byte, so a key must stay under 128 bytes.
std::string pestana(std::optional<std::string> key, const std::string& json) {
  std::string out;
  out.push_back(key ? '\1' : '\0');
  if (key) {
    out.push_back(static_cast<char>(key->size()));
    out += *key;
  }
  // A two-byte LEB128 length: the chart JSON is longer than 127 bytes.
  out.push_back(static_cast<char>((json.size() & 0x7f) | 0x80));
  // The first byte holds the low seven bits with the continuation bit set, this one the rest. A
  // length of 300 gives 0xAC (44 with 0x80) and then 2. Two bytes reach up to 16383.
  out.push_back(static_cast<char>(json.size() >> 7));
  return out + json;
}

// One keyed and one keyless tab, so both option bytes occur. The cases below each spoil one field
// of a new copy.
Estado bueno() {
  Estado e;
  e.tabs = {pestana("k1", json_de(carta_d("uno", -12.0))), pestana(std::nullopt, json_de(carta_d("dos", 10.0)))};
  return e;
}

TEST(Dormir, ReadTable) {
  // The untouched state must read first; otherwise the refusals below could all have some other
  // cause.
  ASSERT_TRUE(dormir::leer(bueno().bytes()).has_value());
  const auto uno = json_de(carta_d("uno", -12.0));
  struct Caso {
    const char* name;
    std::string bytes;
  };
  std::vector<Caso> none;
  {
    Estado e = bueno();
    e.version = "\x02";
    none.push_back({"version 2", e.bytes()});
    e = bueno();
    // The value is still 1, but spread over six bytes where a 32-bit LEB128 number takes five at
    // most. The explicit size keeps the final zero byte in the string.
    e.version = std::string("\x81\x80\x80\x80\x80\x00", 6);
    none.push_back({"6-byte version", e.bytes()});
    e = bueno();
    // The fifth byte starts at bit 28, so 0x10 there means 2 to the 32nd. A reader that merely
    // dropped the overflow would be left with 1, a valid version, and would accept this.
    e.version = std::string("\x81\x80\x80\x80\x10", 5);
    none.push_back({"5th byte 0x10 in a u32", e.bytes()});
    e = bueno();
    // pestana computes the length from the cut text, so the prefix agrees with the 40 bytes that
    // follow and it is the JSON itself that ends early.
    e.tabs[1] = pestana(std::nullopt, json_de(carta_d("dos", 10.0)).substr(0, 40));
    none.push_back({"second chart truncated", e.bytes()});
    e = bueno();
    e.tabs[0][0] = '\2';
    none.push_back({"option byte 2", e.bytes()});
    e = bueno();
    e.tabs[0] = pestana(std::string("\xff\xfe"), uno);
    none.push_back({"key not UTF-8", e.bytes()});
    e = bueno();
    // bytes() now writes a count of 0 and everything after it stays well formed, so the refusal is
    // about having no tab.
    e.tabs.clear();
    none.push_back({"no tab", e.bytes()});
    e = bueno();
    e.tabs[0] = pestana("k1", uno + " x");
    none.push_back({"text after the JSON", e.bytes()});
    e = bueno();
    e.floats.resize(15);
    none.push_back({"a float short", e.bytes()});
    none.push_back({"empty", ""});
  }
  for (const auto& k : none) EXPECT_EQ(dormir::leer(k.bytes), std::nullopt) << k.name;

  Estado e = bueno();
  // The white space lies inside the declared length of the chart, as the refused " x" did; only
  // what the extra text consists of differs.
  e.tabs[0] = pestana("k1", uno + " \n");
  EXPECT_TRUE(dormir::leer(e.bytes()).has_value()) << "white space after the JSON";
  const auto good = bueno().bytes();
  const auto base = dormir::leer(good);
  // Bytes after the last float are ignored, and the state read is equal to the one without them.
  EXPECT_EQ(dormir::leer(good + "basura"), base);
  ASSERT_TRUE(base.has_value());
  ASSERT_EQ(base->tabs.size(), 2u);
  EXPECT_EQ(base->tabs[0].first, "k1");
  EXPECT_EQ(base->tabs[0].second.label, "uno");
  EXPECT_EQ(base->tabs[0].second.birth_data.latitude_deg, -12.0);
  EXPECT_EQ(base->tabs[1].first, std::nullopt);
}

TEST(Dormir, SleepTable) {
  Model m;
  m.tabs.clear();
  const auto empty = dormir::dormir(m);
  ASSERT_FALSE(empty.empty());
  EXPECT_EQ(empty.substr(0, 3), std::string("\x01\x00\x00", 3));  // version, active 0, no tab
  // Writing a model without tabs succeeds; it is the reader that turns the result down.
  EXPECT_EQ(dormir::leer(empty), std::nullopt);

  m.tabs = {OpenTab{std::nullopt, carta_d("a", 1.0), {}}};
  const auto keyless = dormir::dormir(m);
  // Version, active tab and tab count take one byte each here, so index 3 is the first byte of the
  // first tab.
  EXPECT_EQ(keyless[3], '\0') << "a keyless tab's option byte";
  const auto back = dormir::leer(keyless);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->tabs.at(0).first, std::nullopt);
  EXPECT_EQ(back->tabs.at(0).second, m.tabs[0].chart);

  // An open dialog or a rename in progress makes dormir return no bytes at all. The dialog is
  // reset before the second check so that renaming alone is responsible for it.
  m.dialog = velmor_app_fendrix::dialog::Dialog{velmor_app_fendrix::dialog::NewChartForm{}};
  EXPECT_EQ(dormir::dormir(m), "");
  m.dialog.reset();
  m.renaming = "h:x";
  EXPECT_EQ(dormir::dormir(m), "");
}

TEST(Dormir, ApplyIndices) {
  app_test::HogarTemporal hogar;
  Model m;
  m.tabs = {OpenTab{"a", carta_d("a", 1.0), {}}, OpenTab{"b", carta_d("b", 2.0), {}}};
  // Neither index fits two tabs. Writing and reading carry them unchanged; aplicar settles them,
  // dropping the partner and bringing active 5 down to the last tab, 1.
  m.active_tab = 5;
  m.partner_tab = 3;
  auto state = dormir::leer(dormir::dormir(m));
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->active_tab, 5u);
  EXPECT_EQ(state->partner_tab, 3u);
  Model fresh;
  dormir::aplicar(fresh, *state);
  EXPECT_EQ(fresh.partner_tab, std::nullopt);
  EXPECT_EQ(fresh.active_tab, 1u);
  // The model's own chart and chart_key must follow the tab that became active after the index was
  // corrected.
  EXPECT_EQ(fresh.chart.label, "b");
  EXPECT_EQ(fresh.chart_key, "b");
}

TEST(Dormir, RoundTrip) {
  app_test::HogarTemporal hogar;
  Model m;
  m.tabs = {OpenTab{"01ARZ3NDEKTSV4RRFFQ69G5FAV", carta_d("lib", -12.0), {}},
            OpenTab{std::nullopt, carta_d("suelta", 33.0), {}}};
  // The two indices differ, so a swap of the fields between writing and reading would show.
  m.active_tab = 1;
  m.partner_tab = 0;
  m.zoom = 2.0f;
  m.pan = {10.0f, -5.0f};
  m.dial_rot = 15.0f;
  auto state = dormir::leer(dormir::dormir(m));
  ASSERT_TRUE(state.has_value());
  Model fresh;
  auto store = velmor_store::Store::open(hogar.root() / "velmor.db");
  ASSERT_TRUE(store.has_value());
  fresh.store = std::move(*store);
  dormir::aplicar(fresh, *state);
  ASSERT_EQ(fresh.tabs.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(fresh.tabs[i].key, m.tabs[i].key);
    EXPECT_EQ(fresh.tabs[i].chart, m.tabs[i].chart);
    // What leer returns for a tab is a key and a chart, and m's tabs had empty renders, so these
    // layers can only come from applying the state.
    EXPECT_FALSE(fresh.tabs[i].render.layers.empty());
  }
  EXPECT_EQ(fresh.active_tab, 1u);
  EXPECT_EQ(fresh.partner_tab, 0u);
  EXPECT_EQ(fresh.chart, m.tabs[1].chart);
  EXPECT_EQ(fresh.zoom, 2.0f);
  EXPECT_EQ(fresh.pan, (std::array<float, 2>{10.0f, -5.0f}));
  EXPECT_EQ(fresh.dial_rot, 15.0f);
}

TEST(Dormir, RandomAndTruncatedBytesNeverCrash) {
  const std::string good = bueno().bytes();
  // Every proper prefix, the empty one included, must be refused; the state has no optional tail.
  for (std::size_t n = 0; n < good.size(); ++n) EXPECT_EQ(dormir::leer(good.substr(0, n)), std::nullopt) << n;
  std::mt19937_64 rng(20261217);
  std::uniform_int_distribution<int> len(0, 300), byte(0, 255);
  std::size_t read = 0;
  for (int i = 0; i < 10000; ++i) {
    std::string s(static_cast<std::size_t>(len(rng)), '\0');
    for (auto& c : s) c = static_cast<char>(byte(rng));
    if (i % 2 == 0 && !s.empty()) s[0] = '\1';  // past the version check half the time
    read += dormir::leer(s).has_value() ? 1 : 0;
  }
  // Not one random string may pass as a state, including those given a valid version byte.
  EXPECT_EQ(read, 0u);
}

}  // namespace

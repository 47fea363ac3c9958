// Focus: chart validation texts, identifiers inside records, and the JSON
// forms of charts, birth data and chart configurations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>

#include <fmt/format.h>
#include <unistd.h>

#include "velmor_model/chart.hpp"
#include "velmor_model_testkit/records.hpp"
#include "velmor_model/json.hpp"
#include "platform_testkit/json_cases.hpp"

namespace {

using namespace velmor_model;
namespace pj = platform_json;

// Already in upper case, so to_string() gives back this same text and the tests can compare
// against it.
const char* kId = "01ARYZ6S41TSV4RRFFQ69G5FAV";
const char* kContact = "01BX5ZZKBKACTAV9WEVGEMMVRZ";

using velmor_model_testkit::lima_1990;

// A chart that passes validate_record: Synastry needs the related chart set below. Many members
// differ from their defaults, so one lost in writing or reading shows up in a comparison.
Chart sample_chart() {
  Chart c;
  // Dereferenced unchecked, which holds because the constant is a valid identifier.
  c.id = *ChartId::from_str(kId);
  c.contact_id = *ContactId::from_str(kContact);
  c.kind = ChartKind::Synastry;
  // The sign × takes more than one byte in UTF-8, so the label also exercises multi-byte text.
  c.label = "Ana × Luis";
  c.birth_data = lima_1990();
  c.config.zodiac = Zodiac::Sidereal;
  c.config.ayanamsha = "lahiri";
  c.config.house_system = HouseSystem::WholeSign;
  c.related_chart_id = *ChartId::from_str("01BX5ZZKBKACTAV9WEVGEMMVS0");
  c.created_at_ms = 1469918176385;
  return c;
}

// Runs Chart::validate over kinds, related charts and coordinates, and compares the full message,
// so a change in wording or in the order of checks fails here.
TEST(ChartValidate, RulesInOrderWithTheirTexts) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    ChartKind kind;
    bool related;
    double lat, lon;
    const char* error;  // nullptr: passes
  };
  // Composite at 95, 200 breaks three rules at once and must report the missing chart. The pairs
  // 90, 180 and -90, -180 pin the bounds as allowed values.
  const Case cases[] = {
      // 1. the three two-chart kinds need their second chart, whatever the coordinates
      {ChartKind::Synastry, false, 0, 0, "chart Synastry requiere related_chart_id pero recibió None"},
      {ChartKind::Composite, false, 95, 200, "chart Composite requiere related_chart_id pero recibió None"},
      {ChartKind::Davison, false, 0, 0, "chart Davison requiere related_chart_id pero recibió None"},
      {ChartKind::Synastry, true, 0, 0, nullptr},
      // 2. any kind may carry a related chart
      {ChartKind::Natal, true, 0, 0, nullptr},
      // 3. closed ranges
      {ChartKind::Natal, false, 90, 180, nullptr},
      {ChartKind::Natal, false, -90, -180, nullptr},
      {ChartKind::Natal, false, 90.5, 0, "invalid field latitude_deg: 90.5 fuera de [-90, 90]"},
      {ChartKind::Natal, false, 95, 0, "invalid field latitude_deg: 95 fuera de [-90, 90]"},
      {ChartKind::Natal, false, -91.5, 0, "invalid field latitude_deg: -91.5 fuera de [-90, 90]"},
      {ChartKind::Natal, false, nan, 0, "invalid field latitude_deg: NaN fuera de [-90, 90]"},
      {ChartKind::Natal, false, 0, 200.25, "invalid field longitude_deg: 200.25 fuera de [-180, 180]"},
      {ChartKind::Natal, false, 0, -inf, "invalid field longitude_deg: -inf fuera de [-180, 180]"},
      {ChartKind::Natal, false, 0, nan, "invalid field longitude_deg: NaN fuera de [-180, 180]"},
      // 4. both out of range: the latitude is reported
      {ChartKind::Transit, false, 91, 181, "invalid field latitude_deg: 91 fuera de [-90, 90]"},
  };
  for (const auto& c : cases) {
    Chart chart;
    chart.kind = c.kind;
    // A fresh identifier will do, as validate looks at whether one is present and not at which
    // chart it names.
    if (c.related) chart.related_chart_id = ChartId::create();
    chart.birth_data.latitude_deg = c.lat;
    chart.birth_data.longitude_deg = c.lon;
    const auto r = chart.validate();
    if (c.error == nullptr) {
      // The streamed text is evaluated when the expectation fails, so error() is read just when
      // there is an error to read.
      EXPECT_TRUE(r.has_value()) << display(r.error());
    } else {
      // Must be ASSERT: going on to error() with a value present would be undefined behaviour.
      ASSERT_FALSE(r.has_value()) << c.error;
      EXPECT_EQ(display(r.error()), c.error);
    }
  }
}

// Everything a stored record must be to read back as written: what the JSON
// writer would turn into null or U+FFFD is refused, first failure only.
TEST(ChartValidate, RecordValidationRefusesWhatWouldNotReadBack) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // "Lima" fills bytes 0 to 3, so the malformed sequence starts at byte 4, the number in the
  // messages below.
  const std::string bad = "Lima\xC3(";  // a lead byte without its continuation
  struct Case {
    const char* what;
    // A plain function pointer accepts lambdas without captures, so the bad text, the NaN and the
    // infinity are passed as arguments.
    void (*change)(Chart&, const std::string&, double, double);
    const char* error;
  };
  const Case cases[] = {
      {"the sample chart", [](Chart&, const std::string&, double, double) {}, nullptr},
      {"two-chart kind first", [](Chart& c, const std::string&, double n, double) {
         // Plants two faults, the missing chart and a NaN second, to show that the chart is
         // reported.
         c.related_chart_id.reset();
         c.birth_data.second = n;
       }, "chart Synastry requiere related_chart_id pero recibió None"},
      {"NaN second", [](Chart& c, const std::string&, double n, double) { c.birth_data.second = n; },
       "invalid field second: NaN no es un número finito"},
      {"infinite altitude", [](Chart& c, const std::string&, double, double i) { c.birth_data.altitude_m = i; },
       "invalid field altitude_m: inf no es un número finito"},
      {"latitude before second", [](Chart& c, const std::string&, double n, double) {
         // 999 is finite but out of range, and the coordinates are checked before the second, so
         // the NaN goes unreported.
         c.birth_data.latitude_deg = 999;
         c.birth_data.second = n;
       }, "invalid field latitude_deg: 999 fuera de [-90, 90]"},
      {"label", [](Chart& c, const std::string& b, double, double) { c.label = b; },
       "invalid field label: UTF-8 inválido en el byte 4"},
      {"subject name", [](Chart& c, const std::string& b, double, double) { c.birth_data.subject_name = b; },
       "invalid field subject_name: UTF-8 inválido en el byte 4"},
      {"a body key", [](Chart& c, const std::string& b, double, double) { c.config.bodies.push_back(b); },
       "invalid field bodies: UTF-8 inválido en el byte 4"},
      {"orb table", [](Chart& c, const std::string& b, double, double) { c.config.orb_table = b; },
       "invalid field orb_table: UTF-8 inválido en el byte 4"},
  };
  for (const auto& c : cases) {
    // Built anew for each case, so that one case's damage does not reach the next.
    Chart chart = sample_chart();
    c.change(chart, bad, nan, inf);
    const auto r = chart.validate_record();
    if (c.error == nullptr) {
      EXPECT_TRUE(r.has_value()) << c.what << ": " << display(r.error());
    } else {
      ASSERT_FALSE(r.has_value()) << c.what;
      EXPECT_EQ(display(r.error()), c.error) << c.what;
    }
  }
  // The name "ok" passes, so the check gets as far as the description.
  EXPECT_EQ(display(Group{GroupId::create(), {}, "ok", bad, 0, 0}.validate_record().error()),
            "invalid field description: UTF-8 inválido en el byte 4");
  EXPECT_EQ(display(Contact{ContactId::create(), {}, bad, {}, 0}.validate_record().error()),
            "invalid field name: UTF-8 inválido en el byte 4");
  // The NaN sits in an array inside an object, so the walk has to go down two levels to find it.
  // The message still names config_json and not "ring".
  const pj::Value nested(pj::Value::Object{{"ring", pj::Value::Array{1, nan}}});
  EXPECT_EQ(display(ModuleState{ChartId::create(), "dial", true, nested}.validate_record().error()),
            "invalid field config_json: NaN no es un número finito");
  // The value 1 is fine and the key is not, so this fails only if keys are checked too.
  const pj::Value bad_key(pj::Value::Object{{bad, 1}});
  EXPECT_EQ(display(ModuleState{ChartId::create(), "dial", true, bad_key}.validate_record().error()),
            "invalid field config_json: UTF-8 inválido en el byte 4");
  // The root may be a bare number. The extra parentheses keep the preprocessor from splitting the
  // macro argument at the commas between the braces.
  EXPECT_TRUE((ModuleState{ChartId::create(), "dial", true, pj::Value(1.5)}.validate_record().has_value()));
}

TEST(ModelError, DisplayAndDebugForms) {
  // The same identifier text serves as a group here: the type is fixed by the class that parses
  // it, not by the characters.
  const GroupId g = *GroupId::from_str(kId);
  EXPECT_EQ(display(ModelError{GroupCycle{g}}), "group 01ARYZ6S41TSV4RRFFQ69G5FAV no puede ser su propio ancestro");
  EXPECT_EQ(debug(ModelError{GroupCycle{g}}), "GroupCycle(GroupId(01ARYZ6S41TSV4RRFFQ69G5FAV))");
  EXPECT_EQ(debug(ModelError{MissingRelatedChart{ChartKind::Davison}}), "MissingRelatedChart(Davison)");
  // Covers the literal braces of the pattern and the quotes put around both texts.
  EXPECT_EQ(debug(ModelError{InvalidField{"latitude_deg", "NaN fuera de [-90, 90]"}}),
            "InvalidField { field: \"latitude_deg\", message: \"NaN fuera de [-90, 90]\" }");
}

TEST(Identifiers, ShareOneImplementation) {
  const ChartId a = ChartId::create();
  EXPECT_EQ(a.to_string().size(), 26u);
  // Compares the expected result with the identifier itself, so a failed parse also counts as
  // unequal.
  EXPECT_EQ(ChartId::from_str(a.to_string()), a);
  // Lower case is accepted on the way in, and the output is upper case whatever was read.
  EXPECT_EQ(GroupId::from_str("01aryz6s41tsv4rrffq69g5fav")->to_string(), kId);
  // 25 characters fail on length. The next line has 26, but U is not in the Crockford alphabet, so
  // it fails on the character.
  EXPECT_EQ(ContactId::from_str("01ARYZ6S41TSV4RRFFQ69G5FA").error(), DecodeError::InvalidLength);
  EXPECT_EQ(ContactId::from_str("01ARYZ6S41TSV4RRFFQ69G5FAU").error(), DecodeError::InvalidCharacter);
  EXPECT_EQ(FreeChartId::sky_now().text(), "sky-now");
  // As JSON the identifier is a plain string, so the quotes belong to the expected text.
  EXPECT_EQ(pj::to_compact(FreeChartId::sky_now()), "\"sky-now\"");
  EXPECT_EQ(pj::from_text<FreeChartId>("\"sky-now\""), FreeChartId::sky_now());
}

TEST(ConfigJson, DefaultIsWrittenExactly) {
  // The adjacent literals join into one string. It fixes the member order, the absence of white
  // space, and null rather than omission for absent optionals.
  EXPECT_EQ(pj::to_compact(StoredChartConfig::default_config()),
            R"({"zodiac":"tropical","house_system":"placidus","ayanamsha":null,)"
            R"("bodies":["sun","moon","mercury","venus","mars","jupiter","saturn","uranus","neptune","pluto","mean_node"],)"
            R"("include_south_node":true,"include_lilith":false,"include_main_belt_asteroids":false,)"
            R"("include_fixed_stars":false,"orb_table":null})");
  EXPECT_EQ(pj::to_compact(ChartKind::SecondaryProgression), "\"secondary_progression\"");
  // Five letters plus two quotes make 7.
  EXPECT_EQ(pj::to_compact(ChartKind::Natal).size(), 7u);  // the store's kind column, quotes included
}

TEST(ConfigJson, ReaderCases) {
  const StoredChartConfig def;
  // Copies the default configuration and changes the copy, so each case states just its difference
  // from the default.
  auto with = [&](auto change) {
    StoredChartConfig c = def;
    change(c);
    return c;
  };
  struct Case {
    const char* text;
    // nullopt marks a text that must be refused; error then holds the message with its position.
    std::optional<StoredChartConfig> want;
    const char* error;
  };
  // A refused value is located at its last character. In {"house_system":"whole_sign"} the brace
  // is column 1, the key takes 2 to 15, the colon 16, and the quoted value 17 to 28, hence column
  // 28.
  const Case cases[] = {
      // 1. missing members take the default configuration's values
      {"{}", def, nullptr},
      {"[]", def, nullptr},
      {R"({"zodiac":"sidereal"})", with([](auto& c) { c.zodiac = Zodiac::Sidereal; }), nullptr},
      {R"({"bodies":[]})", with([](auto& c) { c.bodies.clear(); }), nullptr},
      {R"({"comment":"x","orb_table":"moderno","ayanamsha":null})", with([](auto& c) { c.orb_table = "moderno"; }), nullptr},
      // 2. enumerations: exact strings, or an object with the name and null
      {R"({"house_system":{"koch":null}})", with([](auto& c) { c.house_system = HouseSystem::Koch; }), nullptr},
      {R"({"house_system":"whole-sign"})", with([](auto& c) { c.house_system = HouseSystem::WholeSign; }), nullptr},
      {R"({"house_system":"whole_sign"})", std::nullopt,
       "unknown variant `whole_sign`, expected one of `placidus`, `koch`, `regiomontanus`, `campanus`, `porphyry`, "
       "`equal`, `whole-sign`, `topocentrico` at line 1 column 28"},
      {R"({"house_system":"topocentric"})", std::nullopt,
       "unknown variant `topocentric`, expected one of `placidus`, `koch`, `regiomontanus`, `campanus`, `porphyry`, "
       "`equal`, `whole-sign`, `topocentrico` at line 1 column 29"},
      {R"({"zodiac":true})", std::nullopt,
       "invalid type: boolean `true`, expected one of `tropical`, `sidereal`, `draconic` at line 1 column 14"},
      // 3. duplicates, nulls where none is allowed, wrong record shape
      {R"({"zodiac":"tropical","zodiac":"sidereal"})", std::nullopt, "duplicate field `zodiac` at line 1 column 29"},
      {R"({"include_lilith":null})", std::nullopt, "invalid type: null, expected a boolean at line 1 column 22"},
      {R"({"bodies":null})", std::nullopt, "invalid type: null, expected a sequence at line 1 column 14"},
      {R"("tropical")", std::nullopt, "invalid type: string \"tropical\", expected struct StoredChartConfig at line 1 column 10"},
      {"{} x", std::nullopt, "syntax error while parsing value - invalid literal; last read: '{} x'; expected end of input at line 1 column 4"},
  };
  platform_testkit::expect_json_reads<StoredChartConfig>(cases);
}

TEST(BirthDataJson, ReaderCases) {
  // Holds the nine required members and none of the four with defaults.
  const std::string full =
      R"({"year":1990,"month":4,"day":12,"hour":8,"minute":30,"second":30,"tz_offset_minutes":-300,)"
      R"("latitude_deg":-12.0464,"longitude_deg":-77.0428})";
  // Starts from the shared record and puts back the defaults for what the text above leaves out,
  // so the expected value needs no second copy of the coordinates.
  StoredBirthData plain = lima_1990();
  // The text has the integer 30, which the reader must accept for a floating-point member.
  plain.second = 30.0;
  plain.altitude_m = 0;
  plain.time_certainty = TimeCertainty::Exact;
  plain.subject_name.reset();
  plain.birthplace_label.reset();
  // If the pattern is not found, find gives npos and std::string::replace throws
  // std::out_of_range, so an edit that no longer matches breaks the test instead of passing
  // unnoticed.
  auto replace = [&](std::string_view from, std::string_view to) {
    std::string t = full;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  struct Case {
    std::string text;
    std::optional<StoredBirthData> want;
    const char* error;
  };
  // A missing member is reported at the closing brace: the full text has 139 characters, and
  // taking out the 12 of "second":30, leaves column 127. A wrong value is reported at its own end,
  // so -1 for the month gives column 23.
  const Case cases[] = {
      // 1. the four last members default; "second" 30 reads as 30.0
      {full, plain, nullptr},
      {"[1990,4,12,8,30,30,-300,-12.0464,-77.0428]", plain, nullptr},
      {R"([1990,4,12,8,30,15.25,-300,-12.0464,-77.0428,154,"roundedhour","Ana \"la\" Pérez","Lima, PE"])", lima_1990(), nullptr},
      // 2. required members
      {replace(R"("second":30,)", ""), std::nullopt, "missing field `second` at line 1 column 127"},
      {"[1990,4,12,8,30,30,-300,-12.0464]", std::nullopt,
       "invalid length 8, expected struct StoredBirthData with 13 elements at line 1 column 33"},
      {R"([1990,4,12,8,30,30,-300,-12.0464,-77.0428,0,"exact",null,null,1])", std::nullopt,
       "invalid length 14, expected struct StoredBirthData with 13 elements at line 1 column 64"},
      // 3. integer widths and types
      {replace(R"("month":4)", R"("month":-1)"), std::nullopt, "invalid value: integer `-1`, expected u32 at line 1 column 23"},
      {replace(R"("year":1990)", R"("year":1990.5)"), std::nullopt,
       "invalid type: floating point `1990.5`, expected i32 at line 1 column 14"},
      {replace(R"("tz_offset_minutes":-300)", R"("tz_offset_minutes":"-300")"), std::nullopt,
       "invalid type: string \"-300\", expected i32 at line 1 column 91"},
      // 4. enumerations and optional texts
      {replace(R"("year":1990)", R"("time_certainty":"Exact","year":1990)"), std::nullopt,
       "unknown variant `Exact`, expected one of `exact`, `roundedhour`, `roundedday`, `estimated` at line 1 column 25"},
      {replace(R"("year":1990)", R"("subject_name":7,"year":1990)"), std::nullopt,
       "invalid type: integer `7`, expected a string at line 1 column 17"},
      // 5. a record that is no object or array
      {"null", std::nullopt, "invalid type: null, expected struct StoredBirthData at line 1 column 4"},
  };
  platform_testkit::expect_json_reads<StoredBirthData>(cases);
}

// Shows why record validation refuses numbers that are not finite: the writer accepts the NaN, but
// its output can no longer be read.
TEST(BirthDataJson, NanIsWrittenAsNullAndDoesNotReadBack) {
  StoredBirthData b = lima_1990();
  b.latitude_deg = std::numeric_limits<double>::quiet_NaN();
  const std::string text = pj::to_compact(b);
  // The comma in the pattern makes sure the value is null and ends there.
  EXPECT_NE(text.find(R"("latitude_deg":null,)"), std::string::npos) << text;
  const auto r = pj::from_text<StoredBirthData>(text);
  ASSERT_FALSE(r.has_value());
  // Looks at the message without the position, which depends on the length of the text written
  // before.
  EXPECT_EQ(r.error().message, "invalid type: null, expected f64");
}

TEST(ChartJson, ReaderCases) {
  const Chart chart = sample_chart();
  const std::string bd = pj::to_compact(chart.birth_data);
  // The first six values of the array form without brackets, so the cases can add their own
  // ending. Doubled braces come out as {}, an empty configuration.
  const std::string head = fmt::format(R"("{}","{}","synastry","Ana × Luis",{},{{}})", kId, kContact, bd);
  Chart no_related = chart;
  no_related.related_chart_id.reset();
  // The cases built on this write the configuration as {}, which reads as the defaults.
  no_related.config = {};
  struct Case {
    std::string text;
    std::optional<Chart> want;
    const char* error;  // message only; positions are the reader's business
  };
  // Six values and seven both give "invalid length 7": the related chart at index 6 may be absent,
  // so the first value really missing is created_at_ms at index 7. The identifier cases cut the
  // text after its first comma, which drops the good id and lets a bad one take its place. The
  // unknown member "x" is ignored.
  const Case cases[] = {
      // 1. object form; related_chart_id missing or null reads as none
      {pj::to_compact(chart), chart, nullptr},
      {fmt::format(R"({{"created_at_ms":1469918176385,"id":"{}","contact_id":"{}","kind":"synastry",)"
                   R"("label":"Ana × Luis","birth_data":{},"config":{{}},"x":[1]}})",
                   kId, kContact, bd),
       no_related, nullptr},
      {fmt::format(R"({{"id":"{}","contact_id":"{}","kind":"synastry","label":"Ana × Luis","birth_data":{},)"
                   R"("config":{{}},"related_chart_id":null}})",
                   kId, kContact, bd),
       std::nullopt, "missing field `created_at_ms`"},
      // 2. array form: short arrays name the index of the first value missing
      {fmt::format("[{},null,1469918176385]", head), no_related, nullptr},
      {fmt::format("[{}]", head), std::nullopt, "invalid length 7, expected struct Chart with 8 elements"},
      {fmt::format("[{},null]", head), std::nullopt, "invalid length 7, expected struct Chart with 8 elements"},
      {fmt::format(R"(["{}","{}","natal","x",{}])", kId, kContact, bd), std::nullopt,
       "invalid length 5, expected struct Chart with 8 elements"},
      // 3. identifiers: the member, "ULID" and the decode error's text
      {fmt::format("[\"01ARYZ\",{}]", head.substr(head.find(',') + 1)), std::nullopt,
       "field `id`: invalid ULID: invalid length"},
      {fmt::format("[\"01ARYZ6S41TSV4RRFFQ69G5FAU\",{},null,1]", head.substr(head.find(',') + 1)), std::nullopt,
       "field `id`: invalid ULID: invalid character"},
      {fmt::format("[5,{},null,1]", head.substr(head.find(',') + 1)), std::nullopt,
       "field `id`: invalid type: integer `5`, expected a ULID string"},
      {fmt::format("[{},\"01ARYZ6S41TSV4RRFFQ69G5FA\",1]", head), std::nullopt,
       "field `related_chart_id`: invalid ULID: invalid length"},
      // 4. not a record
      {"true", std::nullopt, "invalid type: boolean `true`, expected struct Chart"},
  };
  for (const auto& c : cases) {
    // Adds the document to failure messages, since the cases share the same expectations.
    SCOPED_TRACE(c.text);
    const auto r = pj::from_text<Chart>(c.text);
    if (c.want) {
      // Stops before the dereference below, which needs a value.
      ASSERT_TRUE(r.has_value()) << display(r.error());
      EXPECT_EQ(*r, *c.want);
    } else {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error().message, c.error);
      // The exact place is not compared, but the error must have one.
      EXPECT_TRUE(r.error().position.known());
    }
  }
}

TEST(ChartJson, WrittenFormsReadBackEqual) {
  const Chart chart = sample_chart();
  const std::string compact = pj::to_compact(chart);
  // Finds the first space or line break in the compact text. It must be the one just before ×,
  // inside the label, so there is no white space between the tokens ahead of it.
  EXPECT_EQ(compact.find_first_of(" \n"), compact.find("× Luis") - 1);  // the only space is in the label
  EXPECT_EQ(pj::from_text<Chart>(compact), chart);
  // The pretty form must carry the same data, so white space is the one thing allowed to differ.
  EXPECT_EQ(pj::from_text<Chart>(pj::to_pretty(chart)), chart);
  // The nested records must also read on their own, outside a chart.
  EXPECT_EQ(pj::from_text<StoredChartConfig>(pj::to_compact(chart.config)), chart.config);
  EXPECT_EQ(pj::from_text<StoredBirthData>(pj::to_compact(chart.birth_data)), chart.birth_data);
  // Pretty members sit two spaces deeper per level; nested records at four.
  const std::string pretty = pj::to_pretty(chart);
  // Members of the chart are indented by two spaces and those of birth_data by four.
  EXPECT_NE(pretty.find("\n  \"birth_data\": {\n    \"year\": 1990,\n"), std::string::npos) << pretty;
  // The last member has no comma after it, and the closing brace stands at the start of its line.
  EXPECT_NE(pretty.find("\n  \"related_chart_id\": \"01BX5ZZKBKACTAV9WEVGEMMVS0\",\n  \"created_at_ms\": 1469918176385\n}"),
            std::string::npos);
}

// Python's json module reads what the writers write: same members, same
// values, the compact form without any white space between tokens.
TEST(ChartJson, PythonReadsOurDocuments) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("velmor_model_py_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const Chart chart = sample_chart();
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before Python opens it.
  std::ofstream(dir / "chart_c.json") << pj::to_compact(chart);
  std::ofstream(dir / "chart_p.json") << pj::to_pretty(chart);
  std::ofstream(dir / "config.json") << pj::to_compact(StoredChartConfig{});
  // The strict hook is there because json.loads would silently keep the last of two equal keys.
  // Dumping the parsed chart with compact separators must give our text back character for
  // character, which ties down member order, number forms and escapes as well as the values.
  const std::string script = R"PY(
import json, sys, pathlib
d = pathlib.Path(sys.argv[1])
def strict(pairs):
    keys = [k for k, _ in pairs]
    assert len(keys) == len(set(keys)), keys
    return dict(pairs)
c = (d / "chart_c.json").read_text(encoding="utf-8")
a = json.loads(c, object_pairs_hook=strict)
b = json.loads((d / "chart_p.json").read_text(encoding="utf-8"), object_pairs_hook=strict)
assert a == b
assert list(a) == ["id", "contact_id", "kind", "label", "birth_data", "config", "related_chart_id", "created_at_ms"], list(a)
assert len(a["birth_data"]) == 13 and len(a["config"]) == 9
assert a["birth_data"]["second"] == 15.25 and a["birth_data"]["subject_name"] == 'Ana "la" Pérez'
assert a["config"]["house_system"] == "whole-sign" and a["created_at_ms"] == 1469918176385
assert json.dumps(a, separators=(",", ":"), ensure_ascii=False) == c
cfg = json.loads((d / "config.json").read_text())
assert cfg["bodies"][-1] == "mean_node" and cfg["include_south_node"] is True and cfg["orb_table"] is None
print("ok")
)PY";
  std::ofstream(dir / "check.py") << script;
  // 2>&1 merges the error stream into the pipe, so a failed assert in the script shows its
  // traceback in the test's message.
  const std::string cmd = fmt::format("{} {} {} 2>&1", VELMOR_ORACLE_PYTHON, (dir / "check.py").string(), dir.string());
  FILE* pipe = ::popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  // fgets returns at most 511 characters or one line at a time, so the pieces are appended until
  // the stream ends.
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
  // Called after the output has been read to its end. A status of 0 means the script exited
  // normally with code 0.
  EXPECT_EQ(::pclose(pipe), 0) << out;
  // The script prints ok as its last step, so this shows that it ran past all of its asserts.
  EXPECT_EQ(out, "ok\n");
  std::filesystem::remove_all(dir);
}

// Mutated chart documents: reading never crashes, and a chart that reads
// writes out and reads back to the same chart.
TEST(ChartJson, MutatedDocumentsNeverCrash) {
  // Both layouts are used, so that edits fall on the white space of the pretty form as well.
  const std::string seeds[] = {pj::to_compact(sample_chart()), pj::to_pretty(sample_chart())};
  // JSON punctuation, digits, exponent letters, the letters of null, a backslash and a lone UTF-8
  // continuation byte: characters that tend to change the structure rather than just a text.
  const char alphabet[] = "{}[]\":,.-0123456789eE nul\\\x80";
  // The seed is fixed and the generator's sequence is defined by the standard, so a failing text
  // turns up again on the next run.
  std::mt19937 rng(4101);
  int read = 0;
  for (int iter = 0; iter < 5000; ++iter) {
    std::string text = seeds[iter % 2];
    // One to three edits keep many documents close enough to valid to be read.
    const int edits = 1 + static_cast<int>(rng() % 3);
    for (int e = 0; e < edits; ++e) {
      // Needs a text that is not empty, as the size is the divisor.
      const std::size_t at = rng() % text.size();
      switch (rng() % 3) {
        // sizeof counts the terminating zero, so one is taken off to keep it out of the draw.
        case 0: text[at] = alphabet[rng() % (sizeof alphabet - 1)]; break;
        // Removes one to four characters; erase stops at the end of the text when fewer are left.
        case 1: text.erase(at, 1 + rng() % 4); break;
        default: text.insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]); break;
      }
      // Keeps the next edit from dividing by zero.
      if (text.empty()) text = "{";
    }
    const auto r = pj::from_text<Chart>(text);
    // Being refused is a fine outcome here; the point is that reading returns at all.
    if (!r) continue;
    ++read;
    // Compares with the chart that was read, not with the sample, because an edit may have changed
    // a value and left the document valid.
    ASSERT_EQ(pj::from_text<Chart>(pj::to_compact(*r)), *r) << text;
  }
  // Of the 5000 texts more than 50 must read, or the round trip above would hardly have been
  // tested.
  EXPECT_GT(read, 50);
}

}  // namespace

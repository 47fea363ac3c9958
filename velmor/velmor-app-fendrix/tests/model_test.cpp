// The message type and the model record: every tag against the message
// table, what a copy shares and what it duplicates, messages posted from
// several threads, the model's start values and its layout operations.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fendrix_ui/handle.hpp"
#include "velmor_app_fendrix/model.hpp"
#include "velmor_app_fendrix/sabana_gpu.hpp"
#include "velmor_app_fendrix/sphere_gpu.hpp"

namespace {

namespace vm = velmor_app_fendrix::model;
namespace vmsg = vm::msg;

// The message table: tag, name; then the empty value and the two at the end.
#define VELMOR_TAGS(X)                                                                                            \
  X(0, ConfigChanged) X(1, TabActivate) X(2, TabClose) X(3, TileModeToggle) X(4, SphereDrag) X(5, SphereReset)   \
  X(6, SphereOrient) X(7, GraphicPan) X(8, GraphicZoom) X(9, GraphicReset) X(10, DialRotate)                       \
  X(11, GraphicZoomAt) X(12, SkyNadirToggle) X(13, WindowSize) X(14, ToolsScroll) X(15, NavToggle)                \
  X(16, NavClick) X(17, NavNewChart) X(18, NavNewGroup) X(19, NavDelete) X(20, NavCut) X(21, NavPaste)            \
  X(22, RenameStart) X(23, RenameKey) X(24, RenameField) X(25, RenameCommit) X(26, RenameCancel)                  \
  X(27, ChartFileChanged) X(28, WheelPick) X(29, OverlayToggle) X(30, HarmonicSet) X(31, HouseSystemPick)         \
  X(32, ThemeModePick) X(33, PrintSheet) X(34, WheelOptionToggle) X(35, ChartRotate) X(36, UseNowSet)             \
  X(37, MenuToggle) X(38, MenuPick) X(39, MenuStep) X(40, MenuConfirm) X(41, AnimFrame) X(42, MenuClose)          \
  X(43, CtxOpen) X(44, CtxPick) X(45, CtxClose) X(46, NavCtxOpen) X(47, NavCtxPick) X(48, NavScroll)              \
  X(49, PrintScroll) X(50, GroupImportRequest) X(51, GroupImportFrom) X(52, GroupExportRequest)                   \
  X(53, GroupExportTo) X(54, HourTick) X(55, AnimTick) X(56, HoyAdd) X(57, TimeShift) X(58, TimeReset)            \
  X(59, RectAgeAdd) X(60, RectAgeAdjust) X(61, RectAgeRemove) X(62, RectRun) X(63, RectApply)                     \
  X(64, RectArcPick) X(65, RectControlAge) X(66, RectTriggers) X(67, ContactNew) X(68, ChartNew)                  \
  X(69, DialogFocus) X(70, DialogFieldClick) X(71, DialogInput) X(72, DialogKey) X(73, SheetMonoToggle)           \
  X(74, CityPick) X(75, CityFieldClick) X(76, CityInput) X(77, CityDebounce) X(78, CityMenuClose)                 \
  X(79, CityMenuHover) X(80, CityMenuPick) X(81, CitySearchOnline) X(82, CitySearchResult) X(83, AltaFocus)       \
  X(84, AltaInput) X(85, AltaConfirm) X(86, AltaCancel) X(87, ContactPick) X(88, ChartKindPick)                   \
  X(89, ChartKindToggle) X(90, CalendarToggle) X(91, CalendarPick) X(92, CalendarMonth) X(93, CuspSelect)         \
  X(94, ReadingCopy) X(95, NarrativeRequest) X(96, NarrativeResult) X(97, AfirmacionInput) X(98, AfirmacionKey)   \
  X(99, AfirmacionBlur) X(100, AfirmacionSubmit) X(101, AfirmacionRemove) X(102, RectToques)                      \
  X(103, QuestionAnswer) X(104, QuestionHouseToggle) X(105, DialogTimeStep) X(106, DialogConfirm)                 \
  X(107, DialogCancel) X(108, Refresh) X(109, NavResize) X(110, ToolsResize) X(111, SaveUi) X(112, PanelToggle)   \
  X(113, DockClick) X(114, DockMoveTo) X(115, Sidebar) X(116, DockActivate) X(117, ChartViewPick)                 \
  X(118, AstroReady) X(119, StarsReady) X(120, Empty) X(121, RectReady) X(122, PrintReady)                             \
  X(123, DialogScroll)

// Turns one table row into a compile-time check that position n of the variant holds the message
// called name. Inserting, removing or swapping alternatives breaks the build, with the message's
// name as the text.
#define VELMOR_TAG_ASSERT(n, name) \
  static_assert(std::is_same_v<std::variant_alternative_t<n, vm::Msg::variant>, vmsg::name>, #name);
VELMOR_TAGS(VELMOR_TAG_ASSERT)
#undef VELMOR_TAG_ASSERT

static_assert(std::variant_size_v<vm::Msg::variant> == 124);
// The tests below copy messages freely, so a move-only payload in a single alternative would
// already fail here.
static_assert(std::copyable<vm::Msg>);

// The run-time counterpart of the assertions above: each message is built with empty braces and
// converted to Msg, so every type in the table must stay constructible without arguments.
TEST(Msg, EveryNameHasTheTagOfTheTable) {
  struct Fila {
    std::size_t tag;
    const char* name;
    std::size_t index;
  };
#define VELMOR_TAG_ROW(n, name) Fila{n, #name, vm::Msg(vmsg::name{}).index()},
  // The array takes its length from the table, so a row added without raising 124 fails on the
  // next line.
  const Fila filas[] = {VELMOR_TAGS(VELMOR_TAG_ROW)};
#undef VELMOR_TAG_ROW
  ASSERT_EQ(std::size(filas), 124u);
  for (std::size_t i = 0; i < std::size(filas); ++i) {
    // The compile-time checks accept rows in any order, or a row listed twice. Comparing the
    // written tag with the row's position closes that gap: if row 5 were repeated, position 6
    // would hold tag 5.
    EXPECT_EQ(filas[i].tag, i) << "the table itself is in order";
    EXPECT_EQ(filas[i].index, filas[i].tag) << filas[i].name;
  }
  EXPECT_EQ(vm::tag_de<vmsg::Empty>(), vm::kTagVacio);
}

// Each named constructor must work as a plain callback: its address goes into a std::function that
// takes only the payload. That needs a static function without overloads, because std::function
// cannot choose from an overload set.
TEST(Msg, ConstructorsAreCallbacks) {
  const std::function<vm::Msg(float)> scroll = &vm::Msg::ToolsScroll;
  const std::function<vm::Msg(std::size_t)> pick = &vm::Msg::CityMenuPick;
  const std::function<vm::Msg(fendrix_widget_text_input::TextInputEvent)> input = &vm::Msg::CityInput;
  EXPECT_EQ(std::get<vmsg::ToolsScroll>(scroll(48.0f)).delta, 48.0f);
  EXPECT_EQ(std::get<vmsg::ToolsScroll>(scroll(-2.0f)).delta, -2.0f) << "each call a new message";
  EXPECT_EQ(std::get<vmsg::CityMenuPick>(pick(3)).row, 3u);
  EXPECT_EQ(input({fendrix_widget_text_input::TextInputEvent::PointerDown{4, 5}}).index(), 76u);
  // The remaining constructors are checked by tag alone. The expected list follows the order of
  // the calls, so the two lists have to be edited together.
  const std::vector<std::size_t> tags = {vm::Msg::RenameField({}).index(), vm::Msg::CtxPick(1).index(),
                                         vm::Msg::NavCtxPick(1).index(), vm::Msg::NavScroll(1).index(),
                                         vm::Msg::PrintScroll(1).index(), vm::Msg::CityMenuHover(1).index(),
                                         vm::Msg::AfirmacionInput({}).index()};
  EXPECT_EQ(tags, (std::vector<std::size_t>{24, 44, 47, 48, 49, 79, 97}));
}

// Goes through the kinds of payload ownership: a shared pointer, a deep-copied box, an expected
// that holds a string, and an empty optional. Each part destroys one holder and then looks at what
// the other still has.
TEST(Msg, CopiesShareResultsAndDuplicateEverythingElse) {
  // StarsReady: the list is freed once, after the second release.
  std::weak_ptr<const std::vector<velmor_canvas_fendrix::estrellas::EstrellaHorizontal>> lista;
  {
    auto estrellas = std::make_shared<const std::vector<velmor_canvas_fendrix::estrellas::EstrellaHorizontal>>(
        std::vector<velmor_canvas_fendrix::estrellas::EstrellaHorizontal>{{45.0, 180.0, 1.5f}});
    // The weak pointer watches the list without counting as an owner, so use_count reports the
    // messages alone.
    lista = estrellas;
    // Both messages live behind unique_ptr so that the test chooses when each one dies. The local
    // pointer is moved in; had it kept its share, the count after the copy would be 3 and not 2.
    auto primero = std::make_unique<vm::Msg>(vmsg::StarsReady{7, std::move(estrellas)});
    auto copia = std::make_unique<vm::Msg>(*primero);
    EXPECT_EQ(lista.use_count(), 2);
    primero.reset();
    EXPECT_FALSE(lista.expired()) << "the copy still holds the list";
    EXPECT_EQ(std::get<vmsg::StarsReady>(*copia).estrellas->front().magnitud, 1.5f);
    copia.reset();
    // Expired at this point means the second release freed the list; a leaked reference would keep
    // it alive.
    EXPECT_TRUE(lista.expired());
  }

  // ConfigChanged: the copy's settings are its own.
  mivo_config::MivoConfig cfg;
  cfg.lang = "es-PE";
  // The settings sit in a Caja, and copying the message has to copy what the box holds. A box that
  // merely shared its pointer would let the write through copia below change primero as well.
  const vm::Msg primero = vmsg::ConfigChanged{vm::Caja<mivo_config::MivoConfig>(cfg)};
  {
    vm::Msg copia = primero;
    std::get<vmsg::ConfigChanged>(copia).cfg->lang = "en-US";
    EXPECT_EQ(std::get<vmsg::ConfigChanged>(copia).cfg->lang, "en-US");
  }
  // Read after copia has been destroyed, so this also shows that the copy's destruction left the
  // first message's settings in place.
  EXPECT_EQ(std::get<vmsg::ConfigChanged>(primero).cfg->lang, "es-PE");

  // NarrativeResult owns its text as an answer and as an error (a sanitizer build reads freed text).
  for (const bool ok : {true, false}) {
    // 200 characters do not fit in the small-string buffer of the common standard libraries, so
    // the text lives on the heap. Once original is destroyed, a copy that had only taken the
    // pointer would read freed memory.
    auto original = std::make_unique<vm::Msg>(
        vmsg::NarrativeResult{ok ? std::expected<std::string, std::string>(std::string(200, 'a'))
                                : std::unexpected(std::string(200, 'e'))});
    const vm::Msg copia = *original;
    original.reset();
    const auto& r = std::get<vmsg::NarrativeResult>(copia).result;
    ASSERT_EQ(r.has_value(), ok);
    // Dereferencing an expected that holds an error is undefined, so the flag picks the accessor,
    // and the ASSERT before it stops the test if the flag and the content disagree.
    EXPECT_EQ(ok ? *r : r.error(), std::string(200, ok ? 'a' : 'e'));
  }

  // An empty optional message holds nothing and releases nothing.
  auto compartida = std::make_shared<velmor_app_fendrix::astroview::AstroState>();
  std::optional<vm::Msg> nada;
  EXPECT_FALSE(nada.has_value());
  // The count of 2 is the local pointer plus the message inside the optional. Resetting the
  // optional must run the message's destructor, which brings the count back to 1.
  nada = vm::Msg(vmsg::AstroReady{1, compartida});
  EXPECT_EQ(compartida.use_count(), 2);
  nada.reset();
  EXPECT_EQ(compartida.use_count(), 1);
  nada.reset();
  EXPECT_EQ(compartida.use_count(), 1) << "releasing it again touches nothing";
}

TEST(Msg, TheTilesSeamGivesTheTableTags) {
  using Tiles = velmor_app_fendrix::view::TileMessages<vm::Msg>;
  // TileMessages is the template through which view code makes messages without naming Msg's
  // alternatives; instantiated with Msg, it has to land on the same tags as the table.
  EXPECT_EQ(Tiles::reading_copy().index(), 94u);
  EXPECT_EQ(Tiles::narrative_request().index(), 95u);
  const vm::Msg pan = Tiles::graphic_pan(3, -4);
  EXPECT_EQ(pan.index(), 7u);
  // Reads the second argument back through the field dy, so swapped coordinates would show up as
  // 3.
  EXPECT_EQ(std::get<vmsg::GraphicPan>(pan).dy, -4.0f);
  // The astronomy job builds its answer through the seam.
  const auto job = velmor_app_fendrix::astroview::astro_job<vm::Msg>(velmor_model::Chart{}, true, 5);
  ASSERT_TRUE(job.has_value());
  // The job is an optional callable that returns the message, run here directly on the test's
  // thread. The generation passed in, 5, has to come back in the answer together with a state that
  // is not null.
  const vm::Msg listo = (*job)();
  ASSERT_EQ(listo.index(), 118u);
  EXPECT_EQ(std::get<vmsg::AstroReady>(listo).gen, 5u);
  EXPECT_NE(std::get<vmsg::AstroReady>(listo).state, nullptr);
}

// A variant is at least as large as its largest alternative, so one message holding MivoConfig by
// value would make every message that big. The strict comparison fails as soon as the settings are
// stored inline instead of in their box.
TEST(Msg, StaysSmallerThanTheSharedSettings) {
  std::printf("sizeof(vm::Msg) = %zu, sizeof(MivoConfig) = %zu\n", sizeof(vm::Msg), sizeof(mivo_config::MivoConfig));
  EXPECT_LT(sizeof(vm::Msg), sizeof(mivo_config::MivoConfig));
}

// Four threads post 2500 messages each through one handle. Every message encodes its thread and
// number, so the receiving side can detect loss, damage and reordering without keeping a copy of
// what was sent.
TEST(Msg, PostedFromFourThreadsArriveWholeAndInOrder) {
  constexpr int kHilos = 4;
  constexpr int kPorHilo = 2500;
  std::mutex mu;
  std::vector<vm::Msg> llegados;
  // The callback appends under a lock because the posting threads share llegados. The final checks
  // read the vector without the lock, which is sound only because all threads have been joined by
  // then.
  auto h = fendrix_ui::Handle<vm::Msg>::lifteado(std::make_shared<const std::function<void(vm::Msg)>>([&](vm::Msg m) {
    std::lock_guard<std::mutex> l(mu);
    llegados.push_back(std::move(m));
  }));
  // One list serves every StarsReady message, so the threads copy and release the same reference
  // count concurrently.
  auto lista = std::make_shared<const std::vector<velmor_canvas_fendrix::estrellas::EstrellaHorizontal>>(3);
  // Message i of thread t carries t and i in a payload of its own kind.
  const auto hacer = [&](int t, int i) -> vm::Msg {
    const std::string id = std::to_string(t) + ":" + std::to_string(i);
    switch (i % 5) {
      // The 40 trailing characters push the key beyond the usual small-string buffer, so this
      // message carries heap memory from one thread to another.
      case 0: return vmsg::NavClick{"h:" + id + std::string(40, 'x')};
      // Thread and number share one integer: thread 3, message 1 gives 3000001. Because i stays
      // below 2500, it never spills into the thread's part, and division and remainder by a
      // million recover both.
      case 1: return vmsg::TimeShift{t * 1'000'000 + i};
      case 2: return vmsg::NarrativeResult{std::unexpected(id)};
      case 3: return vmsg::CitySearchResult{std::vector<foreign_geocode::Lugar>{{id, id, "PE", double(t), double(i)}}};
      default: return vmsg::StarsReady{static_cast<std::uint64_t>(t * 1'000'000 + i), lista};
    }
  };
  // The inverse of hacer: it finds the kind of the message and recovers the pair from that
  // payload, checking any redundant content on the way.
  const auto leer = [](const vm::Msg& m) -> std::pair<int, int> {
    const auto partir = [](std::string_view s) {
      const auto c = s.find(':');
      return std::pair{std::stoi(std::string(s.substr(0, c))), std::stoi(std::string(s.substr(c + 1)))};
    };
    if (const auto* p = std::get_if<vmsg::NavClick>(&m)) {
      EXPECT_TRUE(p->key.ends_with(std::string(40, 'x')));
      // The 42 is the two-character prefix plus the 40 padding characters. For thread 2, message 5
      // the key has 45 characters, so the three after the prefix, "2:5", remain.
      return partir(std::string_view(p->key).substr(2, p->key.size() - 42));
    }
    if (const auto* p = std::get_if<vmsg::TimeShift>(&m)) return {int(p->minutes / 1'000'000), int(p->minutes % 1'000'000)};
    if (const auto* p = std::get_if<vmsg::NarrativeResult>(&m)) return partir(p->result.error());
    if (const auto* p = std::get_if<vmsg::CitySearchResult>(&m)) {
      const auto& l = p->result->front();
      const auto ti = partir(l.nombre);
      // The pair was written twice as text and once as coordinates; a payload mixed from two
      // messages would make these disagree.
      EXPECT_EQ(l.completo, l.nombre);
      EXPECT_EQ(l.lat, ti.first);
      EXPECT_EQ(l.lon, ti.second);
      return ti;
    }
    // The last kind is not tested for first: std::get throws if the message holds any alternative
    // hacer does not produce.
    const auto& s = std::get<vmsg::StarsReady>(m);
    EXPECT_EQ(s.estrellas->size(), 3u);
    return {int(s.gen / 1'000'000), int(s.gen % 1'000'000)};
  };

  std::vector<std::thread> hilos;
  for (int t = 0; t < kHilos; ++t) {
    hilos.emplace_back([&, t] {
      for (int i = 0; i < kPorHilo; ++i) EXPECT_TRUE(h.post(hacer(t, i)));
    });
  }
  // All threads must end before llegados is counted, and before the locals they capture by
  // reference go away.
  for (auto& th : hilos) th.join();

  ASSERT_EQ(llegados.size(), std::size_t{kHilos * kPorHilo});
  // Holds, per thread, the number expected next. Messages of different threads may interleave
  // freely; only the order within one thread is promised.
  std::vector<int> siguiente(kHilos, 0);
  for (const vm::Msg& m : llegados) {
    const auto [t, i] = leer(m);
    // Fatal checks, because t is about to index siguiente and a damaged message could give a value
    // outside 0 to 3.
    ASSERT_GE(t, 0);
    ASSERT_LT(t, kHilos);
    EXPECT_EQ(i, siguiente[t]) << "thread " << t << " in order";
    EXPECT_EQ(m.index(), hacer(t, i).index());
    // Set from the number received rather than incremented, so a single gap is reported once and
    // not for every later message of that thread.
    siguiente[t] = i + 1;
  }
  EXPECT_EQ(siguiente, std::vector<int>(kHilos, kPorHilo));
}

// Pins the state of a freshly constructed model, before any store, window or configuration file is
// involved. Changing a default in the model means changing it here too.
TEST(Model, StartValues) {
  const vm::Model m;
  EXPECT_EQ(static_cast<int>(m.open_menu), 6);
  EXPECT_EQ(m.drawer, 2);
  // The largest size_t serves as "no row", since 0 is already a valid index.
  EXPECT_EQ(m.menu_hover, static_cast<std::size_t>(-1));
  EXPECT_EQ(m.active_tab, 0u);
  EXPECT_EQ(m.tabs.size(), 1u);
  EXPECT_EQ(m.astro_gen, 1u);
  EXPECT_EQ(m.estrellas_gen, 0u);
  EXPECT_TRUE(m.estrellas_dirty);
  EXPECT_FALSE(m.astro_dirty);
  EXPECT_EQ(m.zoom, 1.0f);
  EXPECT_EQ(m.window_size, (std::array<float, 2>{1200.0f, 860.0f}));
  EXPECT_EQ(m.rect_answers, (std::array<std::uint8_t, 12>{}));
  EXPECT_EQ(m.control_age, 30.0);
  EXPECT_TRUE(m.rect_naibod);
  EXPECT_EQ(m.menu_anim.progress(), 1.0f) << "the menu tween is settled";
  EXPECT_EQ(m.menu_anim.value(), 1.0f);
  EXPECT_FALSE(m.dialog.has_value());
  EXPECT_FALSE(m.store.has_value());
  EXPECT_EQ(m.overlays, std::vector<vm::OverlayKind>{vm::OverlayKind::Topocentric});
  EXPECT_EQ(m.nav_w, 232.0f);
  EXPECT_EQ(m.tools_w, 360.0f);
  EXPECT_EQ(m.left_sidebar.width, 232.0f);
  EXPECT_EQ(m.right_sidebar.width, 360.0f);
  // Side 0 is the left dock and side 1 the right one; dock_move below uses the same numbers.
  EXPECT_EQ(m.dock_active(0), vm::DockItem::Arbol);
  EXPECT_EQ(m.dock_active(1), vm::DockItem::Principal);
  EXPECT_EQ(m.host_teeth, (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
  {
    // Yaw 26° and pitch −64°: x = cos(y/2)·sin(p/2), y = −sin(y/2)·cos(p/2), z = −sin(y/2)·sin(p/2), w = cos(y/2)·cos(p/2).
    const double r = 3.14159265358979323846 / 180.0, hy = 13.0 * r, hp = -32.0 * r;
    // The half angles are 13° and −32°, which gives roughly (−0.516, −0.191, 0.119, 0.826), a unit
    // quaternion. The tolerance leaves room for rounding in the stored values.
    EXPECT_NEAR(m.sphere_orient.x, std::cos(hy) * std::sin(hp), 1e-6);
    EXPECT_NEAR(m.sphere_orient.y, -std::sin(hy) * std::cos(hp), 1e-6);
    EXPECT_NEAR(m.sphere_orient.z, -std::sin(hy) * std::sin(hp), 1e-6);
    EXPECT_NEAR(m.sphere_orient.w, std::cos(hy) * std::cos(hp), 1e-6);
  }
  EXPECT_EQ(m.theme.name, vm::VelmorConfig{}.active_theme().name);
  // The slots are pointers that must exist from the start even though their contents are absent: a
  // holder copies the pointer once and sees what is filled in later.
  EXPECT_TRUE(m.sphere_gpu && m.sabana_gpu && m.graphic_rect && m.center_rect) << "the slots exist, empty";
  EXPECT_FALSE(m.sphere_gpu->gpu.has_value());
  EXPECT_FALSE(m.sabana_gpu->gpu.has_value());
  EXPECT_FALSE(m.graphic_rect->leer().has_value());
  EXPECT_FALSE(m.config_watcher || m.chart_watcher || m.host);
  EXPECT_EQ(m.rect_busy, vm::RectBusy{});
  EXPECT_FALSE(m.print_busy);

  // A painted rectangle is shared with the paint callbacks: what one fills, the model reads.
  const auto slot = m.graphic_rect;
  // Copying slot copies the pointer, not the rectangle, so a value stored through it is visible
  // through the model's own member.
  slot->poner({1, 2, 30, 40});
  EXPECT_EQ(m.graphic_rect->leer(), (vm::Rect4{1, 2, 30, 40}));
}

TEST(Model, LayoutOperations) {
  using D = vm::DockItem;
  {
    vm::Model m;
    m.expanded = {"g:a"};
    // A second toggle of the same key undoes the first, and the unrelated key "g:a" has to survive
    // both.
    m.toggle_nav("c:b");
    m.toggle_nav("c:b");
    EXPECT_EQ(m.expanded, (std::set<std::string>{"g:a"})) << "toggle_nav twice";
  }
  struct Movida {
    const char* nombre;
    std::vector<D> left, right;
    D item;
    std::uint8_t rail;
    std::vector<D> left_after, right_after;
  };
  // Expected lists do not follow insertion order: Arbol lands in front of Principal and Sistema,
  // while a moved Sistema ends up behind Principal. The moved item leaves both sides first, so the
  // Analisis listed twice on the left appears once on the right.
  const Movida movidas[] = {
      {"arbol to the right", {D::Arbol}, {D::Principal, D::Sistema}, D::Arbol, 1, {}, {D::Arbol, D::Principal, D::Sistema}},
      {"to the side where it is", {D::Arbol}, {D::Sistema, D::Principal}, D::Sistema, 1, {D::Arbol},
       {D::Principal, D::Sistema}},
      {"an item listed twice", {D::Analisis, D::Arbol, D::Analisis}, {D::Sistema}, D::Analisis, 1, {D::Arbol},
       {D::Analisis, D::Sistema}},
  };
  for (const Movida& c : movidas) {
    vm::Model m;
    m.dock_left = c.left;
    m.dock_right = c.right;
    m.dock_move(c.item, c.rail);
    EXPECT_EQ(m.dock_left, c.left_after) << c.nombre;
    EXPECT_EQ(m.dock_right, c.right_after) << c.nombre;
    EXPECT_EQ(m.dock_active(c.rail), c.item) << c.nombre;
    // The check before this one goes through dock_active, which can fall back to the first item;
    // this one reads the stored field, so a fallback cannot hide a missing update.
    EXPECT_EQ(c.rail == 0 ? m.dock_active_left : m.dock_active_right, c.item) << c.nombre;
  }
  {
    vm::Model m;
    m.dock_left = {D::Arbol, D::Analisis};
    m.dock_right = {D::Principal};
    m.dock_move(D::Analisis, 1);  // the right's active item becomes Analisis
    // Makes the left side name an active item it no longer lists, since dock_left is down to
    // Arbol. After the repeated move the answer for that side has to be an item it really holds.
    m.dock_active_left = D::Analisis;
    m.dock_move(D::Analisis, 1);
    EXPECT_EQ(m.dock_active(0), D::Arbol) << "its active item moved away: the first item";
    m.dock_left.clear();
    EXPECT_EQ(m.dock_active(0), std::nullopt) << "an empty side";
    m.dock_active_right = vm::kDockNinguno;
    EXPECT_EQ(m.dock_active(1), D::Principal) << "none reads as the first item";
  }
  {
    vm::Model m;
    m.nudge_nav(1000);
    EXPECT_EQ(m.nav_w, 460.0f);
    m.nav_w = 232;
    m.nudge_nav(-1000);
    EXPECT_EQ(m.nav_w, 160.0f);
    // The sign is reversed for the tools column: a positive step narrows it to the lower limit of
    // 240, and a negative one widens it to 620. The navigation column grows with positive steps,
    // between 160 and 460.
    m.nudge_tools(1000);
    EXPECT_EQ(m.tools_w, 240.0f);
    m.tools_w = 360;
    m.nudge_tools(-1000);
    EXPECT_EQ(m.tools_w, 620.0f);
  }
  {
    using P = vm::ToolPanel;
    vm::Model m;
    // With Carta listed twice, one toggle removes just the first entry, so the panel still counts
    // as expanded afterwards. A panel not in the list is appended at the end.
    m.expanded_panels = {P::Carta, P::Lotes, P::Carta};
    m.toggle_panel(P::Carta);
    EXPECT_EQ(m.expanded_panels, (std::vector<P>{P::Lotes, P::Carta})) << "first occurrence removed";
    EXPECT_TRUE(m.panel_expanded(P::Carta));
    m.toggle_panel(P::Mareas);
    EXPECT_EQ(m.expanded_panels.back(), P::Mareas);
    EXPECT_FALSE(m.panel_expanded(P::Sundial));
  }
  {
    using H = velmor_model::HouseSystem;
    vm::Model m;
    m.chart.config.house_system = H::Koch;
    m.tabs.resize(2);
    m.tabs[0].chart.config.house_system = H::Regiomontanus;
    m.tabs[1].chart.config.house_system = H::Equal;
    // Two tabs exist, so index 7 is out of range and has to be clamped to tab 1 instead of being
    // used to read the vector. Three different house systems show which chart the answer came
    // from.
    m.active_tab = 7;
    EXPECT_EQ(m.active_house_system(), H::Equal) << "beyond the last tab: the last tab's";
    m.active_tab = 0;
    EXPECT_EQ(m.active_house_system(), H::Regiomontanus);
    m.tabs.clear();
    EXPECT_EQ(m.active_house_system(), H::Koch) << "no tab: the current chart's";
  }
  {
    vm::Model m;
    m.nav = velmor_app_fendrix::library::hoy_nodes(std::nullopt, {});
    EXPECT_EQ(m.selected_node(), nullptr) << "nothing selected";
    m.selected = "c:__hoy__";
    ASSERT_NE(m.selected_node(), nullptr);
    EXPECT_EQ(m.selected_node()->label, "Hoy");
    // Compares addresses: the lookup returns a pointer into m.nav and not a copy, so the pointer
    // must not be kept across a rebuild of the tree.
    EXPECT_EQ(m.node("h:__hoy_user__"), &m.nav[2]);
    // A selection may outlive its node; the lookup then gives null, which callers have to check.
    m.selected = "g:01ARZ3NDEKTSV4RRFFQ69G5FAV";
    EXPECT_EQ(m.selected_node(), nullptr) << "the key names no node";
  }
}

}  // namespace

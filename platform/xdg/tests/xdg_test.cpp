// The per-user directories under every combination of the environment that
// the rules tell apart. Each case sets the variables itself.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform_xdg/detail/passwd_seam.hpp"
#include "platform_xdg/xdg.hpp"

namespace px = platform_xdg;

namespace {

// Fixed answers for set_passwd_home, so that the expected paths do not depend on the machine's own
// passwd entry.
std::optional<std::string> passwd_home() { return "/home/from-passwd"; }
std::optional<std::string> no_passwd_home() { return std::nullopt; }

// Null removes the variable and "" sets it empty, so a table can tell the two apart. The change
// lasts for the whole process, beyond the test that made it.
void set(const char* name, const char* value) {
  if (value == nullptr) {
    ::unsetenv(name);
  } else {
    ::setenv(name, value, 1);
  }
}

// Turns a missing path into "none", so that present and missing results compare as plain strings
// and print readably on failure.
std::string text(const std::optional<std::filesystem::path>& p) { return p ? p->string() : "none"; }

}  // namespace

TEST(Xdg, EveryRule) {
  struct Case {
    const char* what;
    const char* home;
    px::detail::PasswdHome passwd;
    const char* config;
    const char* data;
    const char* state;
    std::string expected_home, expected_config, expected_data, expected_state;
  };
  // The columns are HOME, the passwd lookup, the config, data and state variables, then the four
  // expected results in the order home, config, data, state. In the third row "rel/c", "" and
  // "./s" are all dropped, so each directory comes from /h; in the last row only "/c" survives,
  // because there is no home to build the other two from.
  const Case cases[] = {
      {"absolute variables are used", "/h", passwd_home, "/c", "/d", "/s", "/h", "/c", "/d", "/s"},
      {"unset variables fall back under HOME", "/h", passwd_home, nullptr, nullptr, nullptr, "/h", "/h/.config",
       "/h/.local/share", "/h/.local/state"},
      {"relative and empty variables are ignored", "/h", passwd_home, "rel/c", "", "./s", "/h", "/h/.config",
       "/h/.local/share", "/h/.local/state"},
      {"an empty HOME gives way to the passwd home", "", passwd_home, nullptr, "x", nullptr, "/home/from-passwd",
       "/home/from-passwd/.config", "/home/from-passwd/.local/share", "/home/from-passwd/.local/state"},
      {"no HOME: the passwd home", nullptr, passwd_home, nullptr, nullptr, "/s", "/home/from-passwd",
       "/home/from-passwd/.config", "/home/from-passwd/.local/share", "/s"},
      {"no home at all: only absolute variables", nullptr, no_passwd_home, "/c", "rel", nullptr, "none", "/c",
       "none", "none"},
  };
  for (const Case& c : cases) {
    set("HOME", c.home);
    set("XDG_CONFIG_HOME", c.config);
    set("XDG_DATA_HOME", c.data);
    set("XDG_STATE_HOME", c.state);
    // The lookup is replaced for each row before any directory is asked for, since all the
    // fallbacks go through home_dir.
    px::detail::set_passwd_home(c.passwd);
    EXPECT_EQ(text(px::home_dir()), c.expected_home) << c.what;
    EXPECT_EQ(text(px::config_home()), c.expected_config) << c.what;
    EXPECT_EQ(text(px::data_home()), c.expected_data) << c.what;
    EXPECT_EQ(text(px::state_home()), c.expected_state) << c.what;
  }
  // Back to the system lookup, so that later tests do not inherit the last row's answer.
  px::detail::set_passwd_home(nullptr);
}

// The config directory comes from its variable and the other two from HOME, so the join is checked
// on both kinds of base.
TEST(Xdg, ProjectDirectoriesJoinTheName) {
  set("HOME", "/h");
  set("XDG_CONFIG_HOME", "/c");
  set("XDG_DATA_HOME", nullptr);
  set("XDG_STATE_HOME", nullptr);
  const px::ProjectDirs dirs = px::project_dirs("mivo");
  EXPECT_EQ(text(dirs.config), "/c/mivo");
  EXPECT_EQ(text(dirs.data), "/h/.local/share/mivo");
  EXPECT_EQ(text(dirs.state), "/h/.local/state/mivo");
}

TEST(Xdg, TheRuntimeDirectoryOnlyWhenAbsolute) {
  const std::pair<const char*, std::string> cases[] = {
      {"/run/user/1000", "/run/user/1000"}, {nullptr, "none"}, {"", "none"}, {"run", "none"}, {"./run", "none"}};
  for (const auto& [value, expected] : cases) {
    set("XDG_RUNTIME_DIR", value);
    // A null value is printed as "<unset>" because streaming a null character pointer is
    // undefined.
    EXPECT_EQ(text(px::runtime_dir()), expected) << (value ? value : "<unset>");
  }
  set("XDG_RUNTIME_DIR", nullptr);
}

TEST(Xdg, TheTemporaryDirectoryOnlyWhenAbsolute) {
  const char* given = std::getenv("TMPDIR");
  // Copied before the loop, because the setenv and unsetenv calls may invalidate the pointer from
  // getenv; the copy restores the variable at the end.
  const std::optional<std::string> own = given ? std::optional<std::string>(given) : std::nullopt;
  const std::pair<const char*, std::string> cases[] = {
      {"/var/tmp/x", "/var/tmp/x"}, {nullptr, "/tmp"}, {"", "/tmp"}, {"rel", "/tmp"}, {"./rel", "/tmp"}};
  for (const auto& [value, expected] : cases) {
    set("TMPDIR", value);
    EXPECT_EQ(px::temp_dir().string(), expected) << (value ? value : "<unset>");
  }
  // The root a test sets for the unset case, and /tmp again after it.
  px::detail::set_temp_fallback("/srv/own-tmp");
  // TMPDIR is still unset here, left so by the assertions' own table ending in a relative value
  // that temp_dir ignores; the fallback root is therefore what shows.
  EXPECT_EQ(px::temp_dir().string(), "/srv/own-tmp");
  set("TMPDIR", "/var/tmp/x");
  // An absolute TMPDIR wins over the fallback root while both are set.
  EXPECT_EQ(px::temp_dir().string(), "/var/tmp/x");
  px::detail::set_temp_fallback(std::nullopt);
  set("TMPDIR", nullptr);
  EXPECT_EQ(px::temp_dir().string(), "/tmp");
  set("TMPDIR", own ? own->c_str() : nullptr);
}

// Only a directory of the user's own that no one else may enter, reached
// through no link: anything else (stale after su, another user's, a link
// however it is spelled, a link above it, a shared mode) is none.
TEST(Xdg, ThePrivateRuntimeDirectoryIsTheUsersAlone) {
  // mkdtemp writes the generated name over the six X characters, so the template is a mutable
  // string and holds the real path afterwards.
  std::string plantilla = (px::temp_dir() / "xdg-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(plantilla.data()), nullptr);
  // Canonical: the table's own paths must hold no link of the machine's.
  const std::filesystem::path base = std::filesystem::canonical(plantilla);
  // mkdir's mode is cut down by the umask, so chmod sets the exact bits. Under a umask of 077,
  // "shared" would otherwise become 0700 and be accepted.
  const auto dir = [&](const char* name, mode_t mode) {
    const std::filesystem::path p = base / name;
    ::mkdir(p.c_str(), mode);
    ::chmod(p.c_str(), mode);
    return p.string();
  };
  const std::string own = dir("own", 0700), shared = dir("shared", 0755), other = dir("other", 0700);
  dir("own/inner", 0700);
  // One link names the directory itself and the other names its parent, so parent-link/own reaches
  // a private directory through a link above it.
  const std::string link = (base / "link").string(), parent_link = (base / "parent-link").string();
  std::filesystem::create_directory_symlink(own, link);
  std::filesystem::create_directory_symlink(base, parent_link);
  // Giving a directory to another user needs root. In an ordinary run "other" stays the user's
  // own, and its row in the table expects it to be accepted.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(other.c_str(), 65534, 65534), 0);
  }
  struct Case {
    // Optional, so that an unset variable and an empty one are separate rows.
    std::optional<std::string> value;
    std::string expected;
  };
  // The first four rows are accepted and expect the cleaned spelling: own + "/./inner/" comes back
  // as own + "/inner". The rows with link + "/" and link + "/." matter because lstat would follow
  // the link if the ending were not stripped first.
  const Case cases[] = {{own, own},
                        {own + "/", own},
                        {own + "/.", own},
                        {own + "/./inner/", own + "/inner"},
                        {std::nullopt, "none"},
                        {"", "none"},
                        {"own", "none"},
                        {(base / "missing").string(), "none"},
                        {shared, "none"},
                        {link, "none"},
                        {link + "/", "none"},
                        {link + "/.", "none"},
                        {link + "/inner", "none"},
                        {parent_link + "/own", "none"},
                        {other, root ? "none" : other}};
  for (const Case& c : cases) {
    set("XDG_RUNTIME_DIR", c.value ? c.value->c_str() : nullptr);
    EXPECT_EQ(text(px::private_runtime_dir()), c.expected) << c.value.value_or("<unset>");
  }
  set("XDG_RUNTIME_DIR", nullptr);
  // remove_all deletes symbolic links without following them, so parent-link does not lead it back
  // into base.
  std::filesystem::remove_all(base);
}

TEST(Xdg, TheSystemPasswdEntryIsTheUsersOwn) {
  // The real lookup, checked against getent's answer for this user.
  const auto home = px::detail::system_passwd_home();
  // The sixth colon-separated field of a passwd line is the home directory.
  FILE* pipe = ::popen("getent passwd \"$(id -u)\" | cut -d: -f6", "r");
  ASSERT_NE(pipe, nullptr);
  char buf[4096] = {};
  // The result is kept and asserted only after pclose, so a failed read does not leave the pipe
  // open.
  const bool got = std::fgets(buf, sizeof buf, pipe) != nullptr;
  ::pclose(pipe);
  ASSERT_TRUE(got);
  std::string expected(buf);
  while (!expected.empty() && expected.back() == '\n') expected.pop_back();
  // An entry with an empty home field gives just a newline, which strips to "" and must match the
  // lookup's missing value.
  EXPECT_EQ(home.value_or("none"), expected.empty() ? "none" : expected);
}

// The rule for a place to make a private directory in, over real
// directories: which are taken, and what a refusal names.
TEST(Xdg, ASafeTemporaryBase) {
  std::string plantilla = (px::temp_dir() / "xdg-base-XXXXXX").string();
  ASSERT_NE(::mkdtemp(plantilla.data()), nullptr);
  const std::filesystem::path base = std::filesystem::canonical(plantilla);
  // chmod follows the creation for the exact mode, as the umask would strip group and other write
  // bits that these cases depend on.
  const auto dir = [&](const std::string& name, mode_t mode) {
    const std::filesystem::path p = base / name;
    std::filesystem::create_directory(p);
    ::chmod(p.c_str(), mode);
    return p;
  };
  // The declarators run from left to right, so "open" exists before "open/inner" is made in it.
  // That inner directory is private itself and can fail only because of its parent.
  const auto own = dir("own", 0700), sticky = dir("sticky", 01777), open = dir("open", 0777),
             open_inner = dir("open/inner", 0700), shared = dir("shared", 0755), group = dir("group", 0770),
             other = dir("other", 0700), other_sticky = dir("other-sticky", 01777);
  std::filesystem::create_directory_symlink(own, base / "link");
  std::filesystem::create_directory_symlink(base, base / "parent-link");
  std::ofstream(base / "file") << "x";
  const bool root = ::geteuid() == 0;
  if (root) {
    // Another user's directory, where a test runs as root; elsewhere "other"
    // is the user's own and taken.
    ASSERT_EQ(::chown(other.c_str(), 65534, 65534), 0);
    // The sticky bit excuses only root's ownership, so a sticky directory of uid 65534 is still
    // expected to be refused.
    ASSERT_EQ(::chown(other_sticky.c_str(), 65534, 65534), 0);
  }
  struct Case {
    std::filesystem::path path;
    std::optional<std::string> refusal;  // none: taken
  };
  const std::string b = base.string();
  // A fault in the last component gives the bare message, while a fault in a parent adds "on the
  // way to" and the full path: compare /open with /open/inner. The row own / "" is own with a
  // trailing slash, and "link/" must be reported as the link, not as its target.
  const Case cases[] = {
      {own, std::nullopt},
      {own / "", std::nullopt},
      {sticky, std::nullopt},
      {shared, std::nullopt},
      {open, b + "/open is writable by other users without the sticky bit"},
      {group, b + "/group is writable by other users without the sticky bit"},
      {open_inner, b + "/open is writable by other users without the sticky bit (on the way to " + b + "/open/inner)"},
      {other, root ? std::optional(b + "/other is another user's (uid 65534)") : std::nullopt},
      {other_sticky, root ? std::optional(b + "/other-sticky is another user's (uid 65534)") : std::nullopt},
      {base / "link", b + "/link is a symbolic link"},
      {base / "link/", b + "/link is a symbolic link"},
      {base / "parent-link/own", b + "/parent-link is a symbolic link (on the way to " + b + "/parent-link/own)"},
      {base / "missing", b + "/missing does not exist"},
      {base / "file", b + "/file is not a directory"},
      {"rel", "\"rel\" is not an absolute path"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(px::temp_base_refusal(c.path), c.refusal) << c.path;
    // The yes-or-no form must agree with the refusal on every row.
    EXPECT_EQ(px::is_temp_base(c.path), !c.refusal) << c.path;
  }

  // The bases in order: the private runtime directory, TMPDIR, the fallback
  // root; refused ones left out, and all of them named when none is left.
  const char* given = std::getenv("TMPDIR");
  const std::optional<std::string> saved = given ? std::optional<std::string>(given) : std::nullopt;
  // Flattens both outcomes into a list of strings: one entry for each base, with the runtime one
  // marked, or a single "refused: " entry. Each scenario below is then one comparison that checks
  // order as well as content.
  const auto bases = [] {
    std::vector<std::string> out;
    if (auto got = px::temp_bases()) {
      for (const px::TempBase& t : *got) out.push_back(t.dir.string() + (t.runtime ? " (runtime)" : ""));
    } else {
      out.push_back("refused: " + got.error());
    }
    return out;
  };
  // Three different usable directories in the three places, so nothing is merged and the order
  // shows.
  px::detail::set_temp_fallback(sticky);
  set("XDG_RUNTIME_DIR", own.c_str());
  set("TMPDIR", shared.c_str());
  EXPECT_EQ(bases(), (std::vector<std::string>{own.string() + " (runtime)", shared.string(), sticky.string()}));
  set("XDG_RUNTIME_DIR", nullptr);
  set("TMPDIR", open.c_str());
  // TMPDIR's refusal is not reported, because the fallback root was taken.
  EXPECT_EQ(bases(), std::vector<std::string>{sticky.string()});
  set("TMPDIR", (sticky.string() + "/.").c_str());
  // TMPDIR ends in "/." and names the same directory as the fallback root, so the cleaned paths
  // match and it is listed once.
  EXPECT_EQ(bases(), std::vector<std::string>{sticky.string()}) << "each once";
  // TMPDIR and the fallback root are now the same refused directory, which leaves no base and must
  // give one message, not two.
  px::detail::set_temp_fallback(open);
  set("TMPDIR", open.c_str());
  EXPECT_EQ(bases(), std::vector<std::string>{"refused: " + b +
                                              "/open is writable by other users without the sticky bit"})
      << "each refusal once";
  set("XDG_RUNTIME_DIR", (base / "link").c_str());
  // All three places fail for different reasons, and the messages are joined with "; " in the
  // order the places are tried. The runtime directory has wording of its own because it fails the
  // private-directory check and never reaches temp_base_refusal.
  px::detail::set_temp_fallback(base / "parent-link/own");
  set("TMPDIR", open.c_str());
  EXPECT_EQ(bases(), std::vector<std::string>{"refused: XDG_RUNTIME_DIR " + b +
                                              "/link is not the user's private directory; " + b +
                                              "/open is writable by other users without the sticky bit; " + b +
                                              "/parent-link is a symbolic link (on the way to " + b +
                                              "/parent-link/own)"});
  set("XDG_RUNTIME_DIR", nullptr);
  // The fallback root lies inside base, which is about to be deleted, so it is cleared for the
  // tests that follow.
  px::detail::set_temp_fallback(std::nullopt);
  set("TMPDIR", saved ? saved->c_str() : nullptr);
  std::filesystem::remove_all(base);
}

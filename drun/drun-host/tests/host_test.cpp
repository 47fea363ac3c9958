// Host rules, each row with its own environment (every variable of the rule
// set or unset per row), against real files and a real Unix socket.
#include "drun_host/host.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Opt = std::optional<std::string>;

void poner(const char* name, const Opt& value) {
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

// A listening Unix socket at `path`, or -1.
int escuchar(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 1) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

constexpr uid_t kNobody = 65534;

class Host : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("drun-host-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    for (const char* v : {"DRUN_SIDEBAR_SOCKET", "XDG_RUNTIME_DIR", "TMPDIR", "VELMOR_DELEGATE_SIDEBAR"}) {
      ::unsetenv(v);
    }
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(Host, SocketPathTable) {
  // Only a runtime directory of the user's own, closed to others, holds the
  // socket; a missing one (stale after su) or an open one is as unset.
  const std::string rt = (dir_ / "rt").string(), abierto = (dir_ / "abierto").string();
  ASSERT_EQ(::mkdir(rt.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(abierto.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(abierto.c_str(), 0755), 0);
  struct Fila {
    Opt socket, runtime, tmpdir;
    std::string esperado;
  };
  const Fila filas[] = {
      {"alt.sock", rt, {}, "alt.sock"},                   // the explicit socket wins
      {"\xff\xfe.sock", rt, {}, rt + "/drun-sidebar.sock"},  // not UTF-8: ignored
      {"", rt, {}, ""},                                   // empty gives an empty path
      {{}, rt, {}, rt + "/drun-sidebar.sock"},
      {{}, "", {}, "/tmp/drun-sidebar.sock"},             // empty and relative: as unset
      {{}, "run", "/var/tmp/x", "/var/tmp/x/drun-sidebar.sock"},
      {{}, rt + "/missing", "/var/tmp/x", "/var/tmp/x/drun-sidebar.sock"},
      {{}, abierto, "/var/tmp/x", "/var/tmp/x/drun-sidebar.sock"},
      {{}, {}, "/var/tmp/x", "/var/tmp/x/drun-sidebar.sock"},
      {{}, {}, "rel", "/tmp/drun-sidebar.sock"},          // a relative TMPDIR: /tmp
      {{}, {}, "", "/tmp/drun-sidebar.sock"},
      {{}, {}, {}, "/tmp/drun-sidebar.sock"},
  };
  for (const Fila& f : filas) {
    poner("DRUN_SIDEBAR_SOCKET", f.socket);
    poner("XDG_RUNTIME_DIR", f.runtime);
    poner("TMPDIR", f.tmpdir);
    EXPECT_EQ(drun_host::socket_path().string(), f.esperado)
        << "socket=" << f.socket.value_or("<unset>") << " runtime=" << f.runtime.value_or("<unset>")
        << " tmpdir=" << f.tmpdir.value_or("<unset>");
  }
  EXPECT_EQ(drun_host::user_socket_path(1000).string(), "/run/user/1000/drun-sidebar.sock");
}

TEST_F(Host, DelegateSidebarTable) {
  // A real listening Unix socket of this user at the host's path.
  const fs::path sock = dir_ / "host.sock";
  const int fd = escuchar(sock);
  ASSERT_GE(fd, 0);
  const fs::path plain = dir_ / "plain-file";
  std::ofstream(plain) << "not a socket";
  const fs::path nothing = dir_ / "nothing-here";
  const fs::path link = dir_ / "link.sock";
  fs::create_symlink(sock, link);
  // Another user's socket, as a user planting one in the shared temporary
  // directory would leave it (the tests run as root, so chown can make it).
  const fs::path foreign = dir_ / "foreign.sock";
  const int foreign_fd = escuchar(foreign);
  ASSERT_GE(foreign_fd, 0);
  const bool chowned = ::geteuid() == 0 && ::chown(foreign.c_str(), kNobody, kNobody) == 0;

  struct Fila {
    Opt valor;
    fs::path en;
    bool esperado;
  };
  std::vector<Fila> filas = {
      {"true", sock, true}, {"yes", sock, true},  {"1", sock, true},
      {"True", sock, false}, {" yes", sock, false}, {"yes ", sock, false}, {"on", sock, false},
      {{}, sock, false},    {"\xff", sock, false},
      {"yes", nothing, false},
      {"1", plain, false},  // a plain file is no host
      {"1", link, false},   // nor a link, even to this user's socket
  };
  if (chowned) filas.push_back({"1", foreign, false});
  for (const Fila& f : filas) {
    poner("VELMOR_DELEGATE_SIDEBAR", f.valor);
    poner("DRUN_SIDEBAR_SOCKET", f.en.string());
    EXPECT_EQ(drun_host::delegate_sidebar_default("VELMOR_DELEGATE_SIDEBAR"), f.esperado)
        << "value=" << f.valor.value_or("<unset>") << " path=" << f.en;
  }
  ::close(fd);
  ::close(foreign_fd);
  if (!chowned) GTEST_SKIP() << "another user's socket needs root to chown it";
}

TEST_F(Host, APeerOfAnotherUserIsRefused) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_TRUE(drun_host::peer_is_user(pair[0]));
  ::close(pair[0]);
  ::close(pair[1]);
  EXPECT_FALSE(drun_host::peer_is_user(-1));
  if (::geteuid() != 0) GTEST_SKIP() << "a peer of another user needs root to become one";

  // A child that becomes nobody and connects to our socket.
  const fs::path sock = dir_ / "peer.sock";
  const int fd = escuchar(sock);
  ASSERT_GE(fd, 0);
  ::chmod(dir_.c_str(), 0755);
  ::chmod(sock.c_str(), 0777);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    const int c = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
    if (::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(3);
    char byte = 0;
    (void)::read(c, &byte, 1);  // held open until the parent has looked
    ::_exit(0);
  }
  const int conn = ::accept(fd, nullptr, nullptr);
  ASSERT_GE(conn, 0);
  EXPECT_FALSE(drun_host::peer_is_user(conn));
  ::close(conn);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(fd);
}

TEST_F(Host, ConnectYieldsNoClientAndNeverCallsTheCallable) {
  const fs::path sock = dir_ / "present";
  const int fd = escuchar(sock);
  ASSERT_GE(fd, 0);
  poner("DRUN_SIDEBAR_SOCKET", sock.string());
  poner("VELMOR_DELEGATE_SIDEBAR", "yes");
  ASSERT_TRUE(drun_host::delegate_sidebar_default("VELMOR_DELEGATE_SIDEBAR"));
  int llamadas = 0;
  auto client = drun_host::client_stub::HostClient::connect(
      "dorvenka.velmor", "Velmor", {drun_host::HostedTooth::create("carta", "Carta", 7)},
      [&llamadas](drun_host::ShellMsg) { ++llamadas; });
  EXPECT_FALSE(client.has_value());
  EXPECT_EQ(llamadas, 0);
  ::close(fd);
}

TEST_F(Host, ToothAndCodecError) {
  const auto t = drun_host::HostedTooth::create("carta", "Carta", 7);
  EXPECT_EQ(t.icono, "carta");
  EXPECT_EQ(t.etiqueta, "Carta");
  EXPECT_EQ(t.id, 7u);
  EXPECT_EQ(t.extra, 0);
  const drun_host::IoError e = drun_host::codec_err({"unexpected end of input"});
  EXPECT_EQ(e.kind, drun_host::IoErrorKind::InvalidData);
  ASSERT_TRUE(e.codec.has_value());
  EXPECT_EQ(e.codec->text, "unexpected end of input");
  EXPECT_EQ(display(e), "unexpected end of input");
}

}  // namespace

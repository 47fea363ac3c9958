// Host rules, each row with its own environment (every variable of the rule
// set or unset per row), against real files and a real Unix socket.
#include "drun_host/host.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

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
  struct Fila {
    Opt socket, runtime, tmpdir;
    std::string esperado;
  };
  const Fila filas[] = {
      {"alt.sock", "rt", {}, "alt.sock"},            // the explicit socket wins
      {"\xff\xfe.sock", "rt", {}, "rt/drun-sidebar.sock"},  // not UTF-8: ignored
      {"", "rt", {}, ""},                            // empty gives an empty path
      {{}, "rt", {}, "rt/drun-sidebar.sock"},
      {{}, "", {}, "drun-sidebar.sock"},             // set, whatever its value
      {{}, {}, "/var/tmp/x", "/var/tmp/x/drun-sidebar.sock"},
      {{}, {}, {}, "/tmp/drun-sidebar.sock"},
  };
  for (const Fila& f : filas) {
    poner("DRUN_SIDEBAR_SOCKET", f.socket);
    poner("XDG_RUNTIME_DIR", f.runtime);
    poner("TMPDIR", f.tmpdir);
    EXPECT_EQ(drun_host::socket_path().string(), f.esperado)
        << "socket=" << f.socket.value_or("<unset>") << " runtime=" << f.runtime.value_or("<unset>");
  }
  EXPECT_EQ(drun_host::user_socket_path(1000).string(), "/run/user/1000/drun-sidebar.sock");
}

TEST_F(Host, DelegateSidebarTable) {
  // A real listening Unix socket at the host's path.
  const fs::path sock = dir_ / "host.sock";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(fd, 1), 0);
  const fs::path plain = dir_ / "plain-file";
  std::ofstream(plain) << "not a socket";
  const fs::path nothing = dir_ / "nothing-here";

  struct Fila {
    Opt valor;
    fs::path en;
    bool esperado;
  };
  const Fila filas[] = {
      {"true", sock, true}, {"yes", sock, true},  {"1", sock, true},
      {"True", sock, false}, {" yes", sock, false}, {"yes ", sock, false}, {"on", sock, false},
      {{}, sock, false},    {"\xff", sock, false},
      {"yes", nothing, false},
      {"1", plain, true},  // anything at the path counts
  };
  for (const Fila& f : filas) {
    poner("VELMOR_DELEGATE_SIDEBAR", f.valor);
    poner("DRUN_SIDEBAR_SOCKET", f.en.string());
    EXPECT_EQ(drun_host::delegate_sidebar_default("VELMOR_DELEGATE_SIDEBAR"), f.esperado)
        << "value=" << f.valor.value_or("<unset>") << " path=" << f.en;
  }
  ::close(fd);
}

TEST_F(Host, ConnectYieldsNoClientAndNeverCallsTheCallable) {
  const fs::path sock = dir_ / "present";
  std::ofstream(sock) << "";
  poner("DRUN_SIDEBAR_SOCKET", sock.string());
  poner("VELMOR_DELEGATE_SIDEBAR", "yes");
  ASSERT_TRUE(drun_host::delegate_sidebar_default("VELMOR_DELEGATE_SIDEBAR"));
  int llamadas = 0;
  auto client = drun_host::client_stub::HostClient::connect(
      "dorvenka.velmor", "Velmor", {drun_host::HostedTooth::create("carta", "Carta", 7)},
      [&llamadas](drun_host::ShellMsg) { ++llamadas; });
  EXPECT_FALSE(client.has_value());
  EXPECT_EQ(llamadas, 0);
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

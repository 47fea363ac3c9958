/*
 * Prepares what the tests need from outside their own process: certificates made with the openssl
 * tool, a free loopback port and a running nghttpd. The certificates are made in a temporary
 * directory on first use and then shared by the whole process. Starting nghttpd draws on the rest:
 * it takes the test CA's leaf, picks a port, spawns the child and returns once the port accepts
 * connections. Failures to run a tool or start the server go to platform_base::stop and are not
 * reported to the caller.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform_async/process.hpp"
#include "platform_async/runtime.hpp"
#include "platform_base/stop.hpp"
#include "platform_http_testing/testing.hpp"

namespace platform_http_testing {

namespace {

namespace fs = std::filesystem;

// Runs a tool to its end in `dir`; a failure ends the test process with the
// tool's own words, since every test that needs it would fail anyway.
void run_tool(const fs::path& dir, std::vector<std::string> argv) {
  // argv needs at least two entries: the program, and a first argument that the failure message
  // quotes.
  platform_async::Command cmd(argv.front());
  for (std::size_t i = 1; i < argv.size(); ++i) cmd.arg(argv[i]);
  cmd.dir(dir);
  cmd.err = platform_async::Stdio::Piped;
  auto p = platform_async::spawn(cmd);
  if (!p) platform_base::stop("cannot run " + argv.front() + ": " + display(p.error()));
  auto rt = platform_async::Runtime::current_thread();
  if (!rt) platform_base::stop(display(rt.error()));
  // The error output is read to its end before the wait; a tool that filled the pipe with nobody
  // reading would block and never exit. The process is taken by reference, which holds because
  // block_on finishes before p goes away.
  auto body = [](platform_async::Process& proc) -> platform_async::Task<std::pair<std::string, bool>> {
    auto err = co_await proc.err()->read_to_end();
    auto status = co_await proc.wait();
    // A wait that fails counts as a failed tool, and error output that cannot be read becomes an
    // empty text.
    co_return std::pair{err.value_or(""), status && status->success()};
  };
  auto [err, ok] = rt->block_on(body(*p));
  if (!ok) platform_base::stop(argv.front() + " " + argv[1] + " failed: " + err);
}

// The temporary stream closes at the end of the statement, so the text is in the file before the
// next tool opens it.
void write_file(const fs::path& p, std::string_view text) { std::ofstream(p, std::ios::binary) << text; }

// A key and a certificate signed by `ca` for the names in `san`.
void make_leaf(const fs::path& dir, const std::string& name, const std::string& ca, const std::string& san,
               int serial) {
  // Done in two steps: first a key and a signing request, then the CA's signature, which adds the
  // extensions from the .ext file. The CA's .pem and .key must already be in dir.
  run_tool(dir, {"openssl", "req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                 "-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=" + name});
  write_file(dir / (name + ".ext"), "subjectAltName=" + san +
                                        "\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature\n"
                                        "extendedKeyUsage=serverAuth\n");
  run_tool(dir, {"openssl", "x509", "-req", "-in", name + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key",
                 "-set_serial", std::to_string(serial), "-days", "3", "-out", name + ".pem", "-extfile", name + ".ext"});
}

void make_ca(const fs::path& dir, const std::string& name) {
  run_tool(dir, {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                 "-keyout", name + ".key", "-out", name + ".pem", "-days", "3", "-subj", "/CN=" + name + " test CA",
                 "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
}

// Only tries to connect and closes again without sending anything, so the server sees a short,
// empty connection.
bool accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}


}  // namespace

int unused_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // Port 0 lets the system choose. Once the socket is closed nothing reserves the number, so a
  // caller should use it soon.
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);  // bound once, never listening
  return ntohs(a.sin_port);
}

TestCa::TestCa() {
  std::string tmpl = (fs::temp_directory_path() / "velmor-test-ca-XXXXXX").string();
  // mkdtemp replaces the X's in place, so tmpl holds the real path afterwards.
  if (::mkdtemp(tmpl.data()) == nullptr) platform_base::stop("TestCa: mkdtemp failed");
  dir_ = tmpl;
  make_ca(dir_, "ca");
  make_leaf(dir_, "leaf", "ca", "IP:127.0.0.1,DNS:localhost", 2);
  // Serial 3, as serials must differ within one CA. The stranger below can use 2 again because
  // another CA issues it.
  make_leaf(dir_, "other-name", "ca", "DNS:other.invalid", 3);
  make_ca(dir_, "stranger-ca");
  make_leaf(dir_, "stranger", "stranger-ca", "IP:127.0.0.1,DNS:localhost", 2);
}

TestCa::~TestCa() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

const TestCa& TestCa::get() {
  // Made on the first call, even if several threads arrive at once, and destroyed at normal
  // process exit, which removes the directory.
  static const TestCa ca;
  return ca;
}

struct Nghttpd::Child {
  std::optional<platform_async::Process> process;
};

Nghttpd::Nghttpd(Options options) : child_(std::make_unique<Child>()) {
  const auto& ca = TestCa::get();
  port_ = unused_port();
  platform_async::Command cmd("nghttpd");
  cmd.arg("-a").arg("127.0.0.1").arg("-d").arg(options.docroot.string());
  if (options.echo_upload) cmd.arg("--echo-upload");
  // nghttpd takes the key before the certificate.
  cmd.arg(std::to_string(port_)).arg(ca.leaf().key.string()).arg(ca.leaf().cert.string());
  auto p = platform_async::spawn(cmd);
  if (!p) platform_base::stop("cannot start nghttpd: " + display(p.error()));
  child_->process.emplace(std::move(*p));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Spawning does not mean listening yet. Trying every 10 ms for up to 10 seconds lets a test use
  // url() as soon as the constructor returns.
  while (!accepts(port_)) {
    if (std::chrono::steady_clock::now() > end) platform_base::stop("nghttpd did not start listening");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

Nghttpd::~Nghttpd() {
  // The process's destructor kills its group and has it reaped.
  child_->process.reset();
}

std::string Nghttpd::url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

}  // namespace platform_http_testing

#include "drun_host/host.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform_unicode/utf8.hpp"
#include "platform_xdg/xdg.hpp"

namespace drun_host {

namespace {

constexpr const char* kSocketName = "drun-sidebar.sock";

// A variable that is unset or not valid UTF-8 counts as unset.
std::optional<std::string_view> env_utf8(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || !platform_unicode::is_well_formed_utf8(v)) {
    return std::nullopt;
  }
  return std::string_view(v);
}

}  // namespace

std::filesystem::path socket_path() {
  if (auto v = env_utf8("DRUN_SIDEBAR_SOCKET")) {
    return std::filesystem::path(std::string(*v));
  }
  return platform_xdg::private_runtime_dir().value_or(platform_xdg::temp_dir()) / kSocketName;
}

std::filesystem::path user_socket_path(std::uint32_t uid) {
  return std::filesystem::path("/run/user/" + std::to_string(uid)) / kSocketName;
}

bool shell_present() {
  // Without XDG_RUNTIME_DIR the path lies in the shared temporary directory,
  // where any user can leave a file, a link or a socket of their own: only
  // a socket this user owns, not reached through a link, counts as the host.
  struct stat st {};
  if (::lstat(socket_path().c_str(), &st) != 0) return false;
  return S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid();
}

bool peer_is_user(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
  return cred.uid == ::geteuid();
}

bool delegate_sidebar_default(std::string_view env_var) {
  const auto v = env_utf8(std::string(env_var).c_str());
  if (!v || (*v != "true" && *v != "yes" && *v != "1")) {
    return false;
  }
  return shell_present();
}

std::string display(const IoError& error) { return error.text; }

IoError codec_err(CodecError error) {
  IoError io;
  io.kind = IoErrorKind::InvalidData;
  io.text = error.text;
  io.codec = std::move(error);
  return io;
}

namespace client_stub {

std::optional<HostClient> HostClient::connect(std::string_view, std::string_view, std::vector<HostedTooth> teeth,
                                              std::function<void(ShellMsg)> on_message) {
  teeth.clear();
  on_message = nullptr;
  return std::nullopt;
}

void HostClient::update(std::vector<HostedTooth> teeth) { teeth.clear(); }

}  // namespace client_stub

}  // namespace drun_host

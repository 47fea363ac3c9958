#pragma once
// drun_host — the application's side of the ecosystem's application host, a
// desktop shell that can show the application's side panel ("teeth") in place
// of its own dock sidebar, over a local socket.
//
//   socket_path()                   DRUN_SIDEBAR_SOCKET when set and valid
//                                   UTF-8 (unchanged, "" included); else
//                                   XDG_RUNTIME_DIR when it is the user's
//                                   own private directory, else the
//                                   temporary directory (TMPDIR when
//                                   absolute, else /tmp), joined with
//                                   "drun-sidebar.sock"
//   user_socket_path(uid)           "/run/user/<uid>/drun-sidebar.sock"
//   shell_present()                 a socket owned by this user is at
//                                   socket_path() (a link is not followed)
//   peer_is_user(fd)                the peer of a connected local socket runs
//                                   as this user (SO_PEERCRED); a client checks
//                                   it before it talks to the host
//   delegate_sidebar_default(var)   var is exactly "true", "yes" or "1" and
//                                   shell_present(); the path is probed only
//                                   after the value matched
//   HostedTooth::create             a panel entry with extra 0
//   client_stub::HostClient         connect() answers no client on this
//                                   platform; update() drops its list
//   codec_err(e)                    an encoding error as an I/O error of kind
//                                   InvalidData carrying it
// Environment values that are not valid UTF-8 count as unset. Nothing here
// reports an error.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drun_host/messages.hpp"

namespace drun_host {

std::filesystem::path socket_path();
std::filesystem::path user_socket_path(std::uint32_t uid);
bool shell_present();
bool peer_is_user(int fd);
bool delegate_sidebar_default(std::string_view env_var);

// An error of the binary encoding of host messages.
struct CodecError {
  std::string text;
};

enum class IoErrorKind : std::uint8_t { InvalidData, Other };

// The client's I/O error; encoding failures travel through it.
struct IoError {
  IoErrorKind kind = IoErrorKind::Other;
  std::optional<CodecError> codec;  // present for encoding failures
  std::string text;
};

std::string display(const IoError& error);  // the carried text

IoError codec_err(CodecError error);

namespace client_stub {

class HostClient {
 public:
  // No client on this platform: the list and the callable are dropped and
  // the callable is never called.
  static std::optional<HostClient> connect(std::string_view app_id, std::string_view title,
                                           std::vector<HostedTooth> teeth,
                                           std::function<void(ShellMsg)> on_message);
  void update(std::vector<HostedTooth> teeth);

 private:
  HostClient() = default;
};

}  // namespace client_stub

}  // namespace drun_host

/*
 * Advisory flock locks tell directories in use from abandoned ones. tomar returns an open
 * descriptor whose shared lock lasts as long as it stays open, and quitar_viejos removes a
 * directory only when it gets the exclusive lock at once, which a shared holder prevents.
 */
#include "carpeta_en_uso.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform_xdg/xdg.hpp"

namespace velmor_app_fendrix::detail::carpeta_en_uso {

int tomar(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  int r = 0;
  // A signal can interrupt the wait for the lock, which is then simply resumed.
  while ((r = ::flock(fd, LOCK_SH)) != 0 && errno == EINTR) {
  }
  // Another process may have cleared it away before the lock was ours:
  // then the name is gone, or no longer this directory.
  struct stat abierto {}, nombrado {};
  // Equal device and inode prove that the name still leads to the locked directory.
  if (r != 0 || ::fstat(fd, &abierto) != 0 || ::lstat(dir.c_str(), &nombrado) != 0 || abierto.st_dev != nombrado.st_dev ||
      abierto.st_ino != nombrado.st_ino) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void quitar_viejos(const std::filesystem::path& parent, std::string_view prefijo, std::size_t sufijo) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(parent, ec), fin; !ec && it != fin; it.increment(ec)) {
    const std::string nombre = it->path().filename().string();
    if (nombre.size() != prefijo.size() + sufijo || !nombre.starts_with(prefijo)) continue;
    if (!platform_xdg::is_private_dir(it->path())) continue;
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // Removal runs under the exclusive lock, so a tomar waiting meanwhile fails its name check
    // afterwards.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      std::error_code quitar;
      std::filesystem::remove_all(it->path(), quitar);
    }
    ::close(fd);
  }
}

}  // namespace velmor_app_fendrix::detail::carpeta_en_uso

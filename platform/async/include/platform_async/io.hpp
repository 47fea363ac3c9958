#pragma once
// Descriptors and curl transfers driven by the process's I/O thread.
//
//   readable(fd)       ends when fd is readable, at its end of file, or in
//                      error (the next read tells which)
//   transfer(easy)     adds an easy handle that the caller prepared to the I/O
//                      thread's curl multi handle and gives the transfer's
//                      completion code; the handle is out of the multi handle
//                      again when the task ends or is destroyed (a destroyed
//                      transfer is removed before the awaiter's destructor
//                      returns, so the caller may free the handle right after)
//
// The callbacks of a transferring handle run on the I/O thread while the
// awaiting task is suspended; what they write is seen by the task after it
// resumes.

#include <curl/curl.h>

#include "platform_async/task.hpp"

namespace platform_async {

Task<> readable(int fd);

Task<CURLcode> transfer(CURL* easy);

}  // namespace platform_async

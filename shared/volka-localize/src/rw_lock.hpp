#pragma once
// The read-write lock of the localisation state: a pthread rwlock that
// prefers writers.
//
// Why not std::shared_mutex: on glibc it is a reader-preferring rwlock, and
// views look texts up from several threads every frame, so a set_locale or
// register_override could wait for as long as lookups keep overlapping
// (measured: eight looping readers held off 40 locale changes for four
// minutes). With writer preference a waiting writer stops new readers; the
// price is that a thread must not take the shared lock twice, which no path
// here does (the lookups release before they re-lock).
//
// Meets the SharedMutex requirements, so std::shared_lock and
// std::unique_lock work with it.

#include <pthread.h>

namespace volka_localize::detail {

class RwLock {
 public:
  RwLock() {
    pthread_rwlockattr_t attr;
    pthread_rwlockattr_init(&attr);
    pthread_rwlockattr_setkind_np(&attr, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
    pthread_rwlock_init(&lock_, &attr);
    pthread_rwlockattr_destroy(&attr);
  }
  ~RwLock() { pthread_rwlock_destroy(&lock_); }
  RwLock(const RwLock&) = delete;
  RwLock& operator=(const RwLock&) = delete;

  void lock() { pthread_rwlock_wrlock(&lock_); }
  bool try_lock() { return pthread_rwlock_trywrlock(&lock_) == 0; }
  void unlock() { pthread_rwlock_unlock(&lock_); }
  void lock_shared() { pthread_rwlock_rdlock(&lock_); }
  bool try_lock_shared() { return pthread_rwlock_tryrdlock(&lock_) == 0; }
  void unlock_shared() { pthread_rwlock_unlock(&lock_); }

 private:
  pthread_rwlock_t lock_;
};

}  // namespace volka_localize::detail

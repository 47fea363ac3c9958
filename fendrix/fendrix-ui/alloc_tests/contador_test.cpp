// Runs in a binary whose operator new is ContadorAlloc's.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "fendrix_ui/alloc.hpp"

namespace fendrix_ui::alloc {
namespace {

// A snapshot of the calling thread's counters. The tests compare differences between snapshots,
// since earlier allocations on the thread have already been counted.
struct Cuentas {
  std::uint64_t asig, bytes, lib;
  static Cuentas del_hilo() { return {HILO_ASIGNACIONES, HILO_BYTES, HILO_LIBERACIONES}; }
};

TEST(ContadorAlloc, CountsAllocationsBytesAndGrowth) {
  const Cuentas c0 = Cuentas::del_hilo();
  const std::uint64_t global0 = ASIGNACIONES.load();
  void* a = ContadorAlloc::asignar(10);
  void* b = ContadorAlloc::asignar_cero(20);
  void* c = ContadorAlloc::asignar(30);
  const Cuentas c1 = Cuentas::del_hilo();
  EXPECT_EQ(c1.asig - c0.asig, 3u);
  EXPECT_EQ(c1.bytes - c0.bytes, 60u);
  // Other threads may raise the global counter too, so only a lower bound can be checked.
  EXPECT_GE(ASIGNACIONES.load() - global0, 3u);
  // Growing counts as one allocation but adds only the extra bytes, 50 - 30 = 20.
  c = ContadorAlloc::reasignar(c, 30, 50);
  const Cuentas c2 = Cuentas::del_hilo();
  EXPECT_EQ(c2.asig - c1.asig, 1u);
  EXPECT_EQ(c2.bytes - c1.bytes, 20u);
  // Shrinking still counts as one allocation and adds no bytes.
  c = ContadorAlloc::reasignar(c, 50, 5);
  const Cuentas c3 = Cuentas::del_hilo();
  EXPECT_EQ(c3.asig - c2.asig, 1u);
  EXPECT_EQ(c3.bytes - c2.bytes, 0u);
  ContadorAlloc::liberar(a);
  ContadorAlloc::liberar(b);
  ContadorAlloc::liberar(c);
  EXPECT_EQ(Cuentas::del_hilo().lib - c3.lib, 3u);
}

// Keeps the compiler from eliding a new/delete pair.
void* volatile sumidero = nullptr;

TEST(ContadorAlloc, OperatorNewCountsOnTheCallingThreadOnly) {
  // A handshake: 1 means the other thread has its first snapshot, 2 that this thread has finished
  // allocating. The other thread therefore stays alive throughout and only spins.
  std::atomic<int> paso{0};
  Cuentas del_otro_antes{}, del_otro_despues{};
  std::thread otro([&] {
    del_otro_antes = Cuentas::del_hilo();
    paso = 1;
    while (paso.load() != 2) std::this_thread::yield();
    del_otro_despues = Cuentas::del_hilo();
  });
  while (paso.load() != 1) std::this_thread::yield();
  // Taken after the thread has started, so the allocations made by creating it stay out of the
  // difference.
  const Cuentas c1 = Cuentas::del_hilo();
  int* q = new int(5);
  sumidero = q;
  delete q;
  const Cuentas c2 = Cuentas::del_hilo();
  paso = 2;
  otro.join();
  EXPECT_EQ(c2.asig - c1.asig, 1u);
  EXPECT_EQ(c2.bytes - c1.bytes, sizeof(int));
  EXPECT_EQ(c2.lib - c1.lib, 1u);
  EXPECT_EQ(del_otro_despues.asig, del_otro_antes.asig);
  EXPECT_EQ(del_otro_despues.bytes, del_otro_antes.bytes);
  EXPECT_EQ(del_otro_despues.lib, del_otro_antes.lib);
}

// Each thread's counters are torn down with it; under the sanitizers this
// shows that nothing touches them afterwards.
TEST(ContadorAlloc, ShortLivedThreadsLeaveNothingBehind) {
  for (int i = 0; i < 50; ++i) {
    std::thread t([] {
      // Strings of 64 characters are too long for the usual inline buffer, so each one allocates
      // on the heap.
      std::vector<std::string> v(8, std::string(64, 'x'));
      (void)v;
    });
    // Joining inside the loop completes one thread's teardown before the next starts.
    t.join();
  }
  SUCCEED();
}

}  // namespace
}  // namespace fendrix_ui::alloc

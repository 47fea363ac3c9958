// Must not compile: TDB offers no conversion to TAI (a TDB instant reaches
// TT only through an observer, tt_tdb::ToTTFromTDB). Built by the CTest case
// velmor_time_compile_fail_tdb_to_tai, which expects the compiler's refusal.
// (The .cxx suffix keeps it out of the test program's *.cpp glob.)

#include "velmor_time/scales/tdb.hpp"

int main() {
  const velmor_time::scales::tdb::TDB tdb(2451545.0, 0.0);
#ifdef VELMOR_COMPILE_FAIL_CONTROL
  return tdb.to_tt_greenwich().has_value() ? 0 : 1;  // the allowed route compiles
#else
  return tdb.to_tai().has_value() ? 0 : 1;
#endif
}

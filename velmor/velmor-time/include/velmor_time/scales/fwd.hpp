#pragma once
// Forward declarations of the eight scale values, so that each scale's header
// can name the scales it converts into (velmor_time/scales/<scale>.hpp).

namespace velmor_time::scales {
namespace utc { class UTC; }
namespace tai { class TAI; }
namespace tt { class TT; }
namespace tdb { class TDB; }
namespace tcg { class TCG; }
namespace tcb { class TCB; }
namespace ut1 { class UT1; }
namespace gps { class GPS; }
}  // namespace velmor_time::scales

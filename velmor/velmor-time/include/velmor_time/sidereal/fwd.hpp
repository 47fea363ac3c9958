#pragma once
// Forward declarations of the four sidereal times, so that each header can
// name the ones it converts into.

namespace velmor_time::sidereal {
namespace gmst { class GMST; }
namespace gast { class GAST; }
namespace lmst { class LMST; }
namespace last { class LAST; }
}  // namespace velmor_time::sidereal

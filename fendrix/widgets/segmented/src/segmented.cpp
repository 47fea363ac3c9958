// Everything is a template over the message type (segmented.hpp).
#include "fendrix_widget_segmented/segmented.hpp"

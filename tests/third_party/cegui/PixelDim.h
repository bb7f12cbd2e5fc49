#pragma once

#include <CEGUI/UDim.h>

// A dimension of PIXELS, without a share of the parent's size.
inline CEGUI::UDim px(float pixels) { return CEGUI::UDim(0, pixels); }

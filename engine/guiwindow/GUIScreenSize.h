#pragma once

#include "engine/math/Vector2.h"

namespace ZEPH
{
// The size of the GUI screen that root windows are laid out in; 0 × 0 without a render manager.
Vector2 guiScreenSize();
}

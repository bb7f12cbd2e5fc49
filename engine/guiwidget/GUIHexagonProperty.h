#pragma once

#include "engine/gui/GUIString.h"
#include "engine/math/Color.h"

#include <cstdint>

namespace ZEPH
{
class GUIRenderHexagon;
}

namespace ZEPH::HexagonProperty
{
// The six "Hexgon..." properties of the widgets that embed a hexagon block: its top, side and
// overlay images and colours. Each answers false for any other property number.
bool set(GUIRenderHexagon& hexagon, std::int32_t id, const GUIString& value);
bool get(const GUIRenderHexagon& hexagon, std::int32_t id, GUIString& value);
// The colours given; a null one stays as it is.
void setColours(GUIRenderHexagon& hexagon, const Color* top, const Color* side, const Color* overlay);
}

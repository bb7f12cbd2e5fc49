#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace QUADRON
{
// The text forms of a light's type and shadow kind. Unknown values print as the fallback name
// ("LightDirectional", "null"); unknown texts read as a point light and as no shadows.
ZEPH::String lightTypeText(std::int32_t type);
std::int32_t lightTypeFromText(const ZEPH::String& text);
ZEPH::String shadowsTypeText(std::int32_t type);
std::int32_t shadowsTypeFromText(const ZEPH::String& text);
}

#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace QUADRON
{
// Brush data from a script: true when every number is finite and the vertices make at most
// CSGShape::MaxScriptBrushFaces faces; otherwise logs why the operation refuses it.
bool acceptScriptBrush(const char* operation, const std::vector<ZEPH::Vector3>& vertices,
                       const std::vector<const std::vector<ZEPH::Vector2>*>& coordinateSets);
}

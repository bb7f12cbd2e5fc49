#pragma once

#include "engine/math/Transform.h"
#include "engine/memory/String.h"

namespace QUADRON
{
// The text form of a 3x4 transform in script tables: the nine basis elements row by row, then
// the three of the translation, as "%g" separated by single spaces.
ZEPH::String transformToText(const ZEPH::Transform& transform);
// Reads the same twelve numbers; elements the text does not supply keep the identity's value.
ZEPH::Transform transformFromText(const ZEPH::String& text);
}

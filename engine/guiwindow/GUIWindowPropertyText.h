#pragma once

#include "engine/gui/GUIString.h"
#include "engine/math/Color.h"
#include "engine/math/URect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <cstdint>

namespace ZEPH::PropertyText
{
// The text forms of window property values. Numbers are written as a stream writes them
// (precision 6), several separated by single spaces; lists are read split at spaces or commas,
// and a list of the wrong length reads as zeros (a colour as 0 0 0 1). A UDim or an area is
// "{s,o}" or "{{s,o},{s,o},{s,o},{s,o}}"; numbers a scan does not reach read as 0.
bool readBool(const GUIString& text);
std::int32_t readInt(const GUIString& text);
float readFloat(const GUIString& text);
Color readColour(const GUIString& text);
Vector2 readFloats2(const GUIString& text);
Vector3 readFloats3(const GUIString& text);
Vector4 readFloats4(const GUIString& text);
UDim readUDim(const GUIString& text);
URect readArea(const GUIString& text);

GUIString writeBool(bool value);
GUIString writeInt(std::int32_t value);
GUIString writeFloat(float value);
GUIString writeColour(const Color& value);
GUIString writeFloats2(const Vector2& value);
GUIString writeFloats3(const Vector3& value);
GUIString writeFloats4(const Vector4& value);
GUIString writeUDim(const UDim& value);
GUIString writeArea(const URect& value);
}

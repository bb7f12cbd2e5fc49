#include "engine/guiwindow/GUIWindowPropertyText.h"

#include "engine/util/StringUtil.h"

namespace ZEPH::PropertyText
{
namespace
{
String utf8(const GUIString& text) { return String(text.c_str()); }
GUIString fromUtf8(const String& text) { return GUIString().assign(text.data(), text.size()); }
}

bool readBool(const GUIString& text) { return StringUtil::ParseBool(utf8(text), false); }
std::int32_t readInt(const GUIString& text) { return StringUtil::ParseInt(utf8(text), 0); }
float readFloat(const GUIString& text) { return StringUtil::ParseFloat(utf8(text), 0.0f); }
Color readColour(const GUIString& text) { return StringUtil::ParseColor(utf8(text)); }
Vector2 readFloats2(const GUIString& text) { return StringUtil::ParseVec2(utf8(text)); }
Vector3 readFloats3(const GUIString& text) { return StringUtil::ParseVec3(utf8(text)); }
Vector4 readFloats4(const GUIString& text) { return StringUtil::ParseVec4(utf8(text)); }
UDim readUDim(const GUIString& text) { return StringUtil::ParseScaleOffset(utf8(text)); }
URect readArea(const GUIString& text) { return StringUtil::ParseURect(utf8(text)); }

GUIString writeBool(bool value) { return GUIString(value ? "true" : "false"); }
GUIString writeInt(std::int32_t value) { return fromUtf8(StringUtil::ToStringInt(value)); }
GUIString writeFloat(float value) { return fromUtf8(StringUtil::ToStringFloat(value)); }
GUIString writeColour(const Color& value) { return fromUtf8(StringUtil::ToStringVec4(value)); }
GUIString writeFloats2(const Vector2& value) { return fromUtf8(StringUtil::ToStringVec2(value)); }
GUIString writeFloats3(const Vector3& value) { return fromUtf8(StringUtil::ToStringVec3(value)); }
GUIString writeFloats4(const Vector4& value) { return fromUtf8(StringUtil::ToStringVec4(value)); }
GUIString writeUDim(const UDim& value) { return fromUtf8(StringUtil::ToStringScaleOffset(value)); }
GUIString writeArea(const URect& value) { return fromUtf8(StringUtil::ToStringURect(value)); }
}

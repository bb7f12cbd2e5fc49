#include "engine/guiwindow/GUIWindowPropertyText.h"

#include "engine/util/StringUtil.h"

#include <charconv>
#include <string_view>

namespace ZEPH::PropertyText
{
namespace
{
// Layouts hold mostly plain forms ("0.5", "1 0 0 1", "{{0,10},{0,0},{1,0},{0,40}}"), which are
// read here without a stream or a scan; any other text takes the engine's parse functions, so
// the results are theirs either way.
String utf8(const GUIString& text) { return String(text.c_str()); }
std::string_view view(const GUIString& text)
{
    const char* utf8 = text.c_str();
    return std::string_view(utf8, text.utf8CacheLength() - 1);
}
GUIString fromUtf8(const String& text) { return GUIString().assign(text.data(), text.size()); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// [-]digits[.digits] of at most 7 digits: the digits and the power of ten are exact floats, so
// one division rounds as a full conversion does.
bool shortDecimal(std::string_view text, float& value)
{
    static constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
    const bool negative = text.front() == '-';
    std::size_t at = negative ? 1 : 0;
    std::uint32_t digits = 0;
    int count = 0;
    int fraction = -1;
    for (; at < text.size(); ++at)
    {
        const char c = text[at];
        if (c == '.' && fraction < 0)
            fraction = 0;
        else if (isDigit(c) && count < 7)
        {
            digits = digits * 10 + static_cast<std::uint32_t>(c - '0');
            ++count;
            fraction += fraction >= 0 ? 1 : 0;
        }
        else
            return false;
    }
    if (count == 0)
        return false;
    const float magnitude = static_cast<float>(digits) / kPowersOfTen[fraction > 0 ? fraction : 0];
    value = negative ? -magnitude : magnitude;
    return true;
}

// A decimal number the whole text is, in range: what a stream or "%g" reads of it too.
bool plainFloat(std::string_view text, float& value)
{
    if (text.empty() || !(isDigit(text.front()) || text.front() == '-' || text.front() == '.'))
        return false;
    for (char c : text)
        if (!(isDigit(c) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    if (shortDecimal(text, value))
        return true;
    float read = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    value = read;
    return true;
}

// Exactly count plain numbers, each after the one before and one separator.
template <std::size_t Count>
bool plainFloats(std::string_view text, float (&values)[Count])
{
    for (std::size_t i = 0; i < Count; ++i)
    {
        const std::size_t end = i + 1 < Count ? text.find_first_of(" ,") : text.size();
        if (end == std::string_view::npos || !plainFloat(text.substr(0, end), values[i]))
            return false;
        text.remove_prefix(i + 1 < Count ? end + 1 : end);
    }
    return true;
}

// "{s,o}" with plain numbers, the text's own opening brace already taken.
bool plainUDim(std::string_view& text, UDim& value)
{
    if (text.empty() || text.front() != '{')
        return false;
    const std::size_t comma = text.find(',');
    const std::size_t close = text.find('}');
    if (comma == std::string_view::npos || close == std::string_view::npos || close < comma ||
        !plainFloat(text.substr(1, comma - 1), value.scale) ||
        !plainFloat(text.substr(comma + 1, close - comma - 1), value.offset))
        return false;
    text.remove_prefix(close + 1);
    return true;
}

bool plainArea(std::string_view text, URect& value)
{
    if (text.size() < 2 || text.front() != '{' || text.back() != '}')
        return false;
    text = text.substr(1, text.size() - 2);
    UDim* edges[] = {&value.min.x, &value.min.y, &value.max.x, &value.max.y};
    for (std::size_t i = 0; i < 4; ++i)
    {
        if (!plainUDim(text, *edges[i]))
            return false;
        if (i < 3 && (text.empty() || text.front() != ','))
            return false;
        text.remove_prefix(i < 3 ? 1 : 0);
    }
    return text.empty();
}
}

bool readBool(const GUIString& text)
{
    const std::string_view plain = view(text);
    if (plain == "true")
        return true;
    if (plain == "false")
        return false;
    return StringUtil::ParseBool(utf8(text), false);
}

std::int32_t readInt(const GUIString& text)
{
    const std::string_view plain = view(text);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (!plain.empty() && error == std::errc() && end == plain.data() + plain.size())
        return value;
    return StringUtil::ParseInt(utf8(text), 0);
}

float readFloat(const GUIString& text)
{
    float value = 0.0f;
    return plainFloat(view(text), value) ? value : StringUtil::ParseFloat(utf8(text), 0.0f);
}

Color readColour(const GUIString& text)
{
    float values[4];
    if (plainFloats(view(text), values))
        return Color(values[0], values[1], values[2], values[3]);
    return StringUtil::ParseColor(utf8(text));
}

Vector2 readFloats2(const GUIString& text)
{
    float values[2];
    return plainFloats(view(text), values) ? Vector2(values[0], values[1]) : StringUtil::ParseVec2(utf8(text));
}

Vector3 readFloats3(const GUIString& text)
{
    float values[3];
    return plainFloats(view(text), values) ? Vector3(values[0], values[1], values[2])
                                           : StringUtil::ParseVec3(utf8(text));
}

Vector4 readFloats4(const GUIString& text)
{
    float values[4];
    return plainFloats(view(text), values) ? Vector4(values[0], values[1], values[2], values[3])
                                           : StringUtil::ParseVec4(utf8(text));
}

UDim readUDim(const GUIString& text)
{
    std::string_view plain = view(text);
    UDim value;
    return plainUDim(plain, value) && plain.empty() ? value : StringUtil::ParseScaleOffset(utf8(text));
}

URect readArea(const GUIString& text)
{
    URect value;
    return plainArea(view(text), value) ? value : StringUtil::ParseURect(utf8(text));
}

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

/*
 * Converts property values between text and typed values. Each reader first tries a strict parser
 * that works on the string's own units and, if that refuses, passes the whole text as UTF-8 to the
 * engine's parse function. The strict parsers build on one another: an area is read as four scale
 * and offset pairs, and each pair as two plain numbers. They report refusal through their result,
 * and their outputs count only on success. Writers use the engine's formatting functions, apart
 * from the one for booleans.
 */
#include "engine/guiwindow/GUIWindowPropertyText.h"

#include "engine/util/StringUtil.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace ZEPH::PropertyText
{
namespace
{
// Layouts hold mostly plain forms ("0.5", "1 0 0 1", "{{0,10},{0,0},{1,0},{0,40}}"), which are
// read here straight from the text's units, without a conversion, a stream or a scan; any other
// text takes the engine's parse functions, so the results are theirs either way.
using Units = std::span<const GUIString::value_type>;

String utf8(const GUIString& text) { return String(text.c_str()); }
// A view, not a copy: it is valid while the string lives unchanged.
Units unitsOf(const GUIString& text) { return Units(text.data(), text.length()); }
GUIString fromUtf8(const String& text) { return GUIString().assign(text.data(), text.size()); }

bool isDigit(GUIString::value_type c) { return c >= '0' && c <= '9'; }

bool equalsAscii(Units text, std::string_view ascii)
{
    // The size test must come first, since std::equal reads as many characters of ascii as text
    // has units.
    return text.size() == ascii.size() && std::equal(text.begin(), text.end(), ascii.begin());
}

// A missing unit gives text.size(), which callers use as the "not found" value; a start at or past
// the end gives the same.
std::size_t findUnit(Units text, char unit, std::size_t from = 0)
{
    for (std::size_t i = from; i < text.size(); ++i)
        if (text[i] == unit)
            return i;
    return text.size();
}

// [-]digits[.digits] of at most 7 digits, the whole text: the digits and the power of ten are
// exact floats, so one division rounds as a full conversion does.
bool plainFloat(Units text, float& value)
{
    static constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
    if (text.empty())
        return false;
    // Traced for "-1.25": the sign is noted, the digits collect to 125, fraction ends at 2, and
    // 125 / 100 is negated to -1.25.
    const bool negative = text.front() == '-';
    std::uint32_t digits = 0;
    int count = 0;
    // -1 means that no point has been seen; from the point on it counts the decimals. A second
    // point therefore fails the first test below, is no digit either, and refuses the text.
    int fraction = -1;
    for (std::size_t at = negative ? 1 : 0; at < text.size(); ++at)
    {
        const GUIString::value_type c = text[at];
        if (c == '.' && fraction < 0)
            fraction = 0;
        else if (isDigit(c) && count < 7)
        {
            // Seven digits reach at most 9999999, below 2^24 (16777216), up to which a float holds
            // each whole number exactly.
            digits = digits * 10 + static_cast<std::uint32_t>(c - '0');
            ++count;
            fraction += fraction >= 0 ? 1 : 0;
        }
        else
            return false;
    }
    // Refuses "-" and ".", which hold no digit; ".5" and "5." pass.
    if (count == 0)
        return false;
    const float magnitude = static_cast<float>(digits) / kPowersOfTen[fraction > 0 ? fraction : 0];
    value = negative ? -magnitude : magnitude;
    return true;
}

// [-]digits of at most 9 digits, the whole text.
bool plainInt(Units text, std::int32_t& value)
{
    const bool negative = !text.empty() && text.front() == '-';
    const std::size_t first = negative ? 1 : 0;
    // Refuses an empty text and a lone "-". Nine digits reach at most 999999999, which fits 32
    // bits, so the loop cannot overflow.
    if (text.size() <= first || text.size() - first > 9)
        return false;
    std::int32_t read = 0;
    for (std::size_t at = first; at < text.size(); ++at)
    {
        if (!isDigit(text[at]))
            return false;
        read = read * 10 + (text[at] - '0');
    }
    value = negative ? -read : read;
    return true;
}

// Exactly count plain numbers, each after the one before and one separator.
template <std::size_t Count>
bool plainFloats(Units text, float (&values)[Count])
{
    for (std::size_t i = 0; i < Count; ++i)
    {
        std::size_t end = text.size();
        // Each number but the last ends at the nearer of the next space or comma. The last takes
        // all that remains, so a fifth number in a colour makes plainFloat refuse. In "1, 0" the
        // second number would start at the space and be empty, so that text goes to the engine's
        // parser.
        if (i + 1 < Count)
            end = std::min(findUnit(text, ' '), findUnit(text, ','));
        if ((i + 1 < Count && end == text.size()) || !plainFloat(text.first(end), values[i]))
            return false;
        text = text.subspan(i + 1 < Count ? end + 1 : end);
    }
    return true;
}

// "{s,o}" with plain numbers at the text's start; the text moves past it.
bool plainUDim(Units& text, UDim& value)
{
    if (text.empty() || text.front() != '{')
        return false;
    // In "{0.5,10}" the comma is at 4 and the brace at 7, so the parts are 3 units from 1, "0.5",
    // and 2 units from 5, "10". Without a comma the second search starts at the end and close
    // equals the size.
    const std::size_t comma = findUnit(text, ',');
    const std::size_t close = findUnit(text, '}', comma);
    if (close == text.size() || !plainFloat(text.subspan(1, comma - 1), value.scale) ||
        !plainFloat(text.subspan(comma + 1, close - comma - 1), value.offset))
        return false;
    text = text.subspan(close + 1);
    return true;
}

bool plainArea(Units text, URect& value)
{
    if (text.size() < 2 || text.front() != '{' || text.back() != '}')
        return false;
    text = text.subspan(1, text.size() - 2);
    // The order in the text: "{{0,10},{0,0},{1,0},{0,40}}" gives min.x scale 0 and offset 10,
    // min.y zero, max.x scale 1, and max.y offset 40.
    UDim* edges[] = {&value.min.x, &value.min.y, &value.max.x, &value.max.y};
    for (std::size_t i = 0; i < 4; ++i)
    {
        if (!plainUDim(text, *edges[i]))
            return false;
        if (i < 3 && (text.empty() || text.front() != ','))
            return false;
        text = text.subspan(i < 3 ? 1 : 0);
    }
    // Anything left after the fourth pair refuses the text.
    return text.empty();
}
}

bool readBool(const GUIString& text)
{
    const Units plain = unitsOf(text);
    if (equalsAscii(plain, "true"))
        return true;
    if (equalsAscii(plain, "false"))
        return false;
    return StringUtil::ParseBool(utf8(text), false);
}

std::int32_t readInt(const GUIString& text)
{
    std::int32_t value = 0;
    return plainInt(unitsOf(text), value) ? value : StringUtil::ParseInt(utf8(text), 0);
}

float readFloat(const GUIString& text)
{
    float value = 0.0f;
    return plainFloat(unitsOf(text), value) ? value : StringUtil::ParseFloat(utf8(text), 0.0f);
}

Color readColour(const GUIString& text)
{
    // Left unset until plainFloats succeeds, and possibly half filled when it fails, so the values
    // are used on success alone.
    float values[4];
    if (plainFloats(unitsOf(text), values))
        return Color(values[0], values[1], values[2], values[3]);
    return StringUtil::ParseColor(utf8(text));
}

Vector2 readFloats2(const GUIString& text)
{
    float values[2];
    return plainFloats(unitsOf(text), values) ? Vector2(values[0], values[1]) : StringUtil::ParseVec2(utf8(text));
}

Vector3 readFloats3(const GUIString& text)
{
    float values[3];
    return plainFloats(unitsOf(text), values) ? Vector3(values[0], values[1], values[2])
                                              : StringUtil::ParseVec3(utf8(text));
}

Vector4 readFloats4(const GUIString& text)
{
    float values[4];
    return plainFloats(unitsOf(text), values) ? Vector4(values[0], values[1], values[2], values[3])
                                              : StringUtil::ParseVec4(utf8(text));
}

UDim readUDim(const GUIString& text)
{
    Units plain = unitsOf(text);
    UDim value;
    // plainUDim accepts a pair followed by more text, as an area needs; a single value must also
    // have used up everything.
    return plainUDim(plain, value) && plain.empty() ? value : StringUtil::ParseScaleOffset(utf8(text));
}

URect readArea(const GUIString& text)
{
    URect value;
    return plainArea(unitsOf(text), value) ? value : StringUtil::ParseURect(utf8(text));
}

// Writes the two words that readBool recognises without the engine's parser.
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

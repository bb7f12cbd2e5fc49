/*
 * Converts property values to text and back through write and read overloads chosen by the value's
 * type. The vector, color and quaternion forms label each component, and read scans for the same
 * labels in the same order that write puts them. Reads report no failure: a value that cannot be
 * parsed ends up as the default that its read sets, or as the zero that strtol and strtoll give.
 */
#include "logic/classdb/PropertyText.h"

#include "engine/util/StringUtil.h"

#include <cstdio>
#include <cstdlib>

namespace QUADRON::PropertyText
{
ZEPH::String write(bool value)
{
    return value ? ZEPH::String("true") : ZEPH::String("false");
}

ZEPH::String write(std::int32_t value)
{
    return ZEPH::StringUtil::Format("%d", value);
}

ZEPH::String write(float value)
{
    // Six significant digits are kept, so larger or finer values come back rounded: 1234567 is
    // written as 1.23457e+06.
    return ZEPH::StringUtil::Format("%g", static_cast<double>(value));
}

ZEPH::String write(std::int64_t value)
{
    return ZEPH::StringUtil::Format("%lld", static_cast<long long>(value));
}

ZEPH::String write(std::uint64_t value)
{
    // The largest unsigned value is written as -1, and its read casts that back to the same bits.
    return write(static_cast<std::int64_t>(value));
}

ZEPH::String write(const ZEPH::String& value)
{
    return value;
}

ZEPH::String write(const ZEPH::Vector2& value)
{
    return ZEPH::StringUtil::Format("x:%g y:%g", static_cast<double>(value.x), static_cast<double>(value.y));
}

ZEPH::String write(const ZEPH::Vector3& value)
{
    return ZEPH::StringUtil::Format("x:%g y:%g z:%g", static_cast<double>(value.x), static_cast<double>(value.y),
                                    static_cast<double>(value.z));
}

ZEPH::String write(const ZEPH::Color& value)
{
    return ZEPH::StringUtil::Format("r:%g g:%g b:%g a:%g", static_cast<double>(value.r),
                                    static_cast<double>(value.g), static_cast<double>(value.b),
                                    static_cast<double>(value.a));
}

ZEPH::String write(const ZEPH::Quaternion& value)
{
    return ZEPH::StringUtil::Format("x:%g y:%g z:%g w:%g", static_cast<double>(value.x),
                                    static_cast<double>(value.y), static_cast<double>(value.z),
                                    static_cast<double>(value.w));
}

void read(const ZEPH::String& text, bool& value)
{
    // The comparison is exact, so "True" and "1" both read as false.
    value = text == "true";
}

// Text without a leading number gives 0, and whatever follows the digits is ignored: "12abc" gives
// 12.
void read(const ZEPH::String& text, std::int32_t& value)
{
    // The C library's " %d" converts with strtol and keeps the low bits; strtol alone gives
    // the same answer for every text without the cost of the scanf machinery.
    value = static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

void read(const ZEPH::String& text, float& value)
{
    // sscanf leaves its target alone when nothing matches, so this zero is the result for text
    // that holds no number.
    value = 0.0f;
    std::sscanf(text.c_str(), " %g", &value);
}

void read(const ZEPH::String& text, std::int64_t& value)
{
    // As " %lld", which converts with strtoll.
    value = std::strtoll(text.c_str(), nullptr, 10);
}

void read(const ZEPH::String& text, std::uint64_t& value)
{
    // The signed read takes the negative text that write gives for values from 2^63 up. Positive
    // text beyond the signed maximum is clamped to that maximum by strtoll.
    std::int64_t number = 0;
    read(text, number);
    value = static_cast<std::uint64_t>(number);
}

void read(const ZEPH::String& text, ZEPH::String& value)
{
    value = text;
}

void read(const ZEPH::String& text, ZEPH::Vector2& value)
{
    value = ZEPH::Vector2(0.0f, 0.0f);
    std::sscanf(text.c_str(), " x:%g y:%g", &value.x, &value.y);
}

void read(const ZEPH::String& text, ZEPH::Vector3& value)
{
    // Scanning stops at the first label that does not match: "x:1 z:3" sets x to 1 and leaves both
    // y and z at 0.
    value = ZEPH::Vector3(0.0f, 0.0f, 0.0f);
    std::sscanf(text.c_str(), " x:%g y:%g z:%g", &value.x, &value.y, &value.z);
}

void read(const ZEPH::String& text, ZEPH::Color& value)
{
    value = ZEPH::Color(0.0f, 0.0f, 0.0f, 0.0f);
    std::sscanf(text.c_str(), "r:%g g:%g b:%g a:%g", &value.r, &value.g, &value.b, &value.a);
}

void read(const ZEPH::String& text, ZEPH::Quaternion& value)
{
    // The constructor takes w first while the text puts it last. Text with only "x:0.5" therefore
    // keeps w at 1.
    value = ZEPH::Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    std::sscanf(text.c_str(), "x:%g y:%g z:%g w:%g", &value.x, &value.y, &value.z, &value.w);
}
}

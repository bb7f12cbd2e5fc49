#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/memory/ShortTextEquality.h"
#include "engine/memory/String.h"
#include "engine/util/StringUtil.h"

#include <rapidxml/rapidxml.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

// The value syntax of actor template files, shared by the readers of body parts and of skills.
// A text that does not convert gives the syntax's fallback (0, false, zero vectors, opaque
// black), never the member's default; an absent value leaves the member alone.
namespace ZEPH::ActorTemplateValues
{
using XmlNode = rapidxml::xml_node<char>;
using XmlAttribute = rapidxml::xml_attribute<char>;

inline std::string_view nameOf(const XmlNode* node) { return {node->name(), node->name_size()}; }
inline std::string_view nameOf(const XmlAttribute* attribute) { return {attribute->name(), attribute->name_size()}; }
inline String textOf(const XmlAttribute* attribute) { return String(attribute->value(), attribute->value_size()); }

// Whether the text is the literal. Most candidates differ in length; the expected name is a
// literal, whose length is known where this compiles, so the comparison of the rest is a few
// word loads instead of a call (memcmp of a known length was still a call for the longer names).
template <std::size_t N>
bool sameName(std::string_view name, const char (&expected)[N])
{
    return name.size() == N - 1 && sameShortText(name.data(), expected, N - 1);
}

// Element children only: text inside an element makes data nodes beside them.
inline const XmlNode* firstChildElement(const XmlNode* parent)
{
    const XmlNode* child = parent->first_node();
    while (child != nullptr && child->type() != rapidxml::node_element)
        child = child->next_sibling();
    return child;
}

inline const XmlNode* nextSiblingElement(const XmlNode* node)
{
    const XmlNode* sibling = node->next_sibling();
    while (sibling != nullptr && sibling->type() != rapidxml::node_element)
        sibling = sibling->next_sibling();
    return sibling;
}

// The first attribute named "value", or null.
inline const XmlAttribute* valueAttribute(const XmlNode* element)
{
    for (const XmlAttribute* attribute = element->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        if (sameName(nameOf(attribute), "value"))
            return attribute;
    }
    return nullptr;
}

// Plain decimal texts ("12", "-0.25"), short enough never to leave the type's range, are read
// with from_chars, which rounds exactly as the stream extraction of StringUtil does; every other
// text goes through StringUtil. Template files hold tens of thousands of plain numbers (and
// bools written in lower case, answered the same way).
inline bool isPlainDecimal(std::string_view text, bool fraction, std::size_t maxLength)
{
    if (text.empty() || text.size() > maxLength)
        return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    const std::size_t integerStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    if (i == integerStart)
        return false;
    if (fraction && i < text.size() && text[i] == '.')
    {
        const std::size_t fractionStart = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        if (i == fractionStart)
            return false;
    }
    return i == text.size();
}

// A plain decimal of at most seven digits, rounded as from_chars rounds it. Its digits times the
// double nearest its negative power of ten lie within 2^-52 of the exact value, nearer than any
// such decimal that is no float comes to a float rounding boundary (about 2^-48 at the least), so
// rounding the product to a float gives the correctly rounded value: checked for every digit
// string of up to seven digits and every point position. A multiplication instead of a division,
// whose latency the reader waited for. False for any other text.
inline bool shortDecimalOf(std::string_view text, float& value)
{
    static constexpr double negativePowersOfTen[] = {1e0, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7};
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    p += negative ? 1 : 0;
    // The integer digits, then the fraction's: one loop each, with no test of the character
    // beyond "is it a digit".
    std::uint32_t digits = 0;
    const char* const integerStart = p;
    for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p)
        digits = digits * 10 + std::uint32_t(*p - '0');
    std::ptrdiff_t count = p - integerStart;
    if (count == 0)
        return false;
    std::ptrdiff_t fractionDigits = 0;
    if (p != end && *p == '.')
    {
        const char* const fractionStart = ++p;
        for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p)
            digits = digits * 10 + std::uint32_t(*p - '0');
        fractionDigits = p - fractionStart;
        if (fractionDigits == 0)
            return false;
        count += fractionDigits;
    }
    // More than seven digits may have wrapped the sum; the caller reads those another way.
    if (p != end || count > 7)
        return false;
    // A whole number is exact as it is.
    const float magnitude =
        fractionDigits == 0 ? float(digits) : float(double(digits) * negativePowersOfTen[fractionDigits]);
    value = negative ? -magnitude : magnitude;
    return true;
}

inline float floatOf(std::string_view text)
{
    float value = 0.0f;
    if (shortDecimalOf(text, value))
        return value;
    if (isPlainDecimal(text, true, 20) &&
        std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc())
        return value;
    return StringUtil::ParseFloat(String(text.data(), text.size()), 0.0f);
}

inline std::int32_t intOf(std::string_view text)
{
    std::int32_t value = 0;
    if (isPlainDecimal(text, false, 9) &&
        std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc())
        return value;
    return StringUtil::ParseInt(String(text.data(), text.size()), 0);
}

// The text split at every ',' and ' ' (no empty fields); false unless it has exactly count
// fields, each read as a float.
inline bool floatsOf(std::string_view text, float* values, std::size_t count)
{
    std::size_t fields = 0;
    std::size_t i = 0;
    while (i < text.size())
    {
        if (text[i] == ',' || text[i] == ' ')
        {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] != ',' && text[end] != ' ')
            ++end;
        if (fields == count)
            return false;
        values[fields++] = floatOf(text.substr(i, end - i));
        i = end;
    }
    return fields == count;
}

inline std::string_view viewOf(const XmlAttribute* attribute) { return {attribute->value(), attribute->value_size()}; }

inline void convert(const XmlAttribute* attribute, String& value)
{
    value.assign(attribute->value(), attribute->value_size());
}
inline void convert(const XmlAttribute* attribute, float& value) { value = floatOf(viewOf(attribute)); }
inline void convert(const XmlAttribute* attribute, std::int32_t& value) { value = intOf(viewOf(attribute)); }
inline void convert(const XmlAttribute* attribute, bool& value)
{
    const std::string_view text = viewOf(attribute);
    if (sameName(text, "true") || sameName(text, "1"))
        value = true;
    else if (sameName(text, "false") || sameName(text, "0"))
        value = false;
    else
        value = StringUtil::ParseBool(textOf(attribute), false);
}
inline void convert(const XmlAttribute* attribute, Vector2& value)
{
    float v[2];
    value = floatsOf(viewOf(attribute), v, 2) ? Vector2(v[0], v[1]) : Vector2(0.0f, 0.0f);
}
inline void convert(const XmlAttribute* attribute, Vector3& value)
{
    float v[3];
    value = floatsOf(viewOf(attribute), v, 3) ? Vector3(v[0], v[1], v[2]) : Vector3(0.0f, 0.0f, 0.0f);
}
inline void convert(const XmlAttribute* attribute, Vector4& value)
{
    float v[4];
    value = floatsOf(viewOf(attribute), v, 4) ? Vector4(v[0], v[1], v[2], v[3]) : Vector4(0.0f, 0.0f, 0.0f, 0.0f);
}
inline void convert(const XmlAttribute* attribute, Color& value)
{
    float v[4];
    value = floatsOf(viewOf(attribute), v, 4) ? Color(v[0], v[1], v[2], v[3]) : Color(0.0f, 0.0f, 0.0f, 1.0f);
}

// Converts into the member when the name is the expected one; true when it was.
template <std::size_t N, typename T>
bool readIf(std::string_view name, const char (&expected)[N], const XmlAttribute* attribute, T& member)
{
    if (!sameName(name, expected))
        return false;
    convert(attribute, member);
    return true;
}

// Seconds to whole milliseconds: the product is a 32-bit float (0.7 s gives 700, where a 64-bit
// product gives 699), truncated toward zero; beyond the int range it saturates, NaN gives 0.
inline std::int32_t millisecondsOf(float seconds)
{
    const float milliseconds = seconds * 1000.0f;
    if (std::isnan(milliseconds))
        return 0;
    constexpr float upper = 2147483520.0f; // the largest float below 2^31
    if (milliseconds >= upper)
        return std::numeric_limits<std::int32_t>::max();
    if (milliseconds <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(milliseconds);
}

template <std::size_t N>
bool readMillisecondsIf(std::string_view name, const char (&expected)[N], const XmlAttribute* attribute,
                        std::int32_t& member)
{
    if (!sameName(name, expected))
        return false;
    float seconds = 0.0f;
    convert(attribute, seconds);
    member = millisecondsOf(seconds);
    return true;
}

// Runs read(member name, attribute) on each attribute of the element in document order.
template <typename Read>
void forEachAttribute(const XmlNode* element, Read read)
{
    for (const XmlAttribute* attribute = element->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
        read(nameOf(attribute), attribute);
}

// The child-element form: each child element a value named by its own name, the text in its
// "value" attribute; a child without one is ignored. read(value name, attribute, child).
template <typename Read>
void forEachValueElement(const XmlNode* element, Read read)
{
    for (const XmlNode* child = firstChildElement(element); child != nullptr; child = nextSiblingElement(child))
    {
        if (const XmlAttribute* value = valueAttribute(child))
            read(nameOf(child), value, child);
    }
}
}

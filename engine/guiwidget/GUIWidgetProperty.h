#pragma once

#include "engine/gui/GUIString.h"
#include "engine/math/Color.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ZEPH::WidgetProperty
{
// The type codes of the widgets' own properties.
enum TypeCode : std::int32_t
{
    KindNone = -1,
    KindBool = 0,
    KindFloat = 1,
    KindInt = 2,
    KindColour = 4,
    KindVertAlignment = 6,
    KindHorzAlignment = 7,
    KindImage = 8,
    KindVector2 = 10,
    KindMirroredWrapping = 14,
};

// One own property of a widget, in the order of its property list. An untyped row is listed
// but has no type code.
struct Row
{
    const char* name;
    TypeCode type;
};

// The registry's number of a property name, -1 for a name that is not registered.
std::int32_t idOf(const GUIString& name);
// Appends each row's name that the list does not hold yet.
void appendNames(std::vector<GUIString>& names, std::span<const Row> rows);
// False for a name not among the rows, or an untyped one.
bool typeOf(std::span<const Row> rows, const GUIString& name, std::int32_t& code);

// "Centre" 1, the near side's word 0, the far side's 2, any other word the fallback.
std::int32_t readAlignment(const GUIString& text, const char* nearSide, const char* farSide, std::int32_t fallback);
// 1 "Centre", 2 the far side's word, anything else the near side's.
const char* alignmentName(std::int32_t alignment, const char* nearSide, const char* farSide);
// "None" 0, "Horizontal" 1, "Vertical" 2; any other word leaves the value as it is.
void readMirroredWrapping(const GUIString& text, std::int32_t& value);
const char* mirroredWrappingName(std::int32_t value);

// A colour with its alpha replaced, packed to 8-bit ARGB for drawing.
std::uint32_t packWithAlpha(Color colour, float alpha);
}

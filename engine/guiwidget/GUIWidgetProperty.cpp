/*
 * Shared helpers with which widgets describe and convert their properties. Names are looked up in
 * the window factory's registry or in a widget's own rows, and alignment and wrapping words become
 * codes and turn back into words. No state is kept here.
 */
#include "engine/guiwidget/GUIWidgetProperty.h"

#include "engine/guiwindow/GUIWindowFactory.h"

#include <algorithm>

namespace ZEPH::WidgetProperty
{
std::int32_t idOf(const GUIString& name)
{
    const auto id = GUIWindowFactory::Instance().findPropertyId(name);
    return id.has_value() ? static_cast<std::int32_t>(*id) : -1;
}

void appendNames(std::vector<GUIString>& names, std::span<const Row> rows)
{
    for (const Row& row : rows)
    {
        const GUIString name(row.name);
        // A name repeated within the rows is caught too, since the list being searched grows with
        // each one added.
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
}

bool typeOf(std::span<const Row> rows, const GUIString& name, std::int32_t& code)
{
    for (const Row& row : rows)
        if (name == row.name)
        {
            // The first row with the name decides, and code keeps its old value whenever false is
            // returned.
            if (row.type == KindNone)
                return false;
            code = row.type;
            return true;
        }
    return false;
}

std::int32_t readAlignment(const GUIString& text, const char* nearSide, const char* farSide, std::int32_t fallback)
{
    if (text == "Centre")
        return 1;
    if (text == nearSide)
        return 0;
    if (text == farSide)
        return 2;
    return fallback;
}

const char* alignmentName(std::int32_t alignment, const char* nearSide, const char* farSide)
{
    if (alignment == 1)
        return "Centre";
    return alignment == 2 ? farSide : nearSide;
}

void readMirroredWrapping(const GUIString& text, std::int32_t& value)
{
    if (text == "None")
        value = 0;
    else if (text == "Horizontal")
        value = 1;
    else if (text == "Vertical")
        value = 2;
}

const char* mirroredWrappingName(std::int32_t value)
{
    // A code other than 1 or 2 is written as "None", and so reads back as 0.
    if (value == 2)
        return "Vertical";
    return value == 1 ? "Horizontal" : "None";
}

std::uint32_t packWithAlpha(Color colour, float alpha)
{
    // The colour came by value, so the caller's own keeps its alpha.
    colour.a = alpha;
    return colour.getAsARGB();
}
}

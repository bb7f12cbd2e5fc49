#pragma once

#include <CEGUI/Property.h>
#include <CEGUI/String.h>
#include <CEGUI/TplWindowProperty.h>

#include <memory>
#include <span>
#include <vector>

namespace GUI
{
// One float property of a client window class: its name, help text and members.
template <typename W>
struct FloatPropertyRow
{
    const char* name;
    const char* help;
    void (W::*setter)(float);
    float (W::*getter)() const;
};

// Appends the rows' properties (origin, default 0) to a class's property set.
template <typename W>
void appendFloatProperties(std::vector<std::unique_ptr<CEGUI::Property>>& made, const CEGUI::String& origin,
                           std::span<const FloatPropertyRow<W>> rows)
{
    for (const FloatPropertyRow<W>& row : rows)
        made.push_back(std::make_unique<CEGUI::TplWindowProperty<W, float>>(row.name, row.help, origin, row.setter,
                                                                             row.getter, 0.0f));
}
}

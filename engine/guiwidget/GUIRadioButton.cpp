/*
 * Keeps at most one button of a group selected by having the newly selected one deselect its
 * siblings. A touch up or a script call ends in SetSelected, which stores the state, runs
 * DeselectOthers and then fires the event, so the others report their change before this button
 * does. Handlers may destroy windows at each event, so the code checks a watch before touching a
 * button again.
 */
#include "engine/guiwidget/GUIRadioButton.h"

#include "engine/gui/EventArgs.h"
#include "engine/guiwidget/GUIWidgetEvents.h"
#include "engine/guiwidget/GUIWidgetProperty.h"
#include "engine/guiwindow/GUIWindowPropertyEnum.h"
#include "engine/guiwindow/GUIWindowPropertyText.h"
#include "engine/guiwindow/TouchEventWatch.h"

#include <cstring>
#include <utility>
#include <vector>

namespace ZEPH
{
namespace
{
using P = GUIWindowPropertyEnum;
constexpr WidgetProperty::Row kRadioRows[] = {{"RadioGroup", WidgetProperty::KindInt}};

}

bool GUIRadioButton::SetPropertyById(std::int32_t id, const GUIString& value)
{
    // Accepted from layouts and left as it is: SetGroupID sets the group.
    if (id == P::RadioGroup)
        return true;
    return GUIButton::SetPropertyById(id, value);
}

bool GUIRadioButton::GetProperty(const GUIString& name, GUIString& value) const
{
    if (GUIButton::GetProperty(name, value))
        return true;
    if (WidgetProperty::idOf(name) != P::RadioGroup)
        return false;
    value = PropertyText::writeInt(m_groupId);
    return true;
}

void GUIRadioButton::GetPropertyList(std::vector<GUIString>& names) const
{
    GUIButton::GetPropertyList(names);
    WidgetProperty::appendNames(names, kRadioRows);
}

bool GUIRadioButton::GetPropertyType(const GUIString& name, std::int32_t& code) const
{
    return GUIButton::GetPropertyType(name, code) || WidgetProperty::typeOf(kRadioRows, name, code);
}

// The base's press handling does not run: the pressed look follows the selection alone, through
// SetSelected.
bool GUIRadioButton::TouchDown(const Vector2& /*position*/, std::uint64_t /*touchId*/) { return true; }

bool GUIRadioButton::TouchUp(const Vector2& /*position*/, std::uint64_t touchId)
{
    // The group's handlers and the touch's may free the button.
    const TouchEventWatch watch(this);
    // On a button already selected this does nothing, yet the touch up event and the sound below
    // still follow.
    SetSelected(true);
    if (!watch.windowStands())
        return true;
    WindowEventArgs args(this, touchId);
    fireEvent(WidgetEvent::WindowTouchUp, args);
    if (watch.windowStands())
        PlayTouchSound();
    return true;
}

bool GUIRadioButton::MotionRelease(std::uint64_t /*touchId*/) { return true; }

void GUIRadioButton::SetGroupID(std::int32_t id)
{
    if (id == m_groupId)
        return;
    // Stored before DeselectOthers, which compares the members with the new id.
    m_groupId = id;
    if (m_bSelected)
        DeselectOthers();
}

void GUIRadioButton::SetSelected(bool selected)
{
    // This check also ends the recursion: a handler that selects this button again finds the state
    // already stored and returns here.
    if (selected == m_bSelected)
        return;
    m_bSelected = selected;
    SetPressed(selected);
    Invalidate();
    const TouchEventWatch watch(this);
    // Only selecting touches the siblings; the SetSelected(false) they receive goes no deeper.
    if (selected)
        DeselectOthers();
    if (!watch.windowStands())
        return;
    WindowEventArgs args(this);
    fireEvent(WidgetEvent::RadioStateChanged, args);
}

void GUIRadioButton::DeselectOthers()
{
    GUIWindow* parent = GetParent();
    if (parent == nullptr)
        return;
    // Found before any is deselected: a subscriber of the event may change the parent's children,
    // or free the members and this button.
    std::vector<std::pair<GUIRadioButton*, TouchEventWatch>> members;
    for (GUIWindow* sibling : parent->GetChildren())
    {
        // Types are matched by the text of their names, not by the address of the type object.
        if (sibling == this || std::strcmp(sibling->GetType().name, GetType().name) != 0)
            continue;
        // A window of the type made without this class's creator is no member.
        auto* radio = dynamic_cast<GUIRadioButton*>(sibling);
        if (radio != nullptr)
            members.emplace_back(radio, TouchEventWatch(radio));
    }
    const TouchEventWatch watch(this);
    for (const auto& [radio, member] : members)
    {
        if (!watch.windowStands())
            return;
        // Selection and group are tested at each member's turn, since the handler of an earlier
        // one may have changed them. With A selected among A, B and C of one group, selecting B
        // gathers A and C but calls SetSelected only on A.
        if (member.windowKept() && radio->m_bSelected && radio->m_groupId == m_groupId)
            radio->SetSelected(false);
    }
}
}

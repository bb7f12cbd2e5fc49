#pragma once

#include "engine/guiwidget/GUIButton.h"

namespace ZEPH
{
// A button that stays selected when touched and deselects the others of its group: the
// siblings of its type with the same group id. The pushed image shows while selected.
class GUIRadioButton : public GUIButton
{
public:
    using GUIButton::GUIButton;
    ~GUIRadioButton() override = default;

    bool SetPropertyById(std::int32_t id, const GUIString& value) override;
    bool GetProperty(const GUIString& name, GUIString& value) const override;
    void GetPropertyList(std::vector<GUIString>& names) const override;
    bool GetPropertyType(const GUIString& name, std::int32_t& code) const override;
    bool TouchDown(const Vector2& position, std::uint64_t touchId) override;
    bool TouchUp(const Vector2& position, std::uint64_t touchId) override;
    bool MotionRelease(std::uint64_t touchId) override;

    // A selected button moved into a group deselects that group's selected member.
    void SetGroupID(std::int32_t id);
    std::int32_t GetGroupID() const { return m_groupId; }
    // Fires "RadioStateChanged" only for a change.
    void SetSelected(bool selected);
    bool IsSelected() const { return m_bSelected; }

private:
    void DeselectOthers();

    std::int32_t m_groupId = 0;
    bool m_bSelected = false;
};
}

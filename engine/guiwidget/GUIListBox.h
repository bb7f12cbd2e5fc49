#pragma once

#include "engine/guiwidget/GUIItemList.h"

namespace ZEPH
{
// The vertical list: items stacked top to bottom in the container, the finger scrolls them with
// inertia and spring-back, and a touch selects the item under it. Fires no touch events of its
// own; "ScrollMoveChange" comes from its scroller and from each update that moved the offset.
class GUIListBox : public GUIItemList
{
public:
    GUIListBox(const GUIWindowType& type, const GUIString& name)
        : GUIItemList(type, name, false)
    {
    }
    ~GUIListBox() override = default;

    void UpdateSelf(std::uint32_t elapsed) override;
    bool TouchDown(const Vector2& position, std::uint64_t touchId) override;
    bool TouchUp(const Vector2& position, std::uint64_t touchId) override;
    bool MotionRelease(std::uint64_t touchId) override;
    void LayoutChild() override;
    void ResetPos() override;

    void AddItem(GUIWindow* window) { AddItem1(window, -1); }
    // Index -1, or past the end, appends.
    void AddItem1(GUIWindow* window, std::int32_t index);
    float GetItemHeight() const { return GetItemSize(); }
    void SetItemHeight(float height) { SetItemSize(height); }
    // The gap the next layout leaves between items.
    void SetInterval(float distance) { SetBetweenDistance(distance); }
    // Touch down and up also reach the parent.
    void SetTouchByParent(bool byParent) { m_bTouchByParent = byParent; }

protected:
    void OnFingerMoved() override { m_bMoved = true; }

private:
    bool m_bTouchByParent = false;
    bool m_bMoved = false;
    bool m_bTouchBegan = false;
};
}

#pragma once

#include "engine/guiwidget/GUIItemList.h"

namespace ZEPH
{
// The list whose items stand side by side in one row and scroll sideways. An item may be
// wrapped in a nine-grid background image, which then is the container's child. Fires
// "WindowTouchDown" for every touch down and "ScrollMoveChange" on every frame while it has a
// container; passes no touch to its parent.
class GUIListHorizontalBox : public GUIItemList
{
public:
    GUIListHorizontalBox(const GUIWindowType& type, const GUIString& name)
        : GUIItemList(type, name, true)
    {
    }
    ~GUIListHorizontalBox() override = default;

    void UpdateSelf(std::uint32_t elapsed) override;
    bool TouchDown(const Vector2& position, std::uint64_t touchId) override;
    bool TouchUp(const Vector2& position, std::uint64_t touchId) override;
    bool MotionRelease(std::uint64_t touchId) override;
    void LayoutChild() override;
    void ResetPos() override;
    void ResetScroll() override { ResetPos(); }

    // A window that sits in another window brings that window along; a window whose parent is
    // this list or one of its ancestors is refused, as the tree would become a loop.
    void AddItem(GUIWindow* window, bool fixedWidth);
    // At a container index, the slot as wide as the window.
    void AddItem1(GUIWindow* window, std::int32_t index);
    // Each item shown exactly when it reaches into the list widened by the item width each side.
    void RestChildVisible();
    // A container narrower than the list is centred in it.
    void SetContainerAlignment();
    float GetItemWidth() const { return GetItemSize(); }
    void SetItemWidth(float width) { SetItemSize(width); }
    void SetInterval(float distance);

protected:
    void OnItemsRemoved() override;
    void OnFingerMoved() override { RestChildVisible(); }

private:
    // The window, its parent or its new background enters the container at the index.
    void Insert(GUIWindow* window, float slotWidth, std::int32_t index, std::int32_t& counter);
    // The items placed one after the other from 0; the row's length.
    float PlaceItems(GUIWindow& container);
    // Placed again, the container's width kept; each item shown while it lies within that width.
    void RelayoutShown(GUIWindow& container);

    std::int32_t m_addBackCount = 0;
    std::int32_t m_insertBackCount = 0;
};
}

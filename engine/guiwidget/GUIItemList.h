#pragma once

#include "engine/guiwidget/GUIWindowRef.h"
#include "engine/guiwindow/GUIDragScroller.h"
#include "engine/guiwindow/GUIWindow.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
// What the vertical and the horizontal list share: the items live in one inner container window
// that the finger scrolls along the list's axis through a drag scroller, the items that are
// static images show the normal or the select image, and the six list properties. The container
// is found again through its handle on every use, so a container that a script destroyed or
// replaced is never touched after it has gone.
class GUIItemList : public GUIWindow
{
public:
    ~GUIItemList() override = default;

    bool SetPropertyById(std::int32_t id, const GUIString& value) override;
    bool GetProperty(const GUIString& name, GUIString& value) const override;
    void GetPropertyList(std::vector<GUIString>& names) const override;
    bool GetPropertyType(const GUIString& name, std::int32_t& code) const override;
    // Not taken while the list is fixed or may not scroll; else the finger scrolls the container
    // and drops the selection.
    bool TouchMove(const Vector2& position, std::uint64_t touchId) override;

    // Places the items along the axis and sizes the container to them.
    virtual void LayoutChild() = 0;
    // The scroll back to the start and the items laid out again.
    virtual void ResetPos() = 0;
    // The scroller's position only: the container follows at the next update.
    virtual void ResetScroll() { m_scroller.setPosition(0.0f); }

    // Every item destroyed through the window manager, no selection, the scroll at the start.
    void ClearAllItem();
    // An index past the end changes nothing.
    void DeleteItem(std::int32_t index);
    // Only a window that is an item of this list.
    void RemoveItem(GUIWindow* window, bool destroy);
    // Null past the end or without a container.
    GUIWindow* GetItem(std::int32_t index) const;
    std::int32_t GetItemCount() const;
    GUIWindow* getContainerWindow() const;
    // The container the list scrolls from now on; the list does not take it as a child.
    void setContainerWindow(GUIWindow* window);

    // min(0, list extent - container extent) along the axis; 0 without a container.
    float GetMinScrollOffset() const;
    float GetScrollOffset() const { return m_scroller.getPosition(); }
    void SetScrollOffset(float offset) { m_scroller.setPosition(offset); }

    // The slot size: the vertical list's item height, the horizontal list's item width.
    float GetItemSize() const { return m_itemSize; }
    // When it differs: stored and laid out.
    void SetItemSize(float size);
    void SetItemNormalImage(const GUIString& name);
    void SetItemSelectImage(const GUIString& name);
    const GUIString& GetItemNormalImage() const { return m_normalImage; }
    const GUIString& GetItemSelectImage() const { return m_selectImage; }
    // A valid index that differs from the selection.
    void SetSelectItem(std::int32_t index);
    void UnSelectAll();
    std::int32_t GetSelectItem() const { return m_selected; }
    bool IsBlinkSelect() const { return m_bBlinkSelect; }
    void SetBlinkSelect(bool blink) { m_bBlinkSelect = blink; }
    bool IsAllowScroll() const { return m_bAllowScroll; }
    void SetAllowScroll(bool allow) { m_bAllowScroll = allow; }
    bool IsMoveAble() const { return m_bMovable; }
    void SetMoveAble(bool movable) { m_bMovable = movable; }
    float GetBetweenDistance() const { return m_betweenDistance; }
    void SetVirtualListOffset(float offset) { m_virtualListOffset = offset; }
    float GetVirtualListOffset() const { return m_virtualListOffset; }
    void EnableVirtualList() { m_bVirtualList = true; }
    bool IsVirtualList() const { return m_bVirtualList; }
    const GUIDragScroller& GetScroller() const { return m_scroller; }

protected:
    GUIItemList(const GUIWindowType& type, const GUIString& name, bool horizontal);

    // The container, made when missing: a "DefaultWindow" named after the list, not touchable,
    // at the list's origin, as long as the list across its axis.
    GUIWindow* Container();
    // The lower scroll limit the scroller is given: list extent - container extent - virtual offset.
    float ScrollLimit(const GUIWindow& container) const;
    bool IsHorizontal() const { return m_bHorizontal; }
    // The container at the scroll offset plus the virtual list offset, along the axis.
    void PlaceContainer(GUIWindow& container, float offset);
    // The first item under the point becomes the selection.
    void SelectItemAt(const Vector2& point);
    // After the finger moved the container.
    virtual void OnFingerMoved() {}
    // The scroller's drag ends; blink select drops the selection.
    void EndTouch();
    // Every static image item shows the select image when it is the selection, else the normal.
    void RefreshItemImages();
    // After an item left: the vertical list lays out; the horizontal one also hides far items.
    virtual void OnItemsRemoved() { LayoutChild(); }
    void SetBetweenDistance(float distance) { m_betweenDistance = distance; }

    GUIDragScroller m_scroller;

private:
    GUIWindowRef m_container;
    GUIString m_normalImage;
    GUIString m_selectImage;
    float m_itemSize = 30.0f;
    std::int32_t m_selected = -1;
    float m_betweenDistance = 0.0f;
    float m_virtualListOffset = 0.0f;
    bool m_bHorizontal;
    bool m_bBlinkSelect = false;
    bool m_bMovable = true;
    bool m_bAllowScroll = true;
    bool m_bVirtualList = false;
};
}
